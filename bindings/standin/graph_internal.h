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
  std::atomic<uint64_t> sequence = 0;  // orders clocks due at the same time by when they were set
  size_t slot = 0;                     // position in the graph's clock list
};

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
