// Running the chain: vector by vector with the clocks between, or on a thread of its own beside
// the message side.
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include "graph_internal.h"

namespace standin {
namespace {

std::atomic<int> chain_threads = 0;
std::atomic<uint64_t> vectors_begun = 0;  // by chain threads

// With DP_REALTIME_SANITIZE (clang's -fsanitize=realtime), a function marked DP_NONBLOCKING is a
// real-time context: any allocation, lock or blocking call made in it, or in anything it calls,
// stops the program with the call's stack.
#ifdef DP_REALTIME_SANITIZE
#define DP_NONBLOCKING [[clang::nonblocking]]
#else
#define DP_NONBLOCKING
#endif

// Runs chain entries in order; returns how many did not return the position after their
// arguments.
int run_routines(t_int* words, const Graph::ChainEntry* entries, size_t count) DP_NONBLOCKING {
  int bad = 0;
  for (size_t k = 0; k < count; ++k) {
    t_int* w = words + entries[k].position;
    if (entries[k].routine(w) != w + entries[k].count + 1) ++bad;
  }
  return bad;
}

}  // namespace

void Graph::run(int vectors) {
  GraphScope scope(this);
  for (int v = 0; v < vectors; ++v) {
    run_vector();
    run_due_clocks();
  }
}

void Graph::run_vector() {
  if (concurrent_) vectors_begun.fetch_add(1);
  if (dsp_on_ && chain_dirty_) build_chain();
  if (dsp_on_ && chain_ok_) {
    t_int* words = chain_words_.data();
    if (!profiling_) {
      bad_returns_ += run_routines(words, chain_entries_.data(), chain_entries_.size());
    } else {
      for (const ChainEntry& entry : chain_entries_) {
        const auto start = std::chrono::steady_clock::now();
        bad_returns_ += run_routines(words, &entry, 1);
        if (entry.owner)
          perform_seconds_ +=
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
  }
  samples_run_ += vector_size_;
  if (vector_hook_) vector_hook_();
}

void Graph::run_concurrently(int64_t vectors, const std::function<void(int64_t)>& message_step) {
  GraphScope scope(this);
  if (chain_dirty_ && dsp_on_) build_chain();  // on this thread, before the chain thread starts
  concurrent_ = true;
  chain_threads.fetch_add(1);
  std::atomic<int64_t> done = 0;
  std::atomic<bool> stop = false, finished = false;
  std::exception_ptr chain_failure;  // what the chain thread threw (the vector hook may)
  std::thread chain([&] {
    GraphScope chain_scope(this);
    try {
      for (int64_t v = 0; v < vectors && !stop; ++v) {
        run_vector();
        done.store(v + 1);
      }
    } catch (...) {
      chain_failure = std::current_exception();
    }
    // Counted off here, not after the join: the message side may be waiting for a vector that
    // will never begin.
    chain_threads.fetch_sub(1);
    finished = true;
  });
  // An exception on either side (an allocation that fails) stops both and reaches the caller.
  auto finish = [&] {
    stop = true;
    chain.join();
    concurrent_ = false;
  };
  try {
    while (!finished) {
      message_step(done.load());
      run_due_clocks();
      std::this_thread::yield();
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (chain_failure) std::rethrow_exception(chain_failure);
  message_step(done.load());
  run_due_clocks();
}

bool chain_thread_running() { return chain_threads.load() > 0; }

void wait_for_next_vector() {
  const uint64_t begun = vectors_begun.load();
  while (chain_threads.load() > 0 && vectors_begun.load() == begun) std::this_thread::yield();
}

void Graph::set_dsp(bool on) {
  if (on && !dsp_on_) chain_dirty_ = true;
  dsp_on_ = on;
}

double Graph::now_ms() const { return static_cast<double>(samples_run_) * 1000.0 / sample_rate_; }

}  // namespace standin
