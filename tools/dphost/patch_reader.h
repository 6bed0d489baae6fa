// Reading a patch file in the host's JSON patch format (.maxpat, .maxhelp) into a description of
// its boxes and lines, subpatchers included, for patch_loader.h to make into a graph.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "failure.h"

namespace standin::cli {

// What the reader accepts at most; beyond any of these the patch is refused with one line.
struct PatchLimits {
  static constexpr size_t file_bytes = 64u << 20;
  static constexpr size_t boxes = 250000;  // in the whole patch, subpatchers included
  static constexpr size_t lines = 500000;  // the same, and the connections flattening makes
  static constexpr size_t text_bytes = 65536;
  static constexpr int subpatcher_depth = 32;  // subpatchers inside subpatchers
  static constexpr int json_depth = 512;       // brackets inside brackets, anywhere in the file
};

struct Patcher;

struct PatchBox {
  std::string id;
  std::string maxclass;
  std::string text;
  std::string varname;  // empty when the box has none
  std::string path;     // the subpatchers it lies in, "" at the top or "synth/" or "synth/env/"
  double x = 0, y = 0;  // the left top corner of its patching_rect
  int numinlets = -1, numoutlets = -1;  // as saved, -1 where the file has none
  std::vector<std::string> outlettype;
  // Number boxes and toggles: the value at load ("parameter_initial" when
  // "parameter_initial_enable" is on) and the range the file gives.
  std::optional<double> initial, minimum, maximum;
  // What some interface boxes saved (slider's "size", umenu's "items", ...), as box text.
  std::vector<std::pair<std::string, std::string>> saved;
  bool text_is_list = false;  // its "text" was saved as a list (then text joins its words)
  // An abstraction or file bpatcher: the file it was read from; for a bpatcher whose file was
  // not found, the name it gives.
  std::string file;
  bool holds_patcher = false;      // the box has a "patcher" of its own
  const Patcher* inner = nullptr;  // the subpatcher it is (p, patcher, embedded bpatcher)
  const Patcher* owner = nullptr;
  size_t loaded_index = 0;  // where load_patch puts it in its list
};

struct PatchLine {
  std::string source;
  int outlet = 0;
  std::string destination;
  int inlet = 0;
  int order = -1;  // the saved "order", -1 where the file has none
};

struct Patcher {
  std::vector<PatchBox> boxes;  // in file order
  std::vector<PatchLine> lines;
  std::string path;  // as PatchBox::path for its boxes
  std::string file;  // the abstraction or file bpatcher it comes from ("" for the patch's own)
  const Patcher* parent = nullptr;
  size_t index = 0;  // in Patch::patchers
  int depth = 0;
  std::unordered_map<std::string, size_t> by_id, by_varname;
};

struct Patch {
  std::string file;
  std::string folder;  // the folder that holds the file, where its abstractions are looked for
  // The top patcher first, then every subpatcher in the order of the file.
  std::vector<std::unique_ptr<Patcher>> patchers;
  // Indexes of patchers: each subpatcher before the patcher holding it (the order of loadbang).
  std::vector<size_t> load_order;
  size_t box_count = 0;
  const Patcher& top() const { return *patchers.front(); }
};

// Reads and checks a patch file: JSON, a top-level "patcher", boxes with ids, lines of
// [box id, number] pairs, within PatchLimits. Refuses nothing for its classes yet; load_patch
// does. An object box whose class is no host class or plug-in but a file CLASS.maxpat (beside
// the file holding the box, beside the patch or on the search path), and a bpatcher that names
// a file, are read from that file as subpatchers, #1 to #9 in its box texts replaced by the
// box's arguments.
bool read_patch(const std::string& file, Patch* patch, Failure* failure);
// The same checks on a patch's text; `file` names it in failures and its folder is where its
// abstractions are looked for. With `read_files` false no abstraction or bpatcher file is
// looked for or read (such boxes are then refused as boxes of unknown classes), so that a
// fuzzer never touches the file system.
bool parse_patch(const std::string& file, const std::string& content, Patch* patch,
                 Failure* failure, bool read_files = true);


// "box obj-3 "dp.plus~ 1"" or "box synth/obj-3 (toggle)", for messages; a box read from an
// abstraction's file adds "in FILE".
std::string describe_box(const PatchBox& box);

// The first word of a box's text ("" for none).
std::string first_word(const std::string& text);

// A box whose patcher is part of this patch: "p name", "patcher", an embedded bpatcher. Other
// boxes may hold a patcher of another kind (gen~ does); they are boxes of their own class.
bool is_subpatcher(const std::string& maxclass, const std::string& text);

}  // namespace standin::cli
