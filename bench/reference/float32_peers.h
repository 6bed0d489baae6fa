// Models of the float32 loops users have today in Pure Data and cyclone (written here from what
// those objects compute, not taken from them), compiled as the objects are, so that a benchmark
// can print a dp routine's ratio to its peer in the same run. The side-by-side in a real Pd run
// is bench/pd/cost; these are for aiming.
//
// Argument lists, as Pd's perform routines take them (w[0] unused):
//   two signals: A, B, out, n
//   signal and scalar: A, const float* scalar, out, n
#pragma once

#include "clones.h"
#include "host.h"

namespace dp::float32_peer {

// +~ -~ *~ on two signals and on a signal and a number.
DP_DECLARE_PERFORM_CLONES(add);
DP_DECLARE_PERFORM_CLONES(add_scalar);
DP_DECLARE_PERFORM_CLONES(subtract);
DP_DECLARE_PERFORM_CLONES(subtract_scalar);
DP_DECLARE_PERFORM_CLONES(multiply);
DP_DECLARE_PERFORM_CLONES(multiply_scalar);
// /~: 0 where B is 0; with a number, a product with its reciprocal (0 for 0).
DP_DECLARE_PERFORM_CLONES(divide);
DP_DECLARE_PERFORM_CLONES(divide_scalar);
// pow~: 0 for a base at or below 0, else the maths library's pow, in double (C's pow on float
// arguments) and in float (powf), since which one a build of the peer calls varies.
DP_DECLARE_PERFORM_CLONES(pow_double);
DP_DECLARE_PERFORM_CLONES(pow_float);
// sqrt~: the root from a table of reciprocal roots and one refinement step, 0 at or below 0.
DP_DECLARE_PERFORM_CLONES(square_root);
// wrap~: the input less its floor, found through an int conversion (inputs within its range).
DP_DECLARE_PERFORM_CLONES(wrap);
// A float32 fold into [0, 1] (the reflecting mode of cyclone's pong~).
DP_DECLARE_PERFORM_CLONES(fold);
// A float32 cut to whole multiples of a quantum, toward zero (input through for a 0 quantum).
DP_DECLARE_PERFORM_CLONES(quantize_scalar);

}  // namespace dp::float32_peer
