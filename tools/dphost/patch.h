// Patch files in the host's JSON patch format (.maxpat, .maxhelp): reading the subset dphost
// runs (patch_reader.h), and making its boxes and lines into a graph, with subpatchers flattened
// into it (patch_loader.h).
#pragma once

#include "patch_loader.h"
#include "patch_reader.h"
