// dp.line~: linear ramps to destinations over times in milliseconds, computed in double and
// sent as a hi-res pair, with a bang when the last ramp reaches its destination.
#pragma once

#include <cstdint>

#include "host.h"

namespace dp::line {

// One queued ramp, 16 bytes: where it goes and how long it takes.
struct Segment {
  double destination;
  double time_ms;
};
static_assert(sizeof(Segment) == 16, "the queue is taken and given back as 16 bytes a pair");

// A list holds at most this many elements that count: 65 pairs, the first started at once and
// up to 64 queued.
inline constexpr long kMaxListElements = 130;

struct Record {
  t_pxobject header;
  double value;           // the next ramp sample to output, or the held value
  double target;          // destination of the running (or next) ramp
  double increment;       // added per sample during the running ramp
  double samples_per_ms;  // sample rate / 1000
  double samples_left;    // whole number of ramp samples still to output; 0 when none runs
  double next_time;       // ms waiting in inlet 1 for the next destination; negative for none
  double ramp_time;       // ms of the ramp the perform routine is to start
  Segment* segments;      // queued pairs, last pair of the list in slot 0; host memory
  t_clock* clock;         // sends the bang on the message side
  t_outlet* bang_outlet;
  int32_t segments_left;      // queued pairs not yet started, taken from slot segments_left - 1
  int32_t segments_capacity;  // pairs the segments array holds
  int32_t ramp_pending;       // nonzero: the next pass starts a ramp from value to target
};

// Arguments: record, output plain vector, output hi-res vector, vector size.
t_int* perform_scalar(t_int* w);

}  // namespace dp::line
