// The perform routines of the four buffer objects on buffers of 1, 2 and 4 channels (the
// readers with as many outlets as the buffer has channels), at vector sizes 1, 8 and 64, in ns
// per sample: the routine the loader picks, then each clone (v4, v3, baseline; v4 and v3 only
// where the processor has them) on a row of its own. The buffers are the host's own buffer~
// objects, one second at 44.1 kHz, filled with a sine; the positions of one vector are spread
// over the buffer, so that reads are not all served from one cache line.
//
// Reference loops run beside them on the same positions, built with the options of the
// objects' cores and cloned the same way. "reference/pair_table_read" is dp.index~'s work at
// its cheapest (join a frame pair, round and hold it, read one sample: the elements of a block
// in one loop, then the fastest gather known here), without the record, the lookup and the
// buffer's in-use window, whose cost per vector is the distance of the index rows from it. The
// "peer/" rows model the loops of the float32 objects users have today, on a mono table of 8-byte
// words (a float and padding, as a Pd array holds its points): "table_read" (tabread~ and index~: a
// float truncated to an int, held, read), "table_write" (poke~: written where the truncated index
// lies inside the table), "table_linear" (wave~: a 0-to-1 phase, a float linear interpolation)
// and "table_cubic" (play~: a time in ms, a float four-point interpolation). The peers' own
// figures need their hosts; these models show where a routine stands against such a loop (the
// mono rows compare like for like).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_support.h"
#include "buffers.h"
#include "clones.h"
#include "element_reads.h"
#include "hires.h"
#include "index.h"
#include "play.h"
#include "poke.h"
#include "runtime.h"
#include "wave.h"

