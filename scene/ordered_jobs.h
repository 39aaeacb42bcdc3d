// Jobs made on worker threads and taken in order: the text writers format (and the 3MF writer
// deflates) a large mesh in pieces on several cores, while the pieces still reach the file one
// after another, in the order of the mesh. What a job makes depends on its number alone, so the
// file is the same whatever the number of threads.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The threads that RunInOrder uses at most (0, the default: one per processor, at most 8). Tests
// and benchmarks set it; 1 makes every job on the calling thread.
void SetWorkerThreads(unsigned threads);
// The number of threads for the given number of jobs: 1 when there is nothing to share out.
unsigned WorkerThreads(std::size_t jobs);

// Readies a result for the next job. A text keeps its storage, so that a writer going through
// millions of pieces does not ask the system for fresh pages for each; anything else starts anew.
template <typename Result>
void ClearForReuse(Result* result) {
  *result = Result{};
}
inline void ClearForReuse(std::string* text) { text->clear(); }

// Runs make(j, &result) for every job j from 0 to jobs - 1, on worker threads, and
// take(j, result) on the calling thread for j in order. At most two results per thread wait to
// be taken, so memory stays bounded by the size of a few results. take returns false to stop:
// no further job is started or taken. Returns false when take stopped it.
template <typename Result, typename Make, typename Take>
bool RunInOrder(std::size_t jobs, Make make, Take take) {
  // Every job on the calling thread, one after the other.
  auto here = [&] {
    Result result{};
    for (std::size_t j = 0; j < jobs; ++j) {
      ClearForReuse(&result);
      make(j, &result);
      if (!take(j, result)) return false;
    }
    return true;
  };
  const unsigned threads = WorkerThreads(jobs);
  if (threads <= 1) return here();
  const std::size_t window = 2 * static_cast<std::size_t>(threads);
  std::vector<Result> slots(window);
  std::vector<char> ready(window, 0);
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Result> spare;  // results taken already, whose storage the next jobs reuse
  std::size_t next = 0, taken = 0;
  bool stop = false;
  auto work = [&] {
    Result result{};
    for (;;) {
      std::size_t j;
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return stop || next >= jobs || next < taken + window; });
        if (stop || next >= jobs) return;
        j = next++;
        if (!spare.empty()) {
          result = std::move(spare.back());
          spare.pop_back();
        }
      }
      ClearForReuse(&result);
      make(j, &result);
      {
        std::lock_guard<std::mutex> hold(lock);
        slots[j % window] = std::move(result);
        ready[j % window] = 1;
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  try {
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  } catch (...) {
    // No more threads to be had: the ones that started do the work.
  }
  if (pool.empty()) return here();
  bool completed = true;
  for (std::size_t j = 0; j < jobs; ++j) {
    Result result{};
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&] { return ready[j % window] != 0; });
      result = std::move(slots[j % window]);
      ready[j % window] = 0;
      ++taken;
    }
    changed.notify_all();
    if (!take(j, result)) {
      completed = false;
      break;
    }
    std::lock_guard<std::mutex> hold(lock);
    spare.push_back(std::move(result));
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    stop = true;
  }
  changed.notify_all();
  for (std::thread& t : pool) t.join();
  return completed;
}
