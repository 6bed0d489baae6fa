// buffer~ boxes for the tests of the buffer objects, made in a test's own harness graph:
//
//   t_buffer* b = dp::test::make_buffer(h, "name", frames, channels);  // all zeros
//   t_buffer* c = dp::test::make_counting_buffer(h, "other", frames, channels, 1000);
//
// A counting buffer's element e holds e + 1, so that every sample read tells where it came from.
// At a sample rate of 1000 Hz a buffer has one frame per ms, so that times are frame positions;
// a rate of 0 leaves the buffer at the graph's rate.
#pragma once

#include <string>

#include "buffers.h"
#include "harness.h"

namespace dp::test {

inline t_buffer* make_buffer(Harness& h, const std::string& name, int frames, int channels,
                             int sample_rate = 0) {
  auto* box = h.create("buffer~ " + name + " 0 " + std::to_string(channels));
  if (sample_rate != 0) h.send(box, 0, "sr " + std::to_string(sample_rate));
  h.send(box, 0, "sizeinsamps " + std::to_string(frames));
  return standin::find_host_buffer(name);
}

inline t_buffer* make_counting_buffer(Harness& h, const std::string& name, int frames, int channels,
                                      int sample_rate = 0) {
  t_buffer* b = make_buffer(h, name, frames, channels, sample_rate);
  for (int e = 0; e < frames * channels; ++e) b->b_samples[e] = static_cast<float>(e + 1);
  return b;
}

}  // namespace dp::test
