// Making a patch's description (patch_reader.h) into a graph: its boxes created and its lines
// connected, with subpatchers flattened into it.
#pragma once

#include <string>
#include <vector>

#include "failure.h"
#include "patch_reader.h"
#include "runtime.h"
#include "terminal.h"

namespace standin::cli {

// A box of a patch and what it became: null for the boxes that make nothing of their own
// (comments, panels, subpatchers and their inlets and outlets).
struct LoadedBox {
  const PatchBox* box;
  Instance* instance;
};

// The patch's boxes created in the graph, every subpatcher's boxes included, and its lines
// connected, each subpatcher's inlets and outlets made into connections through it. `loaded`
// is in the patch's load order (each subpatcher's boxes before those of the patcher holding
// it, each patcher's in file order). A box of a class dphost does not have fails the load with
// one line listing every such box; any other failure names the file, the box id and its text.
bool load_patch(const Patch& patch, Graph& graph, Terminal& terminal,
                std::vector<LoadedBox>* loaded, Failure* failure);

// The box a command line names: a box's varname or id, after the names (varname or id) of the
// subpatchers it lies in, each followed by "/" ("synth/osc"); null when none.
const LoadedBox* find_box(const std::vector<LoadedBox>& loaded, const std::string& name);

}  // namespace standin::cli
