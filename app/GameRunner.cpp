#include "app/GameRunner.h"

#include <csignal>

#include <unistd.h>

#include "app/GameSession.h"

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;
constexpr unsigned kStopGraceSeconds = 3;
// SIGTERM and SIGINT end the run cleanly at the next frame. A run that does not get
// there (a start-up or a frame that does not end) still stops: at a second signal,
// or when the grace time is up.
void OnStopTimeout(int) { ::_exit(128 + SIGTERM); }
void OnSignal(int sig) {
  if (g_stopRequested) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  g_stopRequested = 1;
  std::signal(SIGALRM, OnStopTimeout);
  ::alarm(kStopGraceSeconds);
}

}  // namespace

int RunGame(const Options& options) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  GameSession session(options);
  if (session.Start()) {
    while (!g_stopRequested && session.Frame()) {
    }
    if (g_stopRequested) ::alarm(0);  // here in time: the run ends the ordinary way
  }
  return session.Finish();
}
