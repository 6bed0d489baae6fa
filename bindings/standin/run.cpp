// Running the chain: vector by vector with the clocks between, or on a thread of its own beside
// the message side.
#include <atomic>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

#include "graph_internal.h"

namespace standin {
namespace {

std::atomic<int> chain_threads = 0;
std::atomic<uint64_t> vectors_begun = 0;  // by chain threads
std::atomic<int> chains_waiting = 0;      // chain threads between vectors, waiting for messages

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
  running_chain() = true;
  struct Done {
    ~Done() { running_chain() = false; }
  } done;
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

int64_t Graph::first_vector_at(double ms, int64_t after, int64_t last) const {
  const double samples = ms * sample_rate_ / 1000.0;
  const double guess = std::ceil(samples / vector_size_);
  if (!(guess < static_cast<double>(last))) return last;
  int64_t v = std::max(after + 1, static_cast<int64_t>(guess));
  auto time_of = [&](int64_t vector) {
    return static_cast<double>(vector * vector_size_) * 1000.0 / sample_rate_;
  };
  // The guess may be one off in the last bit of the division; now_ms decides.
  while (v > after + 1 && time_of(v - 1) >= ms) --v;
  while (v < last && time_of(v) < ms) ++v;
  return v;
}

void Graph::run_concurrently_in_step(int64_t vectors,
                                     const std::function<int64_t(int64_t)>& message_step) {
  GraphScope scope(this);
  if (chain_dirty_ && dsp_on_) build_chain();  // on this thread, before the chain thread starts
  if (!chain_set_clocks_) chain_set_clocks_ = std::make_unique<ChainSetClocks>();
  concurrent_ = true;
  stop_requested_ = false;
  chain_threads.fetch_add(1);
  // The chain runs vector v only while v < allowed; the message side raises `allowed` to the
  // next boundary at which it has anything to do, once it has done what was due before. A
  // vector that sets a clock lowers it to the boundary after itself, where the clock may be
  // due.
  std::atomic<int64_t> done = 0, allowed = 0;
  std::atomic<bool> stop = false, finished = false;
  std::exception_ptr chain_failure;
  std::thread chain([&] {
    GraphScope chain_scope(this);
    try {
      for (int64_t v = 0; v < vectors && !stop; ++v) {
        if (v >= allowed.load()) {
          chains_waiting.fetch_add(1);
          while (v >= allowed.load() && !stop) std::this_thread::yield();
          chains_waiting.fetch_sub(1);
          if (stop) break;
        }
        const uint64_t set_before = chain_set_clocks_->pushes();
        run_vector();
        if (chain_set_clocks_->pushes() != set_before) {
          int64_t a = allowed.load();
          while (a > v + 1 && !allowed.compare_exchange_weak(a, v + 1)) {
          }
        }
        done.store(v + 1);
        if (stop_requested_) break;
      }
    } catch (...) {
      chain_failure = std::current_exception();
    }
    chain_threads.fetch_sub(1);
    finished = true;
  });
  auto finish = [&] {
    stop = true;
    chain.join();
    concurrent_ = false;
  };
  try {
    int64_t boundary = 0;
    while (true) {
      // What the chain's vectors up to here leave due: the clocks (after the first vector, as
      // in run), then the caller's messages.
      if (boundary > 0) run_due_clocks();
      const int64_t next_message = message_step(boundary);
      if (boundary >= vectors) break;
      int64_t next = std::min(std::max(next_message, boundary + 1), vectors);
      if (const std::optional<double> due = earliest_due_ms())
        next = std::min(next, first_vector_at(*due, boundary, vectors));
      allowed.store(next);
      while (true) {
        const int64_t a = allowed.load();
        if (done.load() >= a) {
          boundary = a;
          break;
        }
        if (finished) break;
        std::this_thread::yield();
      }
      if (finished && done.load() < allowed.load()) break;  // the chain failed
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (chain_failure) std::rethrow_exception(chain_failure);
}

bool chain_thread_running() { return chain_threads.load() > 0; }

void wait_for_next_vector() {
  const uint64_t begun = vectors_begun.load();
  // A chain waiting between vectors holds nothing it looked up.
  while (chain_threads.load() > 0 && vectors_begun.load() == begun && chains_waiting.load() == 0)
    std::this_thread::yield();
}

void Graph::set_dsp(bool on) {
  if (on && !dsp_on_) chain_dirty_ = true;
  dsp_on_ = on;
}

double Graph::now_ms() const { return static_cast<double>(samples_run_) * 1000.0 / sample_rate_; }

}  // namespace standin
