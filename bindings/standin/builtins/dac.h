// dac~ boxes as the host's programs see them: which output channel each signal inlet feeds,
// and what arrived there in the last vector.
#pragma once

#include <vector>

#include "../runtime.h"

namespace standin {

// The output channel numbers (from 1) of a dac~ box, one per signal inlet, left to right;
// empty for any other box.
std::vector<int> dac_channels(const Instance& box);

// The samples that reached signal inlet `inlet` of a dac~ box in the last vector run
// (vector_size samples, zeros before the first vector); null for any other box, an inlet out
// of range, or before the signal chain is built. Valid until the chain is rebuilt.
const float* dac_samples(const Instance& box, int inlet);

}  // namespace standin
