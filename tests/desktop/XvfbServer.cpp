// Starts Xvfb with -displayfd: it writes the display number it took to a pipe once it listens.
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>

namespace gf::desktoptest {

namespace {

constexpr int kStartTimeoutMs = 60000;  // a loaded machine can be slow to start a server

}  // namespace

bool XvfbServer::installed() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

XvfbServer::XvfbServer() {
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = "cannot make a pipe for Xvfb";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        // The server dies with the test process, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "720x1280x24",
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        error_ = "cannot start Xvfb";
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, kStartTimeoutMs) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(fds[0]);
    if (c != '\n' || number.empty()) {
        error_ = "Xvfb did not say which display it took";
        return;
    }
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

}  // namespace gf::desktoptest
