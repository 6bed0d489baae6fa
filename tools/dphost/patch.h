// Patch files in the host's JSON patch format (.maxpat, .maxhelp): reading the subset dphost
// runs, and making its boxes and lines into a graph.
#pragma once

#include <string>
#include <vector>

#include "failure.h"
#include "runtime.h"
#include "terminal.h"

namespace dphost::cli {

struct PatchBox {
  std::string id;
  std::string maxclass;
  std::string text;
  std::string varname;  // empty when the box has none
  bool subpatcher = false;
};

struct PatchLine {
  std::string source;
  int outlet = 0;
  std::string destination;
  int inlet = 0;
};

struct Patch {
  std::string file;
  std::vector<PatchBox> boxes;  // in file order
  std::vector<PatchLine> lines;
};

// Reads and checks a patch file: JSON, a top-level "patcher", boxes with ids, lines of
// [box id, number] pairs. Refuses nothing for its classes yet; load_patch does.
bool read_patch(const std::string& file, Patch* patch, Failure* failure);
// The same checks on a patch's text; `file` only names it in failures.
bool parse_patch(const std::string& file, const std::string& content, Patch* patch,
                 Failure* failure);

// A box of a patch and what it became: null for the boxes dphost skips (comments, panels).
struct LoadedBox {
  const PatchBox* box;
  Instance* instance;
};

// The patch's boxes created in the graph and its lines connected, in file order. Every failure
// names the file, the box id and its text.
bool load_patch(const Patch& patch, Graph& graph, Terminal& terminal,
                std::vector<LoadedBox>* loaded, Failure* failure);

// The box a command line names: by varname first, then by id; null when none.
const LoadedBox* find_box(const std::vector<LoadedBox>& loaded, const std::string& name);

// "box obj-3 "dp.plus~ 1"", for messages.
std::string describe_box(const PatchBox& box);

}  // namespace dphost::cli
