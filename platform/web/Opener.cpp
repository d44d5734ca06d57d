// The safe opener: hands an http(s) address to the desktop opener, spawned without a shell.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/web/Address.h"
#include "platform/web/Web.h"

extern char** environ;

namespace horde {

namespace {

// Owns the spawn attribute objects for one call.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

bool Web::openAddress(std::string_view url) {
    std::string why;
    if (!openAllowed(url, &why)) {
        logError("web: not opening the address: " + why);
        return false;
    }
    const std::string& program = config_.opener;
    if (program.empty()) {
        logError("web: no program to open addresses with");
        return false;
    }
    std::string address(url);
    SpawnSetup s;
    // The child reads nothing from the game's input and inherits none of its other files
    // (sockets of running transfers among them); output stays for the opener's messages.
    posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&s.actions, 3);
#endif
    // Default signal handling and an empty mask, whatever the game set for itself.
    sigset_t none, reset;
    sigemptyset(&none);
    sigemptyset(&reset);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&reset, sig);
    posix_spawnattr_setsigmask(&s.attr, &none);
    posix_spawnattr_setsigdefault(&s.attr, &reset);
    posix_spawnattr_setflags(&s.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char* argv[] = {const_cast<char*>(program.c_str()), address.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &s.actions, &s.attr, argv, environ);
    if (rc != 0) {
        logError("web: could not start " + program + ": " + std::strerror(rc));
        return false;
    }
    openers_.push_back(pid);
    return true;
}

size_t Web::openersRunning() {
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
    return openers_.size();
}

}  // namespace horde
