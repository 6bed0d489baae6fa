// The test harness: one graph of the stand-in host, driven sample-exactly by a test.
//
//   dp::test::Harness h(44100, 64);             // sample rate, vector size
//   auto* plus = h.create("dp.plus~ 3.5");      // box text; null (and a test failure) if it fails
//   h.signal(plus, 0, {1, 2, 3});               // fed into inlet 0 over the next runs, then zeros
//   h.constant(plus, 2, 0.5f);                  // the same value on every sample
//   h.send(plus, 0, "float 2");                 // a message as typed in a message box
//   h.run(128);                                 // whole vectors, at least 128 samples
//   h.output(plus, 0);                          // every sample outlet 0 wrote so far
//   h.joined(plus, 0);                          // outlets 0 and 1 joined as a hi-res pair
//
// Inlets left alone have no connection and read zeros. set_in_place hands every object the
// same vector for signal inlet j and outlet j; set_marker fills output vectors before each
// object runs, so a test sees which samples it wrote. Time is logical: clocks run only between
// the vectors a test runs. console() holds every console line since the harness began,
// outlet_messages() every message an outlet sent, and memory_change() the host memory taken and
// not given back since then.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime.h"

namespace dp::test {

using standin::Instance;

class Harness {
 public:
  explicit Harness(double sample_rate = 44100.0, int vector_size = 64);
  ~Harness();

  standin::Graph& graph() { return *graph_; }

  Instance* create(std::string_view box_text);      // a test failure when it fails
  Instance* try_create(std::string_view box_text);  // null when it fails
  void remove(Instance* instance);

  // Inputs, fed into a signal inlet over the following runs: the samples in order, then zeros.
  void signal(Instance* to, int inlet, std::vector<float> samples);
  void constant(Instance* to, int inlet, float value);
  void connect(Instance* from, int outlet, Instance* to, int inlet);

  void send(Instance* to, int inlet, std::string_view message);
  void send_float(Instance* to, int inlet, double value);  // a float32 atom, as on the host
  void send_int(Instance* to, int inlet, int32_t value);
  void send_bang(Instance* to, int inlet);

  void set_in_place(bool in_place);
  void set_vector_size(int vector_size);
  void set_sample_rate(double sample_rate);
  void set_marker(float marker);
  void set_disabled(Instance* instance, bool disabled);
  // Rebuilds the signal chain before the next vector (every dsp method runs again).
  void rebuild();

  // Runs whole vectors until at least `samples` more samples have run; returns the vectors run.
  int run(int samples);
  // The same vectors on a chain thread of their own, while this thread calls
  // messages(vectors done so far) over and over: message handlers and clocks meet perform
  // routines as they do in a host whose messages run beside the audio. Outputs are recorded for
  // the boxes that exist when it starts.
  int run_concurrently(int samples, const std::function<void(int64_t)>& messages);
  int vector_size() const { return graph_->vector_size(); }

  // Everything the outlet wrote since the harness began (or since clear_outputs).
  const std::vector<float>& output(Instance* instance, int outlet);
  // Outlets plain and plain + 1 joined as a hi-res pair.
  std::vector<double> joined(Instance* instance, int plain_outlet);
  void clear_outputs();

  const std::vector<std::string>& console() const { return standin::console_lines(); }
  // Console lines since the harness began.
  std::vector<std::string> console_since_start() const;
  std::vector<standin::OutletMessage>& outlet_messages() { return graph_->outlet_messages(); }
  std::vector<standin::ClockRequest>& clock_requests() { return graph_->clock_requests(); }
  standin::MemoryBalance memory_change() const;

 private:
  struct Feed {
    Instance* to;
    int inlet;
    std::vector<float> samples;
    bool constant;
    size_t position = 0;
    float* vector = nullptr;  // the graph's feed: stable until the instance is removed
  };
  void record_vector();
  void fill_feeds();
  std::unique_ptr<standin::Graph> graph_;
  std::vector<Feed> feeds_;
  std::map<std::pair<const Instance*, int>, std::vector<float>> recorded_;
  size_t console_start_;
  standin::MemoryBalance memory_start_;
};

// Bits of a float or double, for exact comparisons.
inline uint32_t bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
inline uint64_t bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The plain and hi-res halves of a double, as the objects split it.
struct Pair {
  float plain;
  float hires;
};
inline Pair split_pair(double v) {
  const float p = static_cast<float>(v);
  return {p, static_cast<float>(v - static_cast<double>(p))};
}

}  // namespace dp::test
