#include "service/OpenUrlInBrowser.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <string>
#include <thread>

extern char** environ;

int OpenUrlInBrowser(const char* url)
{
    if (!url) return 0;
    const bool web = strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
    if (!web || !url[url[4] == ':' ? 7 : 8]) return 0;
    // Nothing of the address may be taken for anything but the address.
    for (const char* p = url; *p; ++p)
        if (static_cast<unsigned char>(*p) <= 0x20 || *p == 0x7F) return 0;
    std::string program = "xdg-open", address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return 0;
    // The opener is left to finish on its own; it is only reaped.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return 1;
}
