// dp.play~: plays a named buffer~ at times in milliseconds given as a hi-res pair, with a
// four-point cubic, on one, two or four outlets.
#pragma once

#include <cstdint>

#include "buffer.h"
#include "clones.h"
#include "host.h"

namespace dp::play {

// The interpolation constant: close to -1/6 but not it (they differ in the seventh digit).
inline constexpr double kCubic = -0.1666667;

// buffer_name and buffer are set by messages while the perform routines may run on another
// thread: both sides go through atomic accesses (load_shared, store_shared). The float message
// asks for a previous time as a request (framework/shared_request.h), which the next vector
// takes in place of its own.
struct Record {
  t_pxobject header;
  t_symbol* buffer_name;
  float previous_time;    // the range-test sample of the last vector, in ms; the perform routine's
  t_buffer* buffer;       // found at the last "set" or dsp call; null for none
  int32_t channel_count;  // outlets: 1, 2 or 4
  int32_t previous_time_requested;
  float requested_previous_time;
};

// The four weights of the frames I, I + 1, I + 2, I + 3 for the fraction d, each rounded to
// float32 where it is stored: a Lagrange cubic on the points -1, 0, 1, 2, evaluated at d.
struct Weights {
  float q0, q1, q2, q3;
};
inline Weights weights_for(float d) {
  const float u = static_cast<float>(static_cast<double>(d) + 1.0);
  const float v = static_cast<float>(1.0 - static_cast<double>(d));
  const float w = static_cast<float>(2.0 - static_cast<double>(d));
  const float g = static_cast<float>(static_cast<double>(w) * v);
  const float h = static_cast<float>(static_cast<double>(u) * d);
  return {static_cast<float>(static_cast<double>(d) * (static_cast<double>(g) * kCubic)),
          static_cast<float>((static_cast<double>(u) * 0.5) * g),
          static_cast<float>(static_cast<double>(w) * (static_cast<double>(h) * 0.5)),
          static_cast<float>((static_cast<double>(h) * kCubic) * v)};
}

// The float message: the range test of the next vector is to take the time `ms` as the
// previous vector's test sample. The time is moved one frame earlier and held inside the
// buffer, and stored in milliseconds, the unit the range test reads it in.
float previous_time_for(double ms, float samples_per_ms, int32_t frames);

// Arguments: time plain vector, time hi-res vector, the outlet vectors (1, 2 or 4), record,
// vector size.
DP_DECLARE_PERFORM_CLONES(perform_one_outlet);
DP_DECLARE_PERFORM_CLONES(perform_two_outlets);
DP_DECLARE_PERFORM_CLONES(perform_four_outlets);

}  // namespace dp::play