namespace {

using dp::bench::run;

constexpr int kFrames = 44100;

// The host graph that owns the benchmark buffers, made once.
t_buffer* buffer_of(int channels) {
  static standin::Graph* graph = [] {
    auto* g = new standin::Graph(44100, 64);
    for (int k : {1, 2, 4}) {
      const std::string name = "bench_" + std::to_string(k);
      g->create("buffer~ " + name + " 1000 " + std::to_string(k));
      t_buffer* b = standin::find_host_buffer(name);
      for (int64_t e = 0; e < int64_t{b->b_frames} * k; ++e)
        b->b_samples[e] = static_cast<float>(std::sin(0.001 * static_cast<double>(e)));
    }
    dp::poke::intern_symbols();
    return g;
  }();
  (void)graph;
  return standin::find_host_buffer("bench_" + std::to_string(channels));
}

t_symbol* name_of(int channels) { return gensym(("bench_" + std::to_string(channels)).c_str()); }

// A hi-res pair of vectors holding i * step, wrapped into [0, limit).
struct Ramp {
  Ramp(int n, double step, double limit)
      : plain(static_cast<size_t>(n)), hires(static_cast<size_t>(n)) {
    for (int i = 0; i < n; ++i)
      dp::split(std::fmod(i * step, limit), plain.data(), hires.data(), i);
  }
  std::vector<float> plain, hires;
};

// ---- reference loops ----------------------------------------------------------------------------

// What the reference loops read and write: a table of `frames` frames of `channels` channels
// (interleaved floats), or of 8-byte words for the peers.
struct Table {
  float* samples;
  int32_t frames;
  int32_t channels;
  int32_t channel;
  float samples_per_ms;
};

struct Word {
  float value;
  int32_t padding;
};

struct WordTable {
  Word* words;
  int32_t points;
  float samples_per_ms;
};

// Arguments: table, frame plain, frame hi-res, output, vector size. The elements of a block are
// found in one loop, which vectorises, and read in a second.
DP_PERFORM_BODY t_int* pair_table_read_body(t_int* w) {
  const Table* t = reinterpret_cast<const Table*>(w[1]);
  const float* plain = reinterpret_cast<const float*>(w[2]);
  const float* hires = reinterpret_cast<const float*>(w[3]);
  float* out = reinterpret_cast<float*>(w[4]);
  const int n = static_cast<int>(w[5]);
  const float* channel = t->samples + t->channel;
  const int32_t frames = t->frames;
  const int32_t channels = t->channels;
  constexpr int kBlock = 128;
  int32_t element[kBlock];
  for (int base = 0; base < n; base += kBlock) {
    const int count = n - base < kBlock ? n - base : kBlock;
    for (int i = 0; i < count; ++i)
      element[i] =
          dp::index::frame_for(dp::join(plain[base + i], hires[base + i]), frames) * channels;
    dp::read_elements(channel, element, count, out + base);
  }
  return w + 6;
}

// Arguments: word table, index, output, vector size.
DP_PERFORM_BODY t_int* peer_table_read_body(t_int* w) {
  const WordTable* t = reinterpret_cast<const WordTable*>(w[1]);
  const float* in = reinterpret_cast<const float*>(w[2]);
  float* out = reinterpret_cast<float*>(w[3]);
  const int n = static_cast<int>(w[4]);
  const int last = t->points - 1;
  const Word* words = t->words;
  for (int i = 0; i < n; ++i) {
    int index = static_cast<int>(in[i]);
    if (index < 0) {
      index = 0;
    } else if (index > last) {
      index = last;
    }
    out[i] = words[index].value;
  }
  return w + 5;
}

// Arguments: word table, value, index, vector size.
DP_PERFORM_BODY t_int* peer_table_write_body(t_int* w) {
  WordTable* t = reinterpret_cast<WordTable*>(w[1]);
  const float* value = reinterpret_cast<const float*>(w[2]);
  const float* in = reinterpret_cast<const float*>(w[3]);
  const int n = static_cast<int>(w[4]);
  const int points = t->points;
  Word* words = t->words;
  for (int i = 0; i < n; ++i) {
    const int index = static_cast<int>(in[i]);
    if (index >= 0 && index < points) words[index].value = value[i];
  }
  return w + 5;
}

// Arguments: word table, phase, output, vector size.
DP_PERFORM_BODY t_int* peer_table_linear_body(t_int* w) {
  const WordTable* t = reinterpret_cast<const WordTable*>(w[1]);
  const float* in = reinterpret_cast<const float*>(w[2]);
  float* out = reinterpret_cast<float*>(w[3]);
  const int n = static_cast<int>(w[4]);
  const int last = t->points - 1;
  const float length = static_cast<float>(t->points);
  const Word* words = t->words;
  for (int i = 0; i < n; ++i) {
    float phase = in[i];
    if (phase < 0.0f) phase = 0.0f;
    if (phase > 1.0f) phase = 1.0f;
    const float x = phase * length;
    const int index = static_cast<int>(x);
    const float fraction = x - static_cast<float>(index);
    const int a = index < last ? index : last;
    const int b = a < last ? a + 1 : 0;
    out[i] = words[a].value + fraction * (words[b].value - words[a].value);
  }
  return w + 5;
}

// Arguments: word table, time in ms, output, vector size.
DP_PERFORM_BODY t_int* peer_table_cubic_body(t_int* w) {
  const WordTable* t = reinterpret_cast<const WordTable*>(w[1]);
  const float* in = reinterpret_cast<const float*>(w[2]);
  float* out = reinterpret_cast<float*>(w[3]);
  const int n = static_cast<int>(w[4]);
  const double r = t->samples_per_ms;
  const double last = t->points - 3;
  const Word* words = t->words;
  for (int i = 0; i < n; ++i) {
    double position = in[i] * r;
    if (position < 1.0) position = 1.0;
    if (position > last) position = last;
    const int index = static_cast<int>(position);
    const float f = static_cast<float>(position - index);
    const Word* p = words + index;
    const float a = p[-1].value, b = p[0].value, c = p[1].value, d = p[2].value;
    const float c_minus_b = c - b;
    out[i] = b + f * (c_minus_b - 0.1666667f * (1.0f - f) *
                                      ((d - a - 3.0f * c_minus_b) * f + (d + 2.0f * a - 3.0f * b)));
  }
  return w + 5;
}

DP_PERFORM_CLONES(pair_table_read, pair_table_read_body)
DP_PERFORM_CLONES(peer_table_read, peer_table_read_body)
DP_PERFORM_CLONES(peer_table_write, peer_table_write_body)
DP_PERFORM_CLONES(peer_table_linear, peer_table_linear_body)
DP_PERFORM_CLONES(peer_table_cubic, peer_table_cubic_body)

// A perform routine as the dsp method adds it (the clone for this processor), and its clones.
struct Clones {
  t_perfroutine dispatch, v4, v3, baseline;
};
#define DP_CLONES_OF(name) \
  Clones { DP_CHOSEN_CLONE(name), name##_v4, name##_v3, name##_baseline }

const Clones index_routines = DP_CLONES_OF(dp::index::perform_signal);
const Clones play_routines[] = {{},
                                DP_CLONES_OF(dp::play::perform_one_outlet),
                                DP_CLONES_OF(dp::play::perform_two_outlets),
                                {},
                                DP_CLONES_OF(dp::play::perform_four_outlets)};
const Clones wave_routines[] = {{},
                                DP_CLONES_OF(dp::wave::perform_one_outlet),
                                DP_CLONES_OF(dp::wave::perform_two_outlets),
                                {},
                                DP_CLONES_OF(dp::wave::perform_four_outlets)};
const Clones poke_signal_routines = DP_CLONES_OF(dp::poke::perform_signal_index);

// Which clone a benchmark row calls.
enum Level { kDispatch, kV4, kV3, kBaseline };
t_perfroutine pick(const Clones& c, Level level) {
  switch (level) {
    case kV4:
      return c.v4;
    case kV3:
      return c.v3;
    case kBaseline:
      return c.baseline;
    default:
      return c.dispatch;
  }
}

// Frame pairs 37.25 frames apart, wrapped into the buffer.
void index_bench(benchmark::State& state, Level level, bool in_place) {
  const int channels = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  dp::index::Record x{};
  x.buffer_name = name_of(channels);
  x.buffer = buffer_of(channels);
  Ramp frames(n, 37.25, kFrames);
  std::vector<float> separate(static_cast<size_t>(n));
  float* out = in_place ? frames.plain.data() : separate.data();
  std::vector<t_int> w = {0,
                          reinterpret_cast<t_int>(&x),
                          reinterpret_cast<t_int>(frames.plain.data()),
                          reinterpret_cast<t_int>(frames.hires.data()),
                          reinterpret_cast<t_int>(out),
                          n};
  // In place the samples read replace the plain frames, so that from the second run on every
  // sample reads frame 0 or 1: the row shows the cost of the in-place path on a cached frame.
  run(state, pick(index_routines, level), w.data(), n);
}

void play_bench(benchmark::State& state, Level level) {
  const int channels = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  dp::play::Record x{};
  x.buffer_name = name_of(channels);
  x.buffer = buffer_of(channels);
  x.channel_count = channels;
  // Times in ms 37.25 frames apart, all inside the buffer (the range test passes).
  Ramp time(n, 37.25 / 44.1, 900.0);
  std::vector<std::vector<float>> outs(static_cast<size_t>(channels),
                                       std::vector<float>(static_cast<size_t>(n)));
  std::vector<t_int> w = {0, reinterpret_cast<t_int>(time.plain.data()),
                          reinterpret_cast<t_int>(time.hires.data())};
  for (auto& o : outs) w.push_back(reinterpret_cast<t_int>(o.data()));
  w.push_back(reinterpret_cast<t_int>(&x));
  w.push_back(n);
  run(state, pick(play_routines[channels], level), w.data(), n);
}

void wave_bench(benchmark::State& state, Level level) {
  const int channels = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  dp::wave::Record x{};
  x.buffer_name = name_of(channels);
  x.buffer = buffer_of(channels);
  x.channel_count = channels;
  dp::wave::compute_table(&x, x.buffer);
  // Positions 1/1024 of the table apart.
  Ramp position(n, 1.0 / 1024, 1.0);
  std::vector<float> start(static_cast<size_t>(n)), end(static_cast<size_t>(n));
  std::vector<std::vector<float>> outs(static_cast<size_t>(channels),
                                       std::vector<float>(static_cast<size_t>(n)));
  std::vector<t_int> w = {0, reinterpret_cast<t_int>(position.plain.data()),
                          reinterpret_cast<t_int>(position.hires.data())};
  for (auto& o : outs) w.push_back(reinterpret_cast<t_int>(o.data()));
  w.push_back(reinterpret_cast<t_int>(&x));
  w.push_back(reinterpret_cast<t_int>(start.data()));
  w.push_back(reinterpret_cast<t_int>(end.data()));
  w.push_back(n);
  run(state, pick(wave_routines[channels], level), w.data(), n);
}

// The signal-index routine, which finds its buffer by name every vector.
void poke_signal_bench(benchmark::State& state, Level level) {
  const int channels = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  buffer_of(channels);
  dp::poke::Record x{};
  x.buffer_name = name_of(channels);
  x.channel = channels;
  x.index = -1;
  Ramp frames(n, 37.25, kFrames);
  std::vector<float> values(static_cast<size_t>(n), 0.25f);
  std::vector<t_int> w = {0,
                          reinterpret_cast<t_int>(&x),
                          reinterpret_cast<t_int>(values.data()),
                          reinterpret_cast<t_int>(frames.plain.data()),
                          reinterpret_cast<t_int>(frames.hires.data()),
                          n};
  run(state, pick(poke_signal_routines, level), w.data(), n);
}

// The fixed-index routine stores one sample a vector: it has no clones.
void poke_fixed_bench(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  buffer_of(channels);
  dp::poke::Record x{};
  x.buffer_name = name_of(channels);
  x.channel = channels;
  x.index = 100;
  std::vector<float> values(static_cast<size_t>(n), 0.25f);
  std::vector<t_int> w = {0, reinterpret_cast<t_int>(&x), reinterpret_cast<t_int>(values.data()),
                          n};
  run(state, dp::poke::perform_fixed_index, w.data(), n);
}

// The ideal pair read, on the benchmark buffers with the channel the dp.index~ rows read.
void pair_table_read_bench(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  t_buffer* b = buffer_of(channels);
  Table table{b->b_samples, b->b_frames, b->b_nchans, 0, b->b_msr};
  Ramp frames(n, 37.25, kFrames);
  std::vector<float> out(static_cast<size_t>(n));
  std::vector<t_int> w = {0,
                          reinterpret_cast<t_int>(&table),
                          reinterpret_cast<t_int>(frames.plain.data()),
                          reinterpret_cast<t_int>(frames.hires.data()),
                          reinterpret_cast<t_int>(out.data()),
                          n};
  run(state, pair_table_read, w.data(), n);
}

// A peer model on a mono word table of the benchmark buffer's length, fed with the positions
// of the matching dp rows (frames for the read and the write, a phase, times in ms).
enum PeerInput { kFrameNumbers, kPhases, kTimes };
void peer_bench(benchmark::State& state, t_perfroutine routine, PeerInput input, bool writes) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Word> words(kFrames);
  for (int i = 0; i < kFrames; ++i)
    words[static_cast<size_t>(i)].value = static_cast<float>(std::sin(0.001 * i));
  WordTable table{words.data(), kFrames, 44.1f};
  const Ramp in = input == kFrameNumbers ? Ramp(n, 37.25, kFrames)
                  : input == kPhases     ? Ramp(n, 1.0 / 1024, 1.0)
                                         : Ramp(n, 37.25 / 44.1, 900.0);
  std::vector<float> other(static_cast<size_t>(n), 0.25f);  // the output, or the values written
  std::vector<t_int> w = {0, reinterpret_cast<t_int>(&table)};
  if (writes) {
    w.push_back(reinterpret_cast<t_int>(other.data()));
    w.push_back(reinterpret_cast<t_int>(in.plain.data()));
  } else {
    w.push_back(reinterpret_cast<t_int>(in.plain.data()));
    w.push_back(reinterpret_cast<t_int>(other.data()));
  }
  w.push_back(n);
  run(state, routine, w.data(), n);
}

const bool registered = [] {
  auto channels_and_sizes = [](benchmark::internal::Benchmark* b) {
    b->ArgNames({"channels", "n"})->ArgsProduct({{1, 2, 4}, {1, 8, 64}});
  };
  auto sizes = [](benchmark::internal::Benchmark* b) { b->ArgName("n")->Arg(1)->Arg(8)->Arg(64); };
  auto mono_sizes = [](benchmark::internal::Benchmark* b) {
    b->ArgNames({"channels", "n"})->ArgsProduct({{1}, {1, 8, 64}});
  };
  benchmark::RegisterBenchmark("reference/pair_table_read", pair_table_read_bench)
      ->Apply(channels_and_sizes);
  benchmark::RegisterBenchmark("peer/table_read", peer_bench, DP_CHOSEN_CLONE(peer_table_read),
                               kFrameNumbers, false)
      ->Apply(sizes);
  benchmark::RegisterBenchmark("peer/table_write", peer_bench, DP_CHOSEN_CLONE(peer_table_write),
                               kFrameNumbers, true)
      ->Apply(sizes);
  benchmark::RegisterBenchmark("peer/table_linear", peer_bench, DP_CHOSEN_CLONE(peer_table_linear),
                               kPhases, false)
      ->Apply(sizes);
  benchmark::RegisterBenchmark("peer/table_cubic", peer_bench, DP_CHOSEN_CLONE(peer_table_cubic),
                               kTimes, false)
      ->Apply(sizes);

  const struct {
    Level level;
    const char* suffix;
    int needs;  // dp::isa_level
  } levels[] = {{kDispatch, "", 0}, {kV4, "_v4", 4}, {kV3, "_v3", 3}, {kBaseline, "_baseline", 0}};
  for (const auto& l : levels) {
    if (dp::isa_level < l.needs) continue;
    const std::string s = l.suffix;
    benchmark::RegisterBenchmark(("index" + s).c_str(), index_bench, l.level, false)
        ->Apply(channels_and_sizes);
    benchmark::RegisterBenchmark(("index_in_place" + s).c_str(), index_bench, l.level, true)
        ->Apply(mono_sizes);
    benchmark::RegisterBenchmark(("play" + s).c_str(), play_bench, l.level)
        ->Apply(channels_and_sizes);
    benchmark::RegisterBenchmark(("wave" + s).c_str(), wave_bench, l.level)
        ->Apply(channels_and_sizes);
    benchmark::RegisterBenchmark(("poke_signal_index" + s).c_str(), poke_signal_bench, l.level)
        ->Apply(channels_and_sizes);
  }
  benchmark::RegisterBenchmark("poke_fixed_index", poke_fixed_bench)->Apply(mono_sizes);
  return true;
}();

}  // namespace
