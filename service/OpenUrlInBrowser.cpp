#include "service/OpenUrlInBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "platform/crash/Exceptions.h"
#include "platform/web/WebHosts.h"

extern char** environ;

int OpenUrlInBrowser(const char* url)
{
    // Only a page of a host the client shows, as the web views judge it (which also keeps an address
    // from being taken for anything but an address: no blanks, no control characters, no leading '-').
    if (!url || !platform::web::IsAllowedPage(url)) return 0;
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
    platform::StartThread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return 1;
}
