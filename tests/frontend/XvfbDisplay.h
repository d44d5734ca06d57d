// A private X server for window tests: Xvfb on a display number it picks itself, always ended.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace horde::testing {

// Starts `Xvfb -displayfd` (1280x720x24, no TCP), waits at most 10 s for it to name its display,
// and points DISPLAY at it for this process (WAYLAND_DISPLAY cleared, SDL on x11 with the dummy
// audio driver). The destructor ends the server (TERM, then KILL after 2 s); the server also
// dies with this process if the test crashes. ok() is false (why() says why) when Xvfb is not
// installed or does not start.
class XvfbDisplay {
public:
    XvfbDisplay() { start(); }
    ~XvfbDisplay() { stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return pid_ > 0 && !display_.empty(); }
    const std::string& why() const { return why_; }
    const std::string& display() const { return display_; }

private:
    void start() {
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "pipe failed";
            return;
        }
        pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) {
            why_ = "fork failed";
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            close(fds[0]);
            int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string digits;
        pollfd p{fds[0], POLLIN, 0};
        for (int waited = 0; waited < 10000;) {
            int r = poll(&p, 1, 200);
            waited += 200;
            if (r > 0) {
                char c;
                ssize_t n = read(fds[0], &c, 1);
                if (n <= 0) break;
                if (c == '\n') break;
                digits += c;
                continue;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
        }
        close(fds[0]);
        if (digits.empty()) {
            why_ = pid_ < 0 ? "Xvfb is not installed or exited at once"
                            : "Xvfb named no display in 10 s";
            stop();
            return;
        }
        display_ = ":" + digits;
        setenv("DISPLAY", display_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        keepDriversLoaded();
    }

    // The GL driver is unloaded when the window closes, after which LeakSanitizer can no longer
    // name the library a leak came from (and the suppressions cannot match it): loading the
    // driver libraries once more with RTLD_NODELETE keeps them mapped until exit.
    static void keepDriversLoaded() {
        for (const char* lib :
             {"libGL.so.1", "libGLX_mesa.so.0", "libGLdispatch.so.0",
              "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libLLVM-15.so.1", "libdbus-1.so.3"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 40; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            usleep(50000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string why_;
};

}  // namespace horde::testing
