/*
 * Collects what an object can tell about itself by loading its class and creating one instance in
 * a graph that lasts only for the call. Argument kinds and messages are read from the class,
 * inlets and outlets from the instance. Everything is copied into strings and numbers, so the
 * facts stay usable once the graph is gone.
 */
#include "facts.h"

#include <algorithm>

#include "classes.h"
#include "runtime.h"

namespace dp::refpages {
namespace {

// A trailing "?" marks an argument that may be left out; a kind not listed here becomes a bare
// "?".
std::string kind_name(int16_t kind) {
  switch (kind) {
    case A_LONG:
      return "int";
    case A_FLOAT:
      return "float";
    case A_SYM:
      return "symbol";
    case A_DEFLONG:
      return "int?";
    case A_DEFFLOAT:
      return "float?";
    case A_DEFSYM:
      return "symbol?";
    case A_GIMME:
      return "list?";
    default:
      return "?";
  }
}

std::vector<std::string> kind_names(const std::vector<int16_t>& kinds) {
  std::vector<std::string> names;
  for (int16_t kind : kinds) names.push_back(kind_name(kind));
  return names;
}

// Arguments for every kind up to the last required one; an object that takes any atoms but
// refuses none is asked with a name.
std::vector<t_atom> placeholders(const std::vector<int16_t>& kinds) {
  // The count runs to the last required kind, so optional ones before it are filled too:
  // A_DEFLONG, A_LONG, A_DEFFLOAT gives 2 atoms, both 0.
  size_t needed = 0;
  for (size_t k = 0; k < kinds.size(); ++k)
    if (kinds[k] == A_LONG || kinds[k] == A_FLOAT || kinds[k] == A_SYM) needed = k + 1;
  std::vector<t_atom> atoms;
  for (size_t k = 0; k < needed; ++k)
    atoms.push_back(kinds[k] == A_SYM ? standin::make_symbol("name") : standin::make_int(0));
  return atoms;
}

// Keeps one message per selector, in order of first registration. A repeated selector keeps its
// first arguments and can only gain an inlet; a negative inlet adds none.
void add_message(ObjectFacts* facts, const std::string& selector,
                 std::vector<std::string> arguments, int inlet) {
  auto found = std::find_if(facts->messages.begin(), facts->messages.end(),
                            [&](const Message& m) { return m.selector == selector; });
  if (found == facts->messages.end()) {
    facts->messages.push_back({selector, std::move(arguments), {}});
    // push_back may move the elements, so the iterator is taken afresh.
    found = facts->messages.end() - 1;
  }
  if (inlet >= 0) found->inlets.push_back(inlet);
}

}  // namespace

// Appends to the lists in facts, so pass a fresh one; on failure it is left untouched.
bool object_facts(const std::string& name, ObjectFacts* facts, std::string* why) {
  const t_class* cls = standin::find_class(name, why);
  if (!cls) return false;
  standin::Graph graph;
  std::vector<t_atom> arguments = placeholders(cls->new_kinds);
  standin::Instance* instance = graph.create(name, arguments);
  if (!instance) {
    *why = name + ": cannot be created to be asked";
    return false;
  }
  facts->name = name;
  facts->creation = kind_names(cls->new_kinds);
  for (int k = 0; k < instance->inlet_count(); ++k)
    facts->inlets.push_back(
        {k, k < instance->signal_inlet_count(), instance->assist(ASSIST_INLET, k).value_or("")});
  for (int k = 0; k < instance->outlet_count(); ++k)
    facts->outlets.push_back(
        {k, instance->outlet_is_signal(k), instance->assist(ASSIST_OUTLET, k).value_or("")});

  // The host's own calls (dsp, assist, dblclick ...) take A_CANT arguments: no patch sends them.
  const int number_inlet = instance->number_inlet_n > 0 ? instance->number_inlet_position() : -1;
  for (const std::string& entry : cls->registrations) {
    if (entry == "setup" || entry == "z_add_signalmethod") continue;
    if (entry == "int" || entry == "float") {
      add_message(facts, entry, {entry}, -1);
    } else if (entry == "bang") {
      add_message(facts, entry, {}, -1);
    } else if (entry.starts_with("int ") || entry.starts_with("float ")) {
      // "int 1" becomes selector "int" with argument "int", sharing one message with a plain "int"
      // entry.
      const std::string selector = entry.substr(0, entry.find(' '));
      add_message(facts, selector, {selector}, number_inlet);
    } else if (const t_class::Handler* h = cls->find(gensym(entry.c_str()))) {
      if (!h->kinds.empty() && h->kinds[0] == A_CANT) continue;
      add_message(facts, entry, kind_names(h->kinds), -1);
    }
  }
  return true;
}

}  // namespace dp::refpages
