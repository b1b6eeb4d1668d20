#pragma once
// An X server of our own for window tests: Xvfb on a display number it picks itself
// (-displayfd), started once per test program and stopped at its end. Tests skip
// when Xvfb is not installed.

#include <fcntl.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <string>

namespace testing_support {

class VirtualDisplay {
 public:
  // The display (":N"), starting Xvfb on first use; empty when there is none.
  static const std::string& Get() {
    static VirtualDisplay d;
    return d.display_;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

 private:
  VirtualDisplay() {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
      }
      // -noreset: by default the server resets when its last client leaves, and a
      // test that closes one window and opens the next can land in that reset.
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (pid_ < 0 || number.empty()) return;
    // The server answers on its socket a moment after naming its display.
    const std::string socket = "/tmp/.X11-unix/X" + number;
    for (int i = 0; i < 100 && ::access(socket.c_str(), F_OK) != 0; ++i) ::usleep(20000);
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
  }
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace testing_support
