// Where a file a patch names is looked for: beside the patch, then in the search folders, as
// the real host looks; the current folder comes first only when no patch is loaded (a test
// or a program making boxes itself), so that a patch renders the same whatever folder it is
// run from.
#include <filesystem>

#include "runtime.h"

namespace standin {
namespace {

std::string& folder_of_patch() {
  static auto* folder = new std::string;
  return *folder;
}

}  // namespace

void set_patch_folder(const std::string& folder) { folder_of_patch() = folder; }

const std::string& patch_folder() { return folder_of_patch(); }

std::string find_file(const std::string& file) {
  namespace fs = std::filesystem;
  const fs::path given(file);
  std::error_code ec;
  if (file.empty() || given.is_absolute()) return file;
  std::vector<fs::path> folders;
  if (!patch_folder().empty()) folders.emplace_back(patch_folder());
  if (patch_folder().empty() && fs::exists(given, ec)) return file;
  for (const std::string& folder : search_paths()) folders.emplace_back(folder);
  for (const fs::path& folder : folders) {
    const fs::path candidate = folder / given;
    if (fs::exists(candidate, ec)) return candidate.string();
  }
  return file;  // not found: the reader names the file as given (or finds it here)
}

}  // namespace standin
