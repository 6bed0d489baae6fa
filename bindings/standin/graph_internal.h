// Pieces of the graph shared by the host's own files.
#pragma once

#include "runtime.h"

namespace standin {

struct Graph::Clock {
  Graph* graph = nullptr;
  void* owner = nullptr;
  method routine = nullptr;
  // Set by clock_delay on either thread (a perform routine or a handler), read by the message
  // side.
  std::atomic<bool> pending = false;
  std::atomic<double> due_ms = 0;
  // Orders clocks due at the same time by when they were set; unique in the process, so that
  // an entry of the due list names one setting of one clock.
  std::atomic<uint64_t> sequence = 0;
  size_t slot = 0;  // position in the graph's clock list
};

// A setting of a clock in the graph's due list; it counts only while the clock still holds that
// setting (pending, with the same sequence).
struct Graph::DueEntry {
  double due_ms;
  uint64_t sequence;
  Clock* clock;
};

// The clocks set on the chain's side (in perform routines, on the chain thread), handed to the
// message side without a lock or an allocation. One writer, one reader; when it is full the
// message side looks at every clock once instead.
class Graph::ChainSetClocks {
 public:
  static constexpr size_t capacity = 4096;
  bool push(Clock* clock) {
    pushes_.fetch_add(1, std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == capacity) {
      overflowed_.store(true, std::memory_order_release);
      return false;
    }
    slots_[tail % capacity] = clock;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  template <typename Each>
  void drain(Each each) {
    const size_t tail = tail_.load(std::memory_order_acquire);
    size_t head = head_.load(std::memory_order_relaxed);
    for (; head != tail; ++head) each(slots_[head % capacity]);
    head_.store(head, std::memory_order_release);
  }
  bool take_overflow() { return overflowed_.exchange(false, std::memory_order_acq_rel); }
  // Every clock set on the chain's side so far, for the chain to see whether a vector set one.
  uint64_t pushes() const { return pushes_.load(std::memory_order_relaxed); }

 private:
  Clock* slots_[capacity] = {};
  std::atomic<size_t> head_ = 0, tail_ = 0;
  std::atomic<bool> overflowed_ = false;
  std::atomic<uint64_t> pushes_ = 0;
};

// Whether this thread is running the chain's routines (clocks set here go by ChainSetClocks).
bool& running_chain();

// Sets the current graph for the duration of a host call into object code.
class GraphScope {
 public:
  explicit GraphScope(Graph* graph);
  ~GraphScope();
  GraphScope(const GraphScope&) = delete;
  GraphScope& operator=(const GraphScope&) = delete;

 private:
  Graph* previous_;
};

// The instance whose new method is running (newobject attaches the record to it), and the one
// whose dsp method is running (dsp_add attributes its routine to it).
inline Instance* instance_being_created() {
  return static_cast<Instance*>(dp::core::being_created());
}
Instance*& instance_in_dsp();

}  // namespace standin
