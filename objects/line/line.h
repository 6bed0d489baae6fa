// dp.line~: linear ramps to destinations over times in milliseconds, computed in double and
// sent as a hi-res pair, with a bang when the last ramp reaches its destination.
#pragma once

#include <atomic>
#include <cstdint>

#include "clones.h"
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

// The perform routine owns value to ramp_pending: no handler writes them. Handlers post
// jumps and ramps as requests (framework/shared_request.h), which the perform routine applies
// at the start of each vector and whenever a ramp ends, in the order jump, then ramp; a list
// replaces the queue under the handshake below.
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
  // Requests from the handlers.
  int32_t jump_requested;  // jump to jump_destination, stopping any ramp
  int32_t ramp_requested;  // ramp to requested_target over requested_time
  int32_t queue_in_use;    // nonzero while the perform routine reads the queue
  double jump_destination;
  double requested_target;
  double requested_time;
};

// The perform routine raises queue_in_use before it reads segments_left and a segment, and
// lowers it after; a list sets segments_left to 0 and waits until queue_in_use is down before
// it frees or rewrites the array, then publishes the new count last. Sequentially consistent on
// both sides, so one of them always sees the other: either the perform routine sees no
// segments, or the handler waits for its read (a few loads) to end.
inline void withdraw_queue(Record* x) {
  std::atomic_ref<int32_t>(x->segments_left).store(0, std::memory_order_seq_cst);
  while (std::atomic_ref<int32_t>(x->queue_in_use).load(std::memory_order_seq_cst) != 0) {
  }
}

inline void publish_queue(Record* x, int32_t count) {
  std::atomic_ref<int32_t>(x->segments_left).store(count, std::memory_order_release);
}

// Arguments: record, output plain vector, output hi-res vector, vector size.
DP_DECLARE_PERFORM_CLONES(perform_scalar);

}  // namespace dp::line
