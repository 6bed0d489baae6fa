// Classes: what a plug-in's main registers, the search path, and loading plug-ins.
#include "classes.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "object.h"
#include "runtime.h"

namespace fs = std::filesystem;

namespace standin {
namespace {

struct Registry {
  std::map<std::string, std::unique_ptr<t_class>> classes;  // by object name
  std::map<std::string, std::function<void()>> host_classes;
  std::vector<std::string> paths;
  bool default_path_added = false;
};

Registry& registry() {
  static Registry* kept = new Registry;  // classes live as long as the process
  return *kept;
}

// The folder holding this library: the build's own folder, where the plug-ins are built too.
std::string library_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&library_folder), &info) && info.dli_fname)
    return fs::absolute(info.dli_fname).parent_path().string();
  return fs::current_path().string();
}

// Runs a class's main (a plug-in's, or a host class's) and keeps what it registered.
template <typename Main>
t_class* keep_class(const std::string& name, Main main) {
  dp::core::begin_registration(name);
  main();
  std::unique_ptr<t_class> made = dp::core::end_registration();
  if (!made) return nullptr;
  t_class* c = made.get();
  registry().classes[name] = std::move(made);
  return c;
}

// A class is looked up by its name in the search folders, never by a path: a name that could
// lead out of them is no class name.
bool is_plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

t_class* load_plugin(const std::string& name, std::string* why) {
  if (!is_plain_name(name)) {
    *why = name + ": a class is named by its name alone, looked up on the search path; a name " +
           "with a path (\"/\", \"\\\" or \"..\") is refused";
    return nullptr;
  }
  fs::path file;
  for (const std::string& folder : search_paths()) {
    fs::path candidate = fs::path(folder) / (name + plugin_extension);
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) {
      file = candidate;
      break;
    }
  }
  if (file.empty()) {
    *why = name + ": no plug-in " + name + plugin_extension + " on the search path";
    return nullptr;
  }
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    *why = file.string() + ": cannot be loaded: " + (reason ? reason : "unknown reason");
    return nullptr;
  }
  // dlsym also searches the plug-in's dependencies; only a main of the file itself counts.
  void* entry = dlsym(handle, "main");
  Dl_info info{};
  if (!entry || !dladdr(entry, &info) || !info.dli_fname ||
      fs::weakly_canonical(info.dli_fname) != fs::weakly_canonical(file)) {
    *why = file.string() + ": exports no main";
    return nullptr;  // the handle stays open: unloading code that may have run is unsafe
  }
  t_class* c = keep_class(name, [&] { reinterpret_cast<int (*)()>(entry)(); });
  if (!c) *why = file.string() + ": main registered no class";
  return c;
}

}  // namespace

void add_search_path(const std::string& folder) { registry().paths.push_back(folder); }

const std::vector<std::string>& search_paths() {
  Registry& r = registry();
  if (!r.default_path_added) {
    r.default_path_added = true;
    r.paths.push_back(library_folder());
  }
  return r.paths;
}

void register_host_class(const std::string& name, std::function<void()> main) {
  registry().host_classes[name] = std::move(main);
}

std::vector<std::string> host_class_names() {
  std::vector<std::string> names;
  for (const auto& [name, main] : registry().host_classes) names.push_back(name);
  return names;  // a std::map keeps them sorted
}

t_class* find_class(const std::string& name, std::string* why) {
  Registry& r = registry();
  auto found = r.classes.find(name);
  if (found != r.classes.end()) return found->second.get();
  auto host = r.host_classes.find(name);
  if (host != r.host_classes.end()) {
    t_class* c = keep_class(name, host->second);
    if (!c) *why = name + ": host class registered nothing";
    return c;
  }
  return load_plugin(name, why);
}

std::vector<std::string> list_plugins() {
  std::vector<std::string> names;
  for (const std::string& folder : search_paths()) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (entry.path().extension() == plugin_extension)
        names.push_back(entry.path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace standin
