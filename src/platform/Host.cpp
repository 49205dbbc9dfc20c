/*
 * Blocks the calling thread, retrying the caller's attempt between sleeps until it succeeds or
 * time runs out.
 */
#include "platform/Host.h"

#include <algorithm>
#include <thread>

bool Host::WaitForOtherProgram(const std::string&, std::chrono::milliseconds limit,
                               const std::function<bool()>& attempt) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kFirstPause{5}, kLongestPause{100};
  const Clock::time_point deadline = Clock::now() + limit;
  ShowBusy(true);
  // Runs before the deadline is checked, so even a zero limit gets one try.
  bool done = attempt();
  for (std::chrono::milliseconds pause = kFirstPause; !done;) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    // Cut to the time left, so a last try follows: with instant attempts, a 12 ms limit sleeps 5,
    // then 7, not 10.
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
    done = attempt();
  }
  ShowBusy(false);
  return done;
}
