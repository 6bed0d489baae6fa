/*
 * Computes plain reference versions of common signal loops: sums, products, a running sum, a
 * biquad, a smoother and table reads. A signal travels as two float vectors, which are joined into
 * one double, worked on in double and split again; the cubic and linear table reads write a single
 * float vector instead. Each body takes its record, vectors and count from the word list and
 * returns the address just past its own arguments, where the chain goes on. Loops with a history
 * copy it from the record into locals and store it back at the end, so one vector continues from
 * the last. The macros at the end build the callable routines from these bodies.
 */
#include "ideal_loops.h"

#include "hires.h"
#include "skeleton.h"

namespace dp::reference {
namespace {

// The operation is a type with a static apply, so it is settled at compile time and can be inlined
// into the loop. Word 1 is not read here: the vectors start at word 2, and the return value must
// still step over all eight arguments.
template <typename Operation>
DP_PERFORM_BODY t_int* two_pairs(t_int* w) {
  const float* a_plain = perform_vector(w, 2);
  const float* a_hires = perform_vector(w, 3);
  const float* b_plain = perform_vector(w, 4);
  const float* b_hires = perform_vector(w, 5);
  float* out_plain = perform_vector(w, 6);
  float* out_hires = perform_vector(w, 7);
  const int32_t n = perform_count(w, 8);
  for (int32_t i = 0; i < n; ++i) {
    split(Operation::apply(join(a_plain[i], a_hires[i]), join(b_plain[i], b_hires[i])), out_plain,
          out_hires, i);
  }
  return w + 9;
}

template <typename Operation>
DP_PERFORM_BODY t_int* pair_and_scalar(t_int* w) {
  // The scalar is read once, before the loop, so one value holds for the whole vector and a change
  // is heard from the next call.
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

// These wrappers give each template instance a plain function name for the clone macros below.
DP_PERFORM_BODY t_int* pair_add_body(t_int* w) { return two_pairs<Add>(w); }
DP_PERFORM_BODY t_int* pair_add_scalar_body(t_int* w) { return pair_and_scalar<Add>(w); }
DP_PERFORM_BODY t_int* pair_multiply_body(t_int* w) { return two_pairs<Multiply>(w); }
DP_PERFORM_BODY t_int* pair_multiply_scalar_body(t_int* w) { return pair_and_scalar<Multiply>(w); }

// The sum runs into a block of doubles, serially; the block is split in a second loop, which
// vectorises. Up to 16 samples, one pass splits the values as they are summed, eight at once
// from registers, which is faster there.
DP_PERFORM_BODY t_int* serial_sum_body(t_int* w) {
  SerialSum* sum = perform_record<SerialSum>(w, 1);
  float* out_plain = perform_vector(w, 2);
  float* out_hires = perform_vector(w, 3);
  const int32_t n = perform_count(w, 4);
  constexpr int32_t block = 64;
  double values[block];
  double value = sum->value;
  const double increment = sum->increment;
  if (n <= 16) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      // Eight sums are gathered before the split. A count of 12 takes one such turn and leaves
      // four samples to the loop below.
      double values[8];
      for (int k = 0; k < 8; ++k) values[k] = value += increment;
      split_eight(values, out_plain + i, out_hires + i);
    }
    for (; i < n; ++i) {
      // The increment is added before the value is sent, here and in the other two loops, so the
      // first output is the stored value plus one increment. All paths add in the same order and
      // so give the same values for any vector size.
      value += increment;
      split(value, out_plain, out_hires, i);
    }
    sum->value = value;
    return w + 5;
  }
  for (int32_t start = 0; start < n; start += block) {
    // The last block may be short: 100 samples run as 64 and then 36.
    const int32_t count = n - start < block ? n - start : block;
    for (int32_t i = 0; i < count; ++i) {
      value += increment;
      values[i] = value;
    }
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
  const double last = static_cast<double>(table->frames - 1);
  for (int32_t i = 0; i < n; ++i) {
    const double index = join(index_plain[i], index_hires[i]);
    // The clamp must come before the integer conversion, which is undefined for a double out of
    // range. With 4 frames, index 2.9 reads frame 2 and index 7.5 is held at frame 3. The table
    // needs at least one frame.
    const double clamped = index > 0.0 ? (index < last ? index : last) : 0.0;  // NaN: 0
    split(samples[static_cast<int64_t>(clamped)], out_plain, out_hires, i);
  }
  return w + 7;
}

// Two samples a turn, so that the histories swap roles instead of being copied.
DP_PERFORM_BODY t_int* biquad_chain_body(t_int* w) {
  BiquadChain* f = perform_record<BiquadChain>(w, 1);
  const float* in_plain = perform_vector(w, 2);
  const float* in_hires = perform_vector(w, 3);
  float* out_plain = perform_vector(w, 4);
  float* out_hires = perform_vector(w, 5);
  const int32_t n = perform_count(w, 6);
  const double a0 = f->a0, a1 = f->a1, a2 = f->a2, b1 = f->b1, b2 = f->b2;
  double x1 = f->x1, x2 = f->x2, y1 = f->y1, y2 = f->y2;
  auto output = [&](double in, double in1, double in2, double out1, double out2) {
    const double y = a0 * in + a1 * in1 + a2 * in2 - b1 * out1 - b2 * out2;
    constexpr uint64_t smallest_kept = 0x0020000000000000u;
    // Clearing the sign bit lets one test serve both signs. The subtraction is unsigned, so a
    // magnitude below the smallest kept wraps to a huge number, and a single comparison catches
    // values that are too small as well as those that are too large, infinity and NaN included. An
    // output of exactly zero also takes this rarer path.
    const uint64_t magnitude = bits_of(y) & 0x7FFFFFFFFFFFFFFFu;
    if (__builtin_expect(magnitude - smallest_kept >= 0x7FE0000000000000u - smallest_kept, 0))
      return flush_denormal(y);
    return y;
  };
  int32_t i = 0;
  for (; i + 1 < n; i += 2) {
    const double in0 = join(in_plain[i], in_hires[i]);
    const double out0 = output(in0, x1, x2, y1, y2);
    split(out0, out_plain, out_hires, i);
    const double in1 = join(in_plain[i + 1], in_hires[i + 1]);
    // The second sample's history is the first sample's input and output, then the older x1 and
    // y1. The feedback uses out0 as a full double, not the split pair.
    const double out1 = output(in1, in0, x1, out0, y1);
    split(out1, out_plain, out_hires, i + 1);
    x2 = in0;
    x1 = in1;
    y2 = out0;
    y1 = out1;
  }
  // An odd count leaves one sample: 5 samples make two turns and this step. Here the histories do
  // shift, and x2 and y2 must take the old x1 and y1 before those are overwritten.
  if (i < n) {
    const double in0 = join(in_plain[i], in_hires[i]);
    const double out0 = output(in0, x1, x2, y1, y2);
    split(out0, out_plain, out_hires, i);
    x2 = x1;
    x1 = in0;
    y2 = y1;
    y1 = out0;
  }
  f->x1 = x1;
  f->x2 = x2;
  f->y1 = y1;
  f->y2 = y2;
  return w + 7;
}

DP_PERFORM_BODY t_int* smoothing_chain_body(t_int* w) {
  SmoothingChain* c = perform_record<SmoothingChain>(w, 1);
  const float* in_plain = perform_vector(w, 2);
  const float* in_hires = perform_vector(w, 3);
  float* out_plain = perform_vector(w, 4);
  float* out_hires = perform_vector(w, 5);
  const int32_t n = perform_count(w, 6);
  double value = c->value;
  const double part = c->part;
  for (int32_t i = 0; i < n; ++i) {
    // Each step covers the fraction part of the distance left to the input. With part 0.25 and a
    // constant input of 1, a value of 0 goes to 0.25 and then 0.4375.
    value = value + (join(in_plain[i], in_hires[i]) - value) * part;
    split(value, out_plain, out_hires, i);
  }
  c->value = value;
  return w + 7;
}

// Four frames from the whole part of the time in frames (the last frame past the end), weighted
// by a cubic in its fraction, summed in double.
DP_PERFORM_BODY t_int* table_cubic_body(t_int* w) {
  const FloatTable* t = perform_record<const FloatTable>(w, 1);
  const float* time_plain = perform_vector(w, 2);
  const float* time_hires = perform_vector(w, 3);
  float* out = perform_vector(w, 4);
  const int32_t n = perform_count(w, 5);
  const float* samples = t->samples;
  const int32_t last_frame = t->frames - 1;
  const double last = last_frame;
  for (int32_t i = 0; i < n; ++i) {
    const double x = join(time_plain[i], time_hires[i]) * t->samples_per_ms;
    // Times below zero and NaN fail the first comparison and read from position 0; holding the
    // rest at the last frame keeps the conversion and the first read inside the table.
    const double pos = x > 0.0 ? (x < last ? x : last) : 0.0;
    const int32_t frame = static_cast<int32_t>(pos);
    const double d = pos - frame;
    // The four weights sum to about 1. At d = 0.5 they are close to -0.0625, 0.5625, 0.5625 and
    // -0.0625; at d = 0 only the second is not zero, so the output is the frame at f1.
    const double q0 = d * ((2.0 - d) * (1.0 - d)) * -0.1666667;
    const double q1 = ((d + 1.0) * 0.5) * ((2.0 - d) * (1.0 - d));
    const double q2 = (2.0 - d) * (((d + 1.0) * d) * 0.5);
    const double q3 = (((d + 1.0) * d) * -0.1666667) * (1.0 - d);
    // Each neighbour is limited separately: in a table of 10 frames, frame 7 is followed by 8, 9
    // and 9.
    const int32_t f1 = frame + 1 < last_frame ? frame + 1 : last_frame;
    const int32_t f2 = frame + 2 < last_frame ? frame + 2 : last_frame;
    const int32_t f3 = frame + 3 < last_frame ? frame + 3 : last_frame;
    out[i] = static_cast<float>(((q0 * samples[frame] + q1 * samples[f1]) + q2 * samples[f2]) +
                                q3 * samples[f3]);
  }
  return w + 6;
}

// Two frames from the whole part of the phase times the table length (the first after the
// last), mixed by its fraction.
DP_PERFORM_BODY t_int* table_linear_body(t_int* w) {
  const FloatTable* t = perform_record<const FloatTable>(w, 1);
  const float* phase_plain = perform_vector(w, 2);
  const float* phase_hires = perform_vector(w, 3);
  float* out = perform_vector(w, 4);
  const int32_t n = perform_count(w, 5);
  const float* samples = t->samples;
  const double length = t->frames - 1;
  for (int32_t i = 0; i < n; ++i) {
    const double p = join(phase_plain[i], phase_hires[i]);
    // A phase outside 0 to 1 is held at the nearer end, not wrapped, and NaN becomes 0.
    const double held = p > 0.0 ? (p < 1.0 ? p : 1.0) : 0.0;
    const double x = held * length;
    const int32_t frame = static_cast<int32_t>(x);
    const double f = x - frame;
    const float a = samples[frame];
    // At phase 1 the frame is the last one, so the next index would lie past the table; frame 0 is
    // read instead, with a weight of 0. With 5 frames, phase 0.625 gives x = 2.5, the midpoint of
    // frames 2 and 3.
    const float c = samples[frame < t->frames - 1 ? frame + 1 : 0];
    out[i] = static_cast<float>(a + f * (static_cast<double>(c) - a));
  }
  return w + 6;
}

}  // namespace

// These stand outside the unnamed namespace so that the routines can be named from other files,
// while the bodies stay private to this one.
DP_PERFORM_CLONES(pair_add, pair_add_body)
DP_PERFORM_CLONES(pair_add_scalar, pair_add_scalar_body)
DP_PERFORM_CLONES(pair_multiply, pair_multiply_body)
DP_PERFORM_CLONES(pair_multiply_scalar, pair_multiply_scalar_body)
DP_PERFORM_CLONES(serial_sum, serial_sum_body)
DP_PERFORM_CLONES(table_read, table_read_body)
DP_PERFORM_CLONES(biquad_chain, biquad_chain_body)
DP_PERFORM_CLONES(smoothing_chain, smoothing_chain_body)
DP_PERFORM_CLONES(table_cubic, table_cubic_body)
DP_PERFORM_CLONES(table_linear, table_linear_body)

}  // namespace dp::reference
