// The client program: the application object's start-up is the whole run; the process-wide
// objects are destroyed when main returns (the messenger service is put back there).
#include "core/ClientApp.h"

int main(int, char**)
{
    g_App.InitInstance();
    return g_App.ExitInstance();
}
