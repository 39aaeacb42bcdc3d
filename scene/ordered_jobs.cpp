#include "scene/ordered_jobs.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<unsigned> chosenThreads{0};

}  // namespace

void SetWorkerThreads(unsigned threads) { chosenThreads = threads; }

unsigned WorkerThreads(std::size_t jobs) {
#if defined(__EMSCRIPTEN__)
  // The browser build has no threads.
  (void)jobs;
  return 1;
#else
  // The most threads a writer takes: past about eight, the disk and the memory bus, not the
  // processors, set the pace.
  constexpr unsigned MostThreads = 8;
  unsigned threads = chosenThreads;
  if (threads == 0) threads = std::min(MostThreads, std::max(1u, std::thread::hardware_concurrency()));
  return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(jobs, 1)));
#endif
}
