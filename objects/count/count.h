// dp.count~: a sample counter held in double and sent as a hi-res pair, so that every integer
// up to 2^53 arrives exactly.
#pragma once

#include <cstdint>

#include "clones.h"
#include "host.h"

namespace dp::count {

// Handlers write start_value, maximum, restart_pending and stopped, and read count; the perform
// routine writes only count and takes restart_pending. Each is read once per vector.
struct Record {
  t_pxobject header;
  double start_value;         // where a count starts, returns to at the maximum, and rests
  double count;               // what the running counter outputs next; the perform routine's
  double maximum;             // exclusive upper bound; 0 for none
  int32_t restart_pending;    // nonzero: the next running vector starts from start_value
  int32_t stopped;            // nonzero: the outlets show start_value
  int32_t autoreset_enabled;  // nonzero: every chain build restarts the count
};

// Arguments: output plain vector, output hi-res vector, record, vector size.
DP_DECLARE_PERFORM_CLONES(perform_scalar);

}  // namespace dp::count
