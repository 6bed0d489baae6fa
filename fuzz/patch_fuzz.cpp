// Fuzzes dphost's patch loader: the input is a patch file's text. It goes through the same steps
// as `dphost render`: the patch is read and checked, its boxes are created and its lines
// connected, the signal chain is built, loadbang boxes fire, and a few vectors run, with every
// dac~ channel read as the sound file writer reads it.
//
// The vector size (1 to 64) and the sample rate (one of four, from 1 Hz to 10 MHz, the ends of
// what --sr takes) come from the input's length, so that the corpus covers them without a byte
// of the JSON being set aside. Patches that could make a buffer~ read or write a file are skipped
// ("read" or "write" in any box text: no message can make up a word its patch does not hold; a
// buffer~ box with a file name): a fuzzer must not touch the file system, and a file's contents
// are not the patch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "builtins/dac.h"
#include "patch.h"
#include "runtime.h"
#include "terminal.h"

// Sample memory asked of calloc/malloc beyond this fails as the host would see it fail on a full
// machine (it then refuses the size with a console line); a buffer~ box may ask for 2^31
// samples, which is a size the host accepts, not a fault.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

namespace {

using standin::cli::Failure;
using standin::cli::LoadedBox;
using standin::cli::Patch;
using standin::cli::PatchBox;

constexpr int vectors_run = 4;
const double sample_rates[] = {44100, 1, 10000000, 48000};

standin::cli::Terminal* terminal;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  standin::add_search_path(DP_PLUGIN_DIR);
  for (const std::string& name : standin::list_plugins()) {
    std::string why;
    standin::find_class(name, &why);
  }
  // Console lines would flood the fuzzer's own output: the terminal keeps nothing, and a box
  // that cannot be created fails with the loader's general reason. DP_FUZZ_CONSOLE=1 keeps
  // them, to see what an input did when it is run again.
  terminal = new standin::cli::Terminal;
  if (!std::getenv("DP_FUZZ_CONSOLE")) standin::set_console_sink(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Patch patch;
  Failure failure;
  if (!standin::cli::parse_patch("fuzz.maxpat", text, &patch, &failure, /*read_files=*/false))
    return 0;
  for (const auto& patcher : patch.patchers) {
    for (const PatchBox& box : patcher->boxes) {
      if (box.text.find("read") != std::string::npos || box.text.find("write") != std::string::npos)
        return 0;
      const std::vector<t_atom> atoms = standin::parse_atoms(box.text);
      if (atoms.size() > 2 && atoms[0].a_type == A_SYM && atoms[1].a_type == A_SYM &&
          atoms[2].a_type == A_SYM && std::string(atoms[0].a_w.w_sym->s_name) == "buffer~")
        return 0;
    }
  }

  const standin::MemoryBalance before = standin::memory_balance();
  {
    const int vector_size = 1 + static_cast<int>(size % 64);
    standin::Graph graph(sample_rates[(size / 64) % 4], vector_size);
    std::vector<LoadedBox> loaded;
    if (standin::cli::load_patch(patch, graph, *terminal, &loaded, &failure) &&
        graph.build_chain()) {
      t_symbol* loadbang = gensym("loadbang");
      for (const LoadedBox& box : loaded)
        if (box.instance && zgetfn(box.instance->record, loadbang))
          box.instance->send(0, loadbang, {});
      graph.mark_chain_dirty();
      graph.build_chain();
      float sum = 0;
      for (int k = 0; k < vectors_run; ++k) {
        graph.run(1);
        for (const LoadedBox& box : loaded) {
          if (!box.instance) continue;
          const size_t channels = standin::dac_channels(*box.instance).size();
          for (size_t c = 0; c < channels; ++c) {
            const float* samples = standin::dac_samples(*box.instance, static_cast<int>(c));
            if (!samples) continue;
            for (int i = 0; i < vector_size; ++i) sum += samples[i];
          }
        }
        standin::clear_console();
        graph.outlet_messages().clear();
        graph.clock_requests().clear();
      }
      // Keeps the reads of the dac~ samples from being optimised away.
      volatile float kept = sum;
      (void)kept;
    }
  }
  standin::clear_console();
  // Whatever the patch's objects took from the host they give back when they are freed.
  if (!(standin::memory_balance() == before)) {
    std::fprintf(stderr, "patch_fuzz: host memory not given back after the patch was freed\n");
    std::abort();
  }
  return 0;
}
