/*
 * Interns names: equal texts get the same t_symbol pointer, so symbols can be compared by address.
 */
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "host.h"

namespace {
struct SymbolTable {
  std::mutex lock;
  std::unordered_map<std::string, std::unique_ptr<t_symbol>> symbols;
  std::unordered_map<t_symbol*, std::unique_ptr<std::string>> names;
};
SymbolTable& table() {
  static SymbolTable* kept = new SymbolTable;  // symbols live as long as the process
  return *kept;
}
}  // namespace

t_symbol* gensym(const char* text) {
  // Null shares the symbol of the empty text.
  if (!text) text = "";
  auto& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.symbols.find(text);
  if (it != t.symbols.end()) return it->second.get();
  auto symbol = std::make_unique<t_symbol>();
  auto name = std::make_unique<std::string>(text);
  // The string sits behind its own pointer, so moving that pointer into names below leaves s_name
  // valid.
  symbol->s_name = name->c_str();
  symbol->s_thing = nullptr;
  t_symbol* result = symbol.get();
  t.names.emplace(result, std::move(name));
  t.symbols.emplace(text, std::move(symbol));
  return result;
}
