// The buffer objects after a NaN or an infinity on a signal inlet: once the inputs are finite
// again the outputs are finite within one vector, and from the next vector on they are, bit for
// bit, what an instance that never saw the bad vector gives. dp.poke~ writes nothing at a
// non-finite frame, and a NaN it is given to write is the user's data: it stays in the buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "buffers.h"
#include "harness/harness.h"
#include "harness/test_buffers.h"

namespace {

using dp::test::bits;
using dp::test::Harness;
using dp::test::make_counting_buffer;

constexpr int kVector = 8;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using Samples = std::vector<float>;

struct Row {
  const char* box;
  int channels;                // of the buffer, 16 frames at one frame per ms
  std::vector<Samples> feeds;  // one finite vector per signal inlet from 0; empty: unconnected
  int bad_inlet;               // the inlet that gets one vector of the bad value first
};

const std::vector<Row> rows = {
    {"dp.index~ nf 2", 2, {{0, 1.5f, 3, 7, 15, 2, 9, 4}, {0, 0, 0.25f, 0, 0, 0, 0, 0}}, 0},
    {"dp.index~ nf 2", 2, {{0, 1.5f, 3, 7, 15, 2, 9, 4}, {0, 0, 0.25f, 0, 0, 0, 0, 0}}, 1},
    {"dp.play~ nf", 1, {{1, 2, 3, 4, 5, 6, 7, 8}, {0.25f, 0, 0, 0, 0, 0, 0, 0}}, 0},
    {"dp.play~ nf 2", 2, {{1, 2, 3, 4, 5, 6, 7, 8}, {0.25f, 0, 0, 0, 0, 0, 0, 0}}, 1},
    {"dp.wave~ nf", 1, {{0, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f, 1}, {}}, 0},
    {"dp.wave~ nf 0 0 4", 4, {{0, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f, 1}, Samples(8, 0.01f)}, 1},
    {"dp.wave~ nf 0 0 2",
     2,
     {{0, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f, 1}, {}, Samples(8, 2), Samples(8, 12)},
     2},
    {"dp.wave~ nf 0 0 2",
     2,
     {{0, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f, 1}, {}, Samples(8, 2), Samples(8, 12)},
     3},
    {"dp.poke~ nf 2", 2, {{1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 15}, {}}, 1},
    {"dp.poke~ nf 2",
     2,
     {{1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 15}, Samples(8, 0.25f)},
     2},
};

struct Outputs {
  std::vector<Samples> outlets;
  Samples buffer;  // the buffer's samples after the run
};

// Runs the row's object on `vectors` vectors: the bad one first when `bad` is given, then the
// finite ones, the same on every inlet.
Outputs run_row(const Row& row, const float* bad, int finite_vectors, bool in_place) {
  Harness h(44100, kVector);
  h.set_in_place(in_place);
  t_buffer* b = make_counting_buffer(h, "nf", 16, row.channels, 1000);
  auto* x = h.create(row.box);
  for (int inlet = 0; inlet < static_cast<int>(row.feeds.size()); ++inlet) {
    const Samples& finite = row.feeds[static_cast<size_t>(inlet)];
    if (finite.empty()) continue;
    Samples fed;
    if (bad) {
      const Samples bad_vector(kVector, *bad);
      fed = inlet == row.bad_inlet ? bad_vector : finite;
    }
    for (int k = 0; k < finite_vectors; ++k) fed.insert(fed.end(), finite.begin(), finite.end());
    h.signal(x, inlet, fed);
  }
  h.run(kVector * (finite_vectors + (bad ? 1 : 0)));
  Outputs result;
  for (int j = 0; j < x->outlet_count(); ++j) result.outlets.push_back(h.output(x, j));
  result.buffer.assign(b->b_samples, b->b_samples + 16 * row.channels);
  EXPECT_EQ(b->b_inuse.load(), 0);
  return result;
}

Samples last_vector(const Samples& v) { return Samples(v.end() - kVector, v.end()); }

TEST(BufferObjectsNonFinite, FiniteAgainWithinOneVectorAndThenAsIfNeverBad) {
  for (const Row& row : rows) {
    for (const float bad : {kNaN, kInf, -kInf}) {
      for (const bool in_place : {false, true}) {
        SCOPED_TRACE(std::string(row.box) + ", inlet " + std::to_string(row.bad_inlet) + " " +
                     std::to_string(bad) + (in_place ? ", in place" : ""));
        const Outputs recovering = run_row(row, &bad, 2, in_place);
        const Outputs fresh = run_row(row, nullptr, 2, in_place);
        for (size_t j = 0; j < recovering.outlets.size(); ++j) {
          const Samples& out = recovering.outlets[j];
          for (int i = kVector; i < 3 * kVector; ++i)
            EXPECT_TRUE(std::isfinite(out[static_cast<size_t>(i)])) << "outlet " << j << " " << i;
          const Samples a = last_vector(out), b = last_vector(fresh.outlets[j]);
          for (int i = 0; i < kVector; ++i)
            EXPECT_EQ(bits(a[static_cast<size_t>(i)]), bits(b[static_cast<size_t>(i)]))
                << "outlet " << j << " sample " << i;
        }
        // dp.poke~: the bad frames wrote nothing, so that the buffer is what the finite vectors
        // alone make of it.
        EXPECT_EQ(recovering.buffer, fresh.buffer);
      }
    }
  }
}

TEST(BufferObjectsNonFinite, ANaNThatPokeWritesStaysInTheBuffer) {
  Harness h(44100, 4);
  t_buffer* b = make_counting_buffer(h, "nf_value", 8, 1, 1000);
  auto* x = h.create("dp.poke~ nf_value");
  auto* reader = h.create("dp.index~ nf_value");
  const Samples written = {kNaN, kInf, -kInf, 0.5f, 1, 2, 3, 4};
  h.signal(x, 0, written);
  h.signal(x, 1, {0, 1, 2, 3, 4, 5, 6, 7});
  // dp.index~ reads frames 0 to 3 back in the second vector, as they are.
  h.signal(reader, 0, {0, 0, 0, 0, 0, 1, 2, 3});
  h.run(8);
  for (int e = 0; e < 8; ++e) EXPECT_EQ(bits(b->b_samples[e]), bits(written[e])) << e;
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(bits(h.output(reader, 0)[static_cast<size_t>(4 + i)]), bits(written[i])) << i;
}

}  // namespace
