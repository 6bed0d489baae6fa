// The perform routines of the four buffer objects on buffers of 1, 2 and 4 channels (the
// readers with as many outlets as the buffer has channels), at vector sizes 64 and 512, in ns
// per sample. The buffers are the host's own buffer~ objects, one second at 44.1 kHz, filled
// with a sine; the positions of one vector are spread over the buffer, so that reads are not
// all served from one cache line.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_support.h"
#include "buffers.h"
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
  static dphost::Graph* graph = [] {
    auto* g = new dphost::Graph(44100, 64);
    for (int k : {1, 2, 4}) {
      const std::string name = "bench_" + std::to_string(k);
      g->create("buffer~ " + name + " 1000 " + std::to_string(k));
      t_buffer* b = dphost::find_host_buffer(name);
      for (int64_t e = 0; e < int64_t{b->b_frames} * k; ++e)
        b->b_samples[e] = static_cast<float>(std::sin(0.001 * static_cast<double>(e)));
    }
    dp::poke::intern_symbols();
    return g;
  }();
  (void)graph;
  return dphost::find_host_buffer("bench_" + std::to_string(channels));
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

t_int* (*const play_routines[])(t_int*) = {nullptr, dp::play::perform_one_outlet,
                                           dp::play::perform_two_outlets, nullptr,
                                           dp::play::perform_four_outlets};
t_int* (*const wave_routines[])(t_int*) = {nullptr, dp::wave::perform_one_outlet,
                                           dp::wave::perform_two_outlets, nullptr,
                                           dp::wave::perform_four_outlets};

void BM_index(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  dp::index::Record x{};
  x.buffer_name = name_of(channels);
  x.buffer = buffer_of(channels);
  Ramp frames(n, 37.25, kFrames);
  std::vector<float> out(static_cast<size_t>(n));
  std::vector<t_int> w = {0,
                          reinterpret_cast<t_int>(&x),
                          reinterpret_cast<t_int>(frames.plain.data()),
                          reinterpret_cast<t_int>(frames.hires.data()),
                          reinterpret_cast<t_int>(out.data()),
                          n};
  run(state, dp::index::perform_signal, w.data(), n);
}

void BM_play(benchmark::State& state) {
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
  run(state, play_routines[channels], w.data(), n);
}

void BM_wave(benchmark::State& state) {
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
  run(state, wave_routines[channels], w.data(), n);
}

// The signal-index routine, which finds its buffer by name every vector.
void BM_poke(benchmark::State& state) {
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
  run(state, dp::poke::perform_signal_index, w.data(), n);
}

void arguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"channels", "n"})->ArgsProduct({{1, 2, 4}, {64, 512}});
}

BENCHMARK(BM_index)->Apply(arguments);
BENCHMARK(BM_play)->Apply(arguments);
BENCHMARK(BM_wave)->Apply(arguments);
BENCHMARK(BM_poke)->Apply(arguments);

}  // namespace
