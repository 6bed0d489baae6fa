// Fuzzes `dphost render` as a whole: a patch and a command line built from the input's first
// bytes go through dphost's own command-line parser and render, with its outputs (--out, --csv,
// --plot, --save) written into a scratch folder, --threaded-messages, sends at any time, and
// the removal of temporary files that the stop signals do, at a vector the input picks.
//
// The first bytes: flags (threaded messages, plot, plot as SVG, join, save, CSV, sound file and
// its format), vector size, sample rate, duration, the vector at which the temporary files are
// removed (as a signal handler would; 0 for never), the boxes recorded and up to three sends
// (time, box, message). The rest is the patch; the boxes recorded are among its boxes whose
// class ends in "~", the sends go to its object and message boxes, --save to its first buffer~. After each render the scratch folder must hold
// only the targets a successful render wrote, never a temporary file, and a failed render none
// at all. Patches that could read a file are skipped ("read" in a box text, or a buffer~ box
// with a file name); writes a patch asks for are refused (--no-patch-writes).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "patch.h"
#include "render.h"
#include "replacing_file.h"
#include "runtime.h"
#include "terminal.h"

extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

namespace {

namespace fs = std::filesystem;

standin::cli::Terminal* terminal;
fs::path scratch;

const char* const sample_rates[] = {"44100", "1", "10000000", "48000"};
const char* const sound_formats[] = {"out.wav", "out.aiff", "out.flac", "out.wav"};
const char* const messages[] = {"bang",   "0",       "1",    "0.5",      "list 1 2", "-1",
                                "1e39",   "stop",    "clear", "set tbl", "sizeinsamps 100",
                                "dblclick", "1, 2", "sr 22050", "nan", "inf"};

struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t next() { return at < size ? data[at++] : 0; }
};

// The object boxes of the top patcher and its subpatchers, as the command line names them:
// every one (for sends), those whose class ends in "~" (to record), and whether any is a dac~.
struct Names {
  std::vector<std::string> objects, signals;
  std::string buffer;  // the name of a buffer~, for --save
  bool dac = false;
};

