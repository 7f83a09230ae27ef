// An X server of one window run's own: Xvfb picks a free display number itself (-displayfd), so
// tests running side by side never share a display, and it is ended by its pid, so none is left
// behind, also when the test fails or is killed.
#pragma once

#include <sys/types.h>
#include <string>

namespace gf::desktoptest {

class XvfbServer {
  public:
    XvfbServer();   // starts it (720 x 1280, 24 bits); display() is empty when it could not
    ~XvfbServer();  // ends it and waits for it
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }  // ":N"
    const std::string& error() const { return error_; }

    static bool installed();

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

}  // namespace gf::desktoptest
