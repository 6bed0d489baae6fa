// NaN and infinities into the binary operators, dp.sqrt~, dp.quantize~ and dp.wrap~: none of them
// keeps anything from its signal inputs, so the samples after a bad one come out bit for bit as
// they would have without it, finite, in the same vector.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace {

using dp::test::bits;
using dp::test::Harness;

constexpr int vector_size = 64;
constexpr int vectors = 3;
// Where the bad samples go: the second vector, and its last sample, so that a fault carried from
// one vector to the next shows in the third.
constexpr int bad_positions[] = {70, 71, 72, 2 * vector_size - 1};
constexpr float bad_values[] = {
    std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};

struct Input {
  int inlet;
  float start;  // finite samples start, start + step, ...
  float step;
};

struct Case {
  const char* box;
  std::vector<Input> inputs;  // signal connections; other inlets stay unconnected
};

const Case cases[] = {
    {"dp.plus~", {{0, 0.5f, 0.01f}, {1, 1e-9f, 1e-11f}, {2, 1.25f, 0.003f}}},
    {"dp.plus~ 2.5", {{0, 0.5f, 0.01f}}},
    {"dp.minus~", {{0, 0.5f, 0.01f}, {2, 1.25f, 0.003f}, {3, -2e-9f, 1e-11f}}},
    {"dp.minus~ 4", {{2, 1.25f, 0.003f}}},
    {"dp.times~", {{0, 0.5f, 0.01f}, {2, 1.25f, 0.003f}}},
    {"dp.times~ 3", {{2, 1.25f, 0.003f}}},
    {"dp.div~", {{0, 0.5f, 0.01f}, {2, 1.25f, 0.003f}}},
    {"dp.div~ 3", {{0, 0.5f, 0.01f}}},
    {"dp.div~ 3", {{2, 1.25f, 0.003f}}},
    {"dp.pow~", {{0, 0.5f, 0.01f}, {2, 1.25f, 0.003f}}},
    {"dp.pow~ 1.5", {{0, 0.5f, 0.01f}}},
    {"dp.pow~ 1.5", {{2, 1.25f, 0.003f}}},
    {"dp.sqrt~", {{0, 0.5f, 0.01f}, {1, 1e-9f, 1e-11f}}},
    {"dp.quantize~", {{0, 0.5f, 0.01f}, {2, 0.125f, 0.001f}}},
    {"dp.quantize~ 0.25", {{0, 0.5f, 0.01f}}},
    {"dp.quantize~ 0.25", {{2, 0.5f, 0.01f}}},
    {"dp.wrap~", {{0, 0.5f, 0.07f}, {2, 1.5f, 0.001f}}},
    {"dp.wrap~ 1.5", {{0, 0.5f, 0.07f}}},
    {"dp.wrap~ 1.5 1", {{0, 0.5f, 0.07f}}},
    {"dp.wrap~ 1.5 1", {{0, 0.5f, 0.07f}, {2, 1.5f, 0.001f}}},
    {"dp.wrap~ 1.5", {{2, 1.5f, 0.001f}}},
};

struct Outputs {
  std::vector<float> plain, hires;
};

// The box fed its finite inputs over three vectors; with `bad_inlet` >= 0, that inlet gets the
// bad values at the bad positions instead.
Outputs render(const Case& c, int bad_inlet) {
  Harness h(44100, vector_size);
  standin::Instance* x = h.create(c.box);
  for (const Input& in : c.inputs) {
    std::vector<float> samples(vectors * vector_size);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = in.start + in.step * (i % 50);
    if (in.inlet == bad_inlet) {
      for (size_t k = 0; k < std::size(bad_positions); ++k) {
        samples[bad_positions[k]] = bad_values[k];
      }
    }
    h.signal(x, in.inlet, samples);
  }
  h.run(vectors * vector_size);
  return {h.output(x, 0), h.output(x, 1)};
}

bool is_bad_position(size_t i) {
  for (const int p : bad_positions)
    if (static_cast<size_t>(p) == i) return true;
  return false;
}

TEST(ArithmeticNonFinite, SamplesAfterABadOneAreAsWithoutIt) {
  for (const Case& c : cases) {
    const Outputs clean = render(c, -1);
    for (const Input& in : c.inputs) {
      const Outputs dirty = render(c, in.inlet);
      const std::string what =
          std::string(c.box) + ", bad values at inlet " + std::to_string(in.inlet);
      ASSERT_EQ(dirty.plain.size(), clean.plain.size()) << what;
      // The NaN reached the object: its sample differs from the clean one.
      const size_t first_bad = bad_positions[0];
      EXPECT_FALSE(bits(dirty.plain[first_bad]) == bits(clean.plain[first_bad]) &&
                   bits(dirty.hires[first_bad]) == bits(clean.hires[first_bad]))
          << what;
      int reported = 0;
      for (size_t i = 0; i < clean.plain.size() && reported < 3; ++i) {
        if (is_bad_position(i)) continue;
        const bool same = bits(dirty.plain[i]) == bits(clean.plain[i]) &&
                          bits(dirty.hires[i]) == bits(clean.hires[i]);
        const bool finite = std::isfinite(dirty.plain[i]) && std::isfinite(dirty.hires[i]);
        if (!same || !finite) {
          ++reported;
          ADD_FAILURE() << what << ": sample " << i << " is (" << dirty.plain[i] << ", "
                        << dirty.hires[i] << "), without the bad values (" << clean.plain[i] << ", "
                        << clean.hires[i] << ")";
        }
      }
    }
  }
}

}  // namespace
