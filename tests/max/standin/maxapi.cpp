// The stand-in MaxAPI.dll: the calls of the real one that the plug-ins import (MaxAPI.def lists
// them), each recorded in the host record, with the behaviour docs/max.md lists and the SDK's
// headers describe. Signatures are the SDK's own declarations.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host_record.h"

using standin_max::Class;
using standin_max::Host;
using standin_max::Kind;
using standin_max::Thing;

Host* dp_standin_host() {
  static Host host;
  return &host;
}

namespace {

Host& host() { return *dp_standin_host(); }
void count(const char* call) { ++host().calls[call]; }

std::vector<short> read_kinds(int first, va_list args) {
  std::vector<short> kinds;
  for (int kind = first; kind != A_NOTHING; kind = va_arg(args, int)) {
    kinds.push_back(static_cast<short>(kind));
    if (kinds.size() > 16) break;
  }
  return kinds;
}

void print(const char* prefix, const char* format, va_list args) {
  char text[2048];
  std::vsnprintf(text, sizeof text, format, args);
  host().console.push_back(std::string(prefix) + text);
  std::fprintf(stderr, "%s%s\n", prefix, text);
}

}  // namespace

extern "C" {

t_class* class_new(C74_CONST char* name, C74_CONST method mnew, C74_CONST method mfree, long size,
                   C74_CONST method, short type, ...) {
  count("class_new");
  auto* c = new Class;
  c->name = name ? name : "";
  c->new_method = mnew;
  c->free_method = mfree;
  c->size = size;
  va_list args;
  va_start(args, type);
  c->new_kinds = read_kinds(type, args);
  va_end(args);
  host().classes.push_back(c);
  return reinterpret_cast<t_class*>(c);
}

t_max_err class_addmethod(t_class* c, C74_CONST method m, C74_CONST char* name, ...) {
  count("class_addmethod");
  va_list args;
  va_start(args, name);
  const int first = va_arg(args, int);
  standin_max::Method entry{m, read_kinds(first, args)};
  va_end(args);
  reinterpret_cast<Class*>(c)->methods[name] = entry;
  return MAX_ERR_NONE;
}

t_max_err class_register(t_symbol* name_space, t_class* c) {
  count("class_register");
  reinterpret_cast<Class*>(c)->name_space = name_space ? name_space->s_name : "";
  return MAX_ERR_NONE;
}

t_symbol* gensym(C74_CONST char* s) {
  count("gensym");
  static std::map<std::string, std::unique_ptr<t_symbol>> table;
  const std::string key = s ? s : "";
  auto& entry = table[key];
  if (!entry) {
    entry = std::make_unique<t_symbol>();
    entry->s_name = strdup(key.c_str());
    entry->s_thing = nullptr;
  }
  return entry.get();
}

// Zeroed memory of the class's size, whose header points at the class (ext_obex.h: the object
// is allocated and its header initialised).
void* object_alloc(t_class* c) {
  count("object_alloc");
  auto* cls = reinterpret_cast<Class*>(c);
  if (!cls || cls->size < static_cast<long>(sizeof(t_object))) return nullptr;
  auto* object = static_cast<t_object*>(std::calloc(1, static_cast<size_t>(cls->size)));
  object->o_messlist = reinterpret_cast<messlist*>(cls);
  Thing& thing = host().things[object];
  thing.kind = cls->name_space == "box" ? Kind::box : Kind::other;
  thing.cls = cls;
  return object;
}

// A box or other object made by object_alloc gets its class's free method, then its memory
// goes; outlets, proxies, clocks and references the stand-in made are forgotten.
t_max_err object_free(void* x) {
  count("object_free");
  auto it = host().things.find(x);
  if (it == host().things.end()) return MAX_ERR_GENERIC;
  Thing thing = it->second;
  if (thing.cls && thing.cls->free_method)
    reinterpret_cast<void (*)(void*)>(thing.cls->free_method)(x);
  host().things.erase(x);
  if (thing.cls) std::free(x);
  return MAX_ERR_NONE;
}

void error(C74_CONST char* fmt, ...) {
  count("error");
  va_list args;
  va_start(args, fmt);
  print("error: ", fmt, args);
  va_end(args);
}

void object_error(t_object* x, C74_CONST char* s, ...) {
  count("object_error");
  auto it = host().things.find(x);
  const std::string prefix =
      (it != host().things.end() && it->second.cls ? it->second.cls->name : "?") + ": ";
  va_list args;
  va_start(args, s);
  print(prefix.c_str(), s, args);
  va_end(args);
}

// Outlets made later lie left of those made before (ext_proto.h: the order of creation places
// them right to left).
void* outlet_new(void* x, C74_CONST char* s) {
  count("outlet_new");
  auto it = host().things.find(x);
  if (it == host().things.end()) return nullptr;
  auto* o = new standin_max::Outlet;
  o->owner = static_cast<t_object*>(x);
  o->signal = s && std::strcmp(s, "signal") == 0;
  it->second.outlets.insert(it->second.outlets.begin(), o);
  host().things[o].kind = Kind::outlet;
  return o;
}

void* outlet_bang(t_outlet* x) {
  count("outlet_bang");
  ++reinterpret_cast<standin_max::Outlet*>(x)->bangs;
  return nullptr;
}

void* proxy_new(void* x, long id, long* stuffloc) {
  count("proxy_new");
  auto it = host().things.find(x);
  if (it == host().things.end()) return nullptr;
  it->second.proxies.push_back(id);
  auto* proxy = new long(id);
  host().things[proxy].kind = Kind::proxy;
  (void)stuffloc;
  return proxy;
}

long proxy_getinlet(t_object* master) {
  count("proxy_getinlet");
  auto it = host().things.find(master);
  return it == host().things.end() ? 0 : it->second.current_inlet;
}

t_clock* clock_new(void* obj, method fn) {
  count("clock_new");
  auto* clock = new char(0);
  Thing& thing = host().things[clock];
  thing.kind = Kind::clock;
  thing.owner = obj;
  thing.function = fn;
  return reinterpret_cast<t_clock*>(clock);
}

void clock_fdelay(t_clock* x, double f) {
  count("clock_fdelay");
  auto it = host().things.find(x);
  if (it != host().things.end()) it->second.due_ms = host().now_ms + (f > 0 ? f : 0);
}

t_ptr sysmem_newptrclear(t_ptr_size size) {
  count("sysmem_newptrclear");
  return static_cast<t_ptr>(std::calloc(1, static_cast<size_t>(size)));
}

void sysmem_freeptr(void* ptr) {
  count("sysmem_freeptr");
  std::free(ptr);
}

}  // extern "C"
