// dp_precision: what the hi-res pair buys, measured on the objects themselves in the stand-in
// host, each beside the same job done in float32. The figures quoted in docs/precision.md and
// in the help patches come from this program (a run takes a few seconds).
//
//   dp_precision [--quick]   (--quick: a minute of phase instead of an hour, for tests)
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "buffers.h"
#include "runtime.h"

namespace {

using standin::Graph;
using standin::Instance;

constexpr double rate = 44100.0;
constexpr int vector_size = 64;

double join(const Instance* x, int outlet, int i) {
  return static_cast<double>(x->outlet_vector(outlet + 1)[i]) + x->outlet_vector(outlet)[i];
}

// Distance between two phases on the circle of one cycle.
double phase_distance(double a, double b) {
  const double d = std::fabs(a - b);
  return std::fmin(d, 1.0 - d);
}

void keep_the_host_lean(Graph& graph) {
  standin::clear_console();
  graph.outlet_messages().clear();
  graph.clock_requests().clear();
}

// dp.phasor~ at 440 Hz for `seconds`, against the exact phase (n + 1) · 440 / 44100 (the phase
// advances before it is output), and two float32 jobs: a float32 accumulator, and a double
// accumulator fed with the increment rounded to float32.
void phasor_phase(double seconds) {
  Graph graph(rate, vector_size);
  Instance* phasor = graph.create("dp.phasor~ 440");
  const int64_t total = static_cast<int64_t>(seconds * rate);
  const float step32 = 440.0f / 44100.0f;
  float phase32 = 0;
  double phase_step32 = 0;
  double worst_pair = 0, worst_plain = 0, worst32 = 0, worst_step32 = 0;
  double end_pair = 0, end32 = 0, end_step32 = 0;
  for (int64_t n = 0; n < total; n += vector_size) {
    graph.run(1);
    for (int i = 0; i < vector_size; ++i) {
      const int64_t k = n + i + 1;
      const double exact = static_cast<double>((k * 440) % 44100) / 44100.0;
      phase32 += step32;
      if (phase32 >= 1.0f) phase32 -= 1.0f;
      phase_step32 += step32;
      if (phase_step32 >= 1.0) phase_step32 -= 1.0;
      end_pair = phase_distance(join(phasor, 0, i), exact);
      end32 = phase_distance(phase32, exact);
      end_step32 = phase_distance(phase_step32, exact);
      worst_pair = std::fmax(worst_pair, end_pair);
      worst_plain = std::fmax(worst_plain, phase_distance(phasor->outlet_vector(0)[i], exact));
      worst32 = std::fmax(worst32, end32);
      worst_step32 = std::fmax(worst_step32, end_step32);
    }
    if ((n & 0xffff) == 0) keep_the_host_lean(graph);
  }
  std::printf("phase of dp.phasor~ 440 at 44100 Hz over %.0f s (%" PRId64 " samples), in cycles:\n",
              seconds, total);
  std::printf("  hi-res pair:                    largest error %.3g, at the end %.3g\n", worst_pair,
              end_pair);
  std::printf(
      "  plain half alone:               largest error %.3g (float32 rounding of the phase)\n",
      worst_plain);
  std::printf("  float32 accumulator:            largest error %.3g, at the end %.3g\n", worst32,
              end32);
  std::printf("  double accumulator, float32 step: largest error %.3g, at the end %.3g\n",
              worst_step32, end_step32);
}

// dp.line~ from 0 to 1 over `seconds`, against the exact ramp n / N, and a float32 ramp that
// adds the step rounded to float32 each sample.
void line_ramp(double seconds) {
  Graph graph(rate, vector_size);
  Instance* line = graph.create("dp.line~");
  const double ms = seconds * 1000;
  line->send_text(0, "1 " + std::to_string(static_cast<int64_t>(ms)));
  const int64_t total = static_cast<int64_t>(seconds * rate);
  const float step32 = static_cast<float>(1.0 / static_cast<double>(total));
  float ramp32 = 0;
  double worst_pair = 0, worst32 = 0;
  for (int64_t n = 0; n < total; n += vector_size) {
    graph.run(1);
    for (int i = 0; i < vector_size && n + i < total; ++i) {
      const double exact = static_cast<double>(n + i) / static_cast<double>(total);
      worst_pair = std::fmax(worst_pair, std::fabs(join(line, 0, i) - exact));
      worst32 = std::fmax(worst32, std::fabs(ramp32 - exact));
      ramp32 += step32;
    }
    if ((n & 0xffff) == 0) keep_the_host_lean(graph);
  }
  std::printf("dp.line~ from 0 to 1 over %.0f s (a step of %.3g a sample):\n", seconds,
              1.0 / static_cast<double>(total));
  std::printf("  hi-res pair:    largest error %.3g\n", worst_pair);
  std::printf("  float32 ramp:   largest error %.3g; it ends at %.9g\n", worst32,
              static_cast<double>(ramp32));
}

// dp.rampsmooth~ 4410 smoothing a step from 0 to 1, against the exact line (j + 1) / 4410, and
// a float32 ramp that adds the step rounded to float32.
void rampsmooth_step() {
  constexpr int length = 4410;
  Graph graph(rate, vector_size);
  Instance* input = graph.create("sig~ 0");
  Instance* smooth = graph.create("dp.rampsmooth~ 4410");
  graph.connect(input, 0, smooth, 0);
  graph.run(1);
  input->send_float(0, 1.0);
  const float step32 = 1.0f / length;
  float ramp32 = 0;
  double worst_pair = 0, worst32 = 0;
  for (int n = 0; n < length + vector_size; n += vector_size) {
    graph.run(1);
    for (int i = 0; i < vector_size; ++i) {
      const int j = n + i;
      const double exact = j + 1 >= length ? 1.0 : (j + 1) / static_cast<double>(length);
      ramp32 = j + 1 >= length ? 1.0f : ramp32 + step32;
      worst_pair = std::fmax(worst_pair, std::fabs(join(smooth, 0, i) - exact));
      worst32 = std::fmax(worst32, std::fabs(ramp32 - exact));
    }
  }
  std::printf("dp.rampsmooth~ 4410 smoothing a step from 0 to 1:\n");
  std::printf("  hi-res pair:    largest error %.3g\n", worst_pair);
  std::printf("  float32 ramp:   largest error %.3g\n", worst32);
}

// dp.count~ into dp.index~ across 2^24 frames, in a buffer whose frame f holds f mod 65536:
// the pair, the plain half alone (the hi-res inlet left open), and a float32 counter.
void frames_past_2_24() {
  constexpr int64_t start = 16777216 - 4096;
  constexpr int64_t frames = 16777216 + 65536;
  constexpr int64_t run = frames - start - 64;
  Graph graph(rate, vector_size);
  graph.create("buffer~ big");
  standin::Instance* buffer = graph.instances().back().get();
  buffer->send_text(0, "sizeinsamps " + std::to_string(frames));
  t_buffer* b = standin::find_host_buffer("big");
  for (int64_t f = 0; f < b->b_frames; ++f) b->b_samples[f] = static_cast<float>(f % 65536);
  Instance* count = graph.create("dp.count~");
  Instance* pair = graph.create("dp.index~ big");
  Instance* plain = graph.create("dp.index~ big");
  graph.connect(count, 0, pair, 0);
  graph.connect(count, 1, pair, 1);
  graph.connect(count, 0, plain, 0);
  count->send_float(0, static_cast<double>(start));  // float32 holds this start exactly
  float counter32 = static_cast<float>(start);
  int64_t wrong_pair = 0, wrong_plain = 0, wrong32 = 0, past = 0;
  for (int64_t n = 0; n < run; n += vector_size) {
    graph.run(1);
    for (int i = 0; i < vector_size; ++i) {
      const int64_t frame = start + n + i;
      if (frame < 16777216) continue;
      ++past;
      const float expected = static_cast<float>(frame % 65536);
      wrong_pair += pair->outlet_vector(0)[i] != expected;
      wrong_plain += plain->outlet_vector(0)[i] != expected;
      const int64_t read32 = static_cast<int64_t>(counter32 + 0.5f);
      wrong32 += static_cast<float>(read32 % 65536) != expected;
    }
    for (int i = 0; i < vector_size; ++i) counter32 += 1.0f;
    if ((n & 0xffff) == 0) keep_the_host_lean(graph);
  }
  std::printf("dp.count~ into dp.index~, %" PRId64 " frames read past 2^24:\n", past);
  std::printf("  hi-res pair:           %" PRId64 " read from the wrong frame\n", wrong_pair);
  std::printf("  plain half alone:      %" PRId64 " read from the wrong frame (%.1f%%)\n",
              wrong_plain, 100.0 * static_cast<double>(wrong_plain) / static_cast<double>(past));
  std::printf("  float32 counter:       %" PRId64
              " read from the wrong frame (%.1f%%; it stops at "
              "%.0f)\n",
              wrong32, 100.0 * static_cast<double>(wrong32) / static_cast<double>(past),
              static_cast<double>(counter32));
}

// A step into a lowpass of dp.filtercoeff~ at a low cutoff, through dp.biquad~ with the
// coefficient pairs, through dp.biquad~ with the plain halves alone, and through a float32
// biquad with the coefficients rounded to float32. A lowpass passes DC with gain 1.
void low_cutoff(double cutoff) {
  Graph graph(rate, vector_size);
  Instance* one = graph.create("sig~ 1");
  Instance* coeff = graph.create("dp.filtercoeff~ lowpass");
  Instance* pair = graph.create("dp.biquad~");
  Instance* plain = graph.create("dp.biquad~");
  coeff->send_float(0, cutoff);
  coeff->send_float(2, 1.0);
  coeff->send_float(4, 0.70710677);
  graph.connect(one, 0, pair, 0);
  graph.connect(one, 0, plain, 0);
  for (int k = 0; k < 10; ++k) {
    graph.connect(coeff, k, pair, k + 2);
    if (k % 2 == 0) graph.connect(coeff, k, plain, k + 2);
  }
  const int64_t total = static_cast<int64_t>(30 * rate);  // long past settling
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0, y32 = 0;
  double c[5] = {};
  for (int64_t n = 0; n < total; n += vector_size) {
    graph.run(1);
    if (n == 0)
      for (int k = 0; k < 5; ++k) c[k] = join(coeff, 2 * k, 0);
    const float a0 = static_cast<float>(c[0]), a1 = static_cast<float>(c[1]),
                a2 = static_cast<float>(c[2]), b1 = static_cast<float>(c[3]),
                b2 = static_cast<float>(c[4]);
    for (int i = 0; i < vector_size; ++i) {
      const float x = 1.0f;
      y32 = a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y32;
    }
    if ((n & 0xffff) == 0) keep_the_host_lean(graph);
  }
  const double dc_pair = join(pair, 0, vector_size - 1);
  const double dc_plain = join(plain, 0, vector_size - 1);
  auto db = [](double gain) { return 20 * std::log10(std::fabs(gain)); };
  const double pole_radius = std::sqrt(c[4]);
  std::printf(
      "step through a %g Hz lowpass (Q 0.707) at 44100 Hz, gain at DC after 30 s "
      "(exactly 1 is right); pole radius %.9f:\n",
      cutoff, pole_radius);
  std::printf("  coefficient pairs, dp.biquad~:       %.9f (%+.2g dB)\n", dc_pair, db(dc_pair));
  std::printf("  plain halves only, dp.biquad~:       %.9f (%+.2g dB)\n", dc_plain, db(dc_plain));
  std::printf("  float32 coefficients and arithmetic: %.9f (%+.2g dB)\n", y32, db(y32));
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  phasor_phase(quick ? 60 : 3600);
  std::printf("\n");
  line_ramp(quick ? 60 : 3600);
  std::printf("\n");
  rampsmooth_step();
  std::printf("\n");
  frames_past_2_24();
  for (double cutoff : {100.0, 20.0, 5.0, 1.0}) {
    std::printf("\n");
    low_cutoff(cutoff);
  }
  return 0;
}
