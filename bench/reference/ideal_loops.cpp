/*
 * Runs the bare arithmetic of pair signals: join two float halves into a double, compute, split
 * the result again. Two templates cover the operations on pairs, while the running sum and the
 * table read have loops of their own. The sum is the only routine that keeps state between calls,
 * in the record its caller owns.
 */
#include "ideal_loops.h"

#include "hires.h"
#include "skeleton.h"

namespace dp::reference {
namespace {

template <typename Operation>
DP_PERFORM_BODY t_int* two_pairs(t_int* w) {
  // Reading starts at word 2, because word 1 is the place of a record that these loops do not
  // need.
  const float* a_plain = perform_vector(w, 2);
  const float* a_hires = perform_vector(w, 3);
  const float* b_plain = perform_vector(w, 4);
  const float* b_hires = perform_vector(w, 5);
  float* out_plain = perform_vector(w, 6);
  float* out_hires = perform_vector(w, 7);
  const int32_t n = perform_count(w, 8);
  for (int32_t i = 0; i < n; ++i) {
    // Both operands are joined before either half is written, so an output vector may share memory
    // with an input.
    split(Operation::apply(join(a_plain[i], a_hires[i]), join(b_plain[i], b_hires[i])), out_plain,
          out_hires, i);
  }
  return w + 9;
}

template <typename Operation>
DP_PERFORM_BODY t_int* pair_and_scalar(t_int* w) {
  const double s = *perform_record<const double>(w, 1);
  const float* in_plain = perform_vector(w, 2);
  const float* in_hires = perform_vector(w, 3);
  float* out_plain = perform_vector(w, 4);
  float* out_hires = perform_vector(w, 5);
  const int32_t n = perform_count(w, 6);
  for (int32_t i = 0; i < n; ++i) {
    split(Operation::apply(join(in_plain[i], in_hires[i]), s), out_plain, out_hires, i);
  }
  return w + 7;
}

struct Add {
  static double apply(double a, double b) { return a + b; }
};
struct Multiply {
  static double apply(double a, double b) { return a * b; }
};

DP_PERFORM_BODY t_int* pair_add_body(t_int* w) { return two_pairs<Add>(w); }
DP_PERFORM_BODY t_int* pair_add_scalar_body(t_int* w) { return pair_and_scalar<Add>(w); }
DP_PERFORM_BODY t_int* pair_multiply_body(t_int* w) { return two_pairs<Multiply>(w); }
DP_PERFORM_BODY t_int* pair_multiply_scalar_body(t_int* w) { return pair_and_scalar<Multiply>(w); }

// The sum runs into a block of doubles, serially; the block is split in a second loop, which
// vectorises.
DP_PERFORM_BODY t_int* serial_sum_body(t_int* w) {
  SerialSum* sum = perform_record<SerialSum>(w, 1);
  float* out_plain = perform_vector(w, 2);
  float* out_hires = perform_vector(w, 3);
  const int32_t n = perform_count(w, 4);
  constexpr int32_t block = 64;
  double values[block];
  double value = sum->value;
  const double increment = sum->increment;
  for (int32_t start = 0; start < n; start += block) {
    // The last block may be short: 100 samples run as 64 and then 36.
    const int32_t count = n - start < block ? n - start : block;
    for (int32_t i = 0; i < count; ++i) {
      // The step comes before the store, so from 0 with an increment of 0.25 the first sample is
      // 0.25, and the value saved at the end is the last one sent.
      value += increment;
      values[i] = value;
    }
    // The index restarts at 0 in each block, so the output pointers carry the offset.
    for (int32_t i = 0; i < count; ++i) split(values[i], out_plain + start, out_hires + start, i);
  }
  sum->value = value;
  return w + 5;
}

DP_PERFORM_BODY t_int* table_read_body(t_int* w) {
  const Table* table = perform_record<const Table>(w, 1);
  const float* index_plain = perform_vector(w, 2);
  const float* index_hires = perform_vector(w, 3);
  float* out_plain = perform_vector(w, 4);
  float* out_hires = perform_vector(w, 5);
  const int32_t n = perform_count(w, 6);
  const double* samples = table->samples;
  // The table needs at least one frame, since even an index clamped to 0 is read.
  const double last = static_cast<double>(table->frames - 1);
  for (int32_t i = 0; i < n; ++i) {
    const double index = join(index_plain[i], index_hires[i]);
    // Clamped while still a double, because converting one outside the range of int64_t is
    // undefined. With 4096 frames, 2.9 reads frame 2, -0.5 reads frame 0 and 5000 reads frame
    // 4095.
    const double clamped = index > 0.0 ? (index < last ? index : last) : 0.0;  // NaN: 0
    split(samples[static_cast<int64_t>(clamped)], out_plain, out_hires, i);
  }
  return w + 7;
}

}  // namespace

DP_PERFORM_CLONES(pair_add, pair_add_body)
DP_PERFORM_CLONES(pair_add_scalar, pair_add_scalar_body)
DP_PERFORM_CLONES(pair_multiply, pair_multiply_body)
DP_PERFORM_CLONES(pair_multiply_scalar, pair_multiply_scalar_body)
DP_PERFORM_CLONES(serial_sum, serial_sum_body)
DP_PERFORM_CLONES(table_read, table_read_body)

}  // namespace dp::reference