void box_names(const standin::cli::Patcher& patcher, Names* names) {
  for (const standin::cli::PatchBox& box : patcher.boxes) {
    if (box.inner) box_names(*box.inner, names);
    if (box.maxclass != "newobj" && box.maxclass != "message") continue;
    names->objects.push_back(box.path + box.id);
    const std::string word = standin::cli::first_word(box.text);
    if (box.maxclass == "newobj" && word.ends_with("~")) names->signals.push_back(box.path + box.id);
    if (word == "dac~" || word == "ezdac~") names->dac = true;
    if (word == "buffer~" && names->buffer.empty()) {
      const std::vector<t_atom> atoms = standin::parse_atoms(box.text);
      if (atoms.size() > 1 && atoms[1].a_type == A_SYM) names->buffer = atoms[1].a_w.w_sym->s_name;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  standin::add_search_path(DP_PLUGIN_DIR);
  char name[] = "/tmp/render_fuzz_XXXXXX";
  if (!mkdtemp(name)) std::abort();
  scratch = name;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(scratch, ec);
  });
  terminal = new standin::cli::Terminal;
  if (!std::getenv("DP_FUZZ_CONSOLE")) standin::set_console_sink(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  const uint8_t flags = in.next();
  const int vector_size = 1 + in.next() % 64;
  const char* rate = sample_rates[in.next() % 4];
  const int frames = 1 + in.next() * 16;
  const int stop_at = in.next() % 8;  // remove the temporary files after this vector; 0 never
  const uint8_t recorded = in.next();
  struct SendBytes {
    uint8_t time, box, message;
  } sends[3];
  const int send_count = in.next() % 4;
  for (int k = 0; k < send_count; ++k) sends[k] = {in.next(), in.next(), in.next()};
  const std::string text(reinterpret_cast<const char*>(data) + in.at, size - in.at);

  standin::cli::Patch patch;
  standin::cli::Failure failure;
  if (!standin::cli::parse_patch("fuzz.maxpat", text, &patch, &failure)) return 0;
  Names names;
  for (const auto& patcher : patch.patchers) {
    for (const standin::cli::PatchBox& box : patcher->boxes) {
      if (box.text.find("read") != std::string::npos) return 0;
      const std::vector<t_atom> atoms = standin::parse_atoms(box.text);
      if (atoms.size() > 1 && atoms[0].a_type == A_SYM && atoms[1].a_type == A_SYM &&
          std::string(atoms[0].a_w.w_sym->s_name) == "buffer~" && atoms.size() > 2 &&
          atoms[2].a_type == A_SYM)
        return 0;
    }
  }
  box_names(patch.top(), &names);
  if (names.objects.empty()) return 0;

  const fs::path patch_file = scratch / "fuzz.maxpat";
  std::ofstream(patch_file, std::ios::binary) << text;
  std::vector<std::string> arguments = {"render", patch_file.string(), "--vs",
                                        std::to_string(vector_size), "--sr", rate,
                                        "--duration", std::to_string(frames), "--no-patch-writes"};
  std::vector<std::string> targets;
  auto output = [&](const char* option, const std::string& name) {
    arguments.insert(arguments.end(), {option, (scratch / name).string()});
    targets.push_back(name);
  };
  bool records = false;
  for (int k = 0; k < 3; ++k) {
    if (!(recorded & (1 << k)) || names.signals.empty()) continue;
    const std::string& box = names.signals[(recorded >> 3) * (k + 1) % names.signals.size()];
    arguments.insert(arguments.end(), {"--record", box});
    records = true;
  }
  if (flags & 1) arguments.push_back("--threaded-messages");
  if (records && (flags & 2)) output("--plot", flags & 4 ? "plot.svg" : "plot.png");
  if (records && (flags & 10) == 10) arguments.push_back("--join");
  if ((flags & 16) && !names.buffer.empty()) {
    arguments.insert(arguments.end(),
                     {"--save", names.buffer + "=" + (scratch / "saved.aiff").string()});
    targets.push_back("saved.aiff");
  }
  if (records && ((flags & 32) || !(flags & 2))) output("--csv", "out.csv");
  if (names.dac && (flags & 64)) output("--out", sound_formats[(flags >> 7) | ((recorded >> 6) & 2)]);
  for (int k = 0; k < send_count; ++k)
    arguments.insert(arguments.end(),
                     {"--send", std::to_string(sends[k].time * 8),
                      names.objects[sends[k].box % names.objects.size()],
                      messages[sends[k].message % (sizeof messages / sizeof *messages)]});

  standin::cli::Command command;
  const bool parsed = standin::cli::parse_command_line(arguments, &command, &failure);
  if (!parsed && std::getenv("DP_FUZZ_CONSOLE"))
    std::fprintf(stderr, "render_fuzz: %s\n", failure.message.c_str());
  if (parsed) {
    if (stop_at > 0) {
      // What a stop signal's handler does, between two vectors of the render.
      command.render.after_vector = [stop_at](int64_t vector) {
        if (vector == stop_at) dp::files::remove_temporary_files();
      };
    }
    const bool ok = standin::cli::render_patch(command.render, *terminal, &failure);
    if (std::getenv("DP_FUZZ_CONSOLE"))
      std::fprintf(stderr, "render_fuzz: %s\n", ok ? "rendered" : failure.message.c_str());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(scratch, ec)) {
      const std::string name = entry.path().filename().string();
      if (name == "fuzz.maxpat") continue;
      bool target = false;
      for (const std::string& t : targets) target = target || t == name;
      if (!ok || !target) {
        std::fprintf(stderr, "render_fuzz: %s left behind by a render that %s\n", name.c_str(),
                     ok ? "succeeded" : "failed");
        std::abort();
      }
    }
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(scratch, ec))
    if (entry.path().filename() != "fuzz.maxpat") fs::remove(entry.path(), ec);
  standin::clear_console();
  return 0;
}
