// The ideal loops and float32 peer models as benchmarks of their own, for any benchmark program
// to run beside its routines, and the label that names which of them a routine is compared with.
// bench/run-all reads the labels to print each routine's distance from its ideal and its ratio
// to its peer, both from the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>

namespace dp::bench {

// Registers "ideal/<kind>" (pair_add, pair_add_scalar, pair_multiply, pair_multiply_scalar,
// serial_sum, table_read) and "float32/<peer>" (see float32_peers.h), each at every size.
void register_references(std::initializer_list<int> sizes);

// Labels a routine's benchmark with the names (without the prefix) of its ideal loop and its
// float32 peer, either of them null where it has none: "ideal=pair_add peer=add".
void compare_with(benchmark::State& state, const char* ideal, const char* peer = nullptr);

}  // namespace dp::bench
