// dp.sqrt~: the square root of a hi-res pair, computed in double and sent as a hi-res pair.
#pragma once

#include <cstdint>

#include "clones.h"
#include "host.h"

namespace dp::sqrt {

// The object keeps no number of its own: the header is the whole record.
struct Record {
  t_pxobject header;
};

// Arguments: record, input plain vector, input hi-res vector, output plain vector, output hi-res
// vector, vector size.
DP_DECLARE_PERFORM_CLONES(perform_signal);

}  // namespace dp::sqrt
