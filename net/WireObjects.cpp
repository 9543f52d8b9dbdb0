// The message-buffer pool for programs that use the wire code without the client (the test server,
// the packet fuzzers); in the client it is built with the other process-wide objects.
#include "net/Packet.h"

CMsgBuffer g_MsgBuffer;
