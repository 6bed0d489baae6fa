// Symbols are the plug-in's own: Max's t_symbol binds a name to Max's objects, which the host
// header's s_thing must not touch; here s_thing holds a buffer~'s view (buffers.cpp). Interned
// once, never freed; gensym runs on Max's message side only.
#include <memory>
#include <string>
#include <unordered_map>

#include "adapter.h"

namespace {

struct Entry {
  std::string name;
  t_symbol symbol;
};

std::unordered_map<std::string, std::unique_ptr<Entry>>& table() {
  static std::unordered_map<std::string, std::unique_ptr<Entry>> made;
  return made;
}

}  // namespace

t_symbol* find_symbol(const char* text) {
  auto found = table().find(text);
  return found == table().end() ? nullptr : &found->second->symbol;
}

t_symbol* gensym(const char* text) {
  auto& table = ::table();
  const std::string key = text ? text : "";
  auto found = table.find(key);
  if (found != table.end()) return &found->second->symbol;
  auto entry = std::make_unique<Entry>();
  entry->name = key;
  entry->symbol.s_name = entry->name.c_str();
  entry->symbol.s_thing = nullptr;
  t_symbol* made = &entry->symbol;
  table.emplace(key, std::move(entry));
  return made;
}
