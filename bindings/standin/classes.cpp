// Classes: what a plug-in's main registers, the search path, and loading plug-ins.
#include "classes.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <map>
#include <memory>

#include "runtime.h"

namespace fs = std::filesystem;

namespace standin {
namespace {

struct Registry {
  std::map<std::string, std::unique_ptr<t_class>> classes;  // by object name
  std::map<std::string, std::function<void()>> host_classes;
  std::vector<std::string> paths;
  bool default_path_added = false;
  std::string registering;        // name of the class whose main is running
  t_class* registered = nullptr;  // what that main's setup made
};

Registry& registry() {
  static Registry* kept = new Registry;  // classes live as long as the process
  return *kept;
}

// The class that add* calls apply to; they are ignored (with a console line) outside a main.
t_class* registering_class(const char* operation) {
  t_class* c = registry().registered;
  if (!c) error("%s: called before setup; ignored", operation);
  return c;
}

// The folder holding this library: the build's own folder, where the plug-ins are built too.
std::string library_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&library_folder), &info) && info.dli_fname)
    return fs::absolute(info.dli_fname).parent_path().string();
  return fs::current_path().string();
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
  begin_registration(name);
  reinterpret_cast<int (*)()>(entry)();
  t_class* c = end_registration();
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

void begin_registration(const std::string& name) {
  registry().registering = name;
  registry().registered = nullptr;
}

t_class* end_registration() {
  Registry& r = registry();
  t_class* c = r.registered;
  r.registered = nullptr;
  r.registering.clear();
  return c;
}

t_class* find_class(const std::string& name, std::string* why) {
  Registry& r = registry();
  auto found = r.classes.find(name);
  if (found != r.classes.end()) return found->second.get();
  auto host = r.host_classes.find(name);
  if (host != r.host_classes.end()) {
    begin_registration(name);
    host->second();
    t_class* c = end_registration();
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

using standin::registry;

void setup(t_class** class_variable, method new_method, method free_method, int32_t record_size,
           method /*menu_function*/, int kind, ...) {
  auto& r = registry();
  if (r.registering.empty()) {
    error("setup: called outside a plug-in's main; ignored");
    return;
  }
  if (r.classes.count(r.registering)) {
    error("%s: setup called twice; the first class stays", r.registering.c_str());
    if (class_variable) *class_variable = r.classes[r.registering].get();
    return;
  }
  auto c = std::make_unique<t_class>();
  c->name = r.registering;
  c->name_symbol = gensym(c->name.c_str());
  c->new_method = new_method;
  c->free_method = free_method;
  c->record_size = record_size;
  va_list args;
  va_start(args, kind);
  c->new_kinds = dp::handlers::read_kinds(kind, args);
  va_end(args);
  c->registrations.push_back("setup");
  r.registered = c.get();
  if (class_variable) *class_variable = c.get();
  r.classes[r.registering] = std::move(c);
}

void addmess(method handler, const char* selector, int kind, ...) {
  t_class* c = standin::registering_class("addmess");
  if (!c || !selector) return;
  t_class::Handler h;
  h.function = handler;
  va_list args;
  va_start(args, kind);
  h.kinds = dp::handlers::read_kinds(kind, args);
  va_end(args);
  c->messages[gensym(selector)] = std::move(h);
  c->registrations.push_back(selector);
}

void addint(method handler) {
  if (t_class* c = standin::registering_class("addint")) {
    c->int_handler = handler;
    c->registrations.push_back("int");
  }
}
void addfloat(method handler) {
  if (t_class* c = standin::registering_class("addfloat")) {
    c->float_handler = handler;
    c->registrations.push_back("float");
  }
}
void addbang(method handler) {
  if (t_class* c = standin::registering_class("addbang")) {
    c->bang_handler = handler;
    c->registrations.push_back("bang");
  }
}
void addinx(method handler, int16_t n) {
  if (t_class* c = standin::registering_class("addinx")) {
    c->int_inlet_handlers[n] = handler;
    c->registrations.push_back("int " + std::to_string(n));
  }
}
void addftx(method handler, int16_t n) {
  if (t_class* c = standin::registering_class("addftx")) {
    c->float_inlet_handlers[n] = handler;
    c->registrations.push_back("float " + std::to_string(n));
  }
}
void z_add_signalmethod() {
  if (t_class* c = standin::registering_class("z_add_signalmethod")) {
    c->signal_class = true;
    c->registrations.push_back("z_add_signalmethod");
  }
}
