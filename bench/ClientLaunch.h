// The client program started as the launcher starts it, against the test server on this machine:
// the benchmarks that run whole clients share this.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace benchclient {

inline double NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Launch {
    int port = 0;
    std::string namedDir;              // the client's own folder of named objects
    std::string script;                // an input script to play, or none
    std::vector<std::string> env;      // added to this process's environment
    std::vector<std::string> dropEnv;  // names of variables of this process the client does not get
    bool readErrors = false;           // its standard error to a pipe (else, like its output, discarded)
};

struct Launched {
    pid_t pid = -1;
    int errors = -1;  // the pipe's end to read, with readErrors
};

inline Launched LaunchClient(const Launch& how)
{
    Launched c;
    const std::string lumo = std::string(LUMO_RUN_DIR) + "/lumo";
    std::vector<std::string> args = {lumo};
    if (!how.script.empty()) args.push_back("--input-script=" + how.script);
    args.insert(args.end(), {"ServIP=127.0.0.1", "ServPort=" + std::to_string(how.port)});
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool drop = false;
        for (const std::string& name : how.dropEnv) drop |= entry.rfind(name + "=", 0) == 0;
        if (!drop) env.push_back(entry);
    }
    env.push_back(std::string("KVENV_CommonPath=") + LUMO_RUN_DIR + "/Common");
    env.push_back("LUMO_NAMED_OBJECT_DIR=" + how.namedDir);
    // The cookies privately, where the run-parameter module takes them from.
    env.insert(env.end(), {"KVRUNPARAM_AuthCookie=bench-auth", "KVRUNPARAM_DataCookie=bench-data", "KVRUNPARAM_CpCookie=bench-cp"});
    env.push_back("LUMO_LOOPBACK_ONLY=1");  // the client never leaves this machine
    env.insert(env.end(), how.env.begin(), how.env.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2] = {-1, -1};
    if (how.readErrors && pipe(fds) != 0) return c;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    if (how.readErrors) {
        posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
    } else {
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    const int rc = posix_spawn(&c.pid, lumo.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (how.readErrors) close(fds[1]);
    if (rc != 0) {
        if (how.readErrors) close(fds[0]);
        c.pid = -1;
        return c;
    }
    c.errors = fds[0];
    return c;
}

}  // namespace benchclient
