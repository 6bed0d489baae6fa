/*
 * Answers what an object offers by making one and asking it, and prints which objects can be made.
 * The name is looked up as a class, missing arguments are filled in, and the object is created in
 * a graph of its own with its console output captured. Inlets, outlets and help texts then come
 * from the living instance, while the messages come from the class's registrations. Listing
 * creates nothing: it merges the plug-in names with the host's own classes.
 */
#include "describe.h"

#include <algorithm>
#include <cstdio>

#include "classes.h"
#include "runtime.h"

namespace standin::cli {
namespace {

// Square brackets mark the kinds an object can do without.
const char* kind_text(int16_t kind) {
  switch (kind) {
    case A_LONG:
      return "int";
    case A_FLOAT:
      return "float";
    case A_SYM:
      return "symbol";
    case A_DEFLONG:
      return "[int]";
    case A_DEFFLOAT:
      return "[float]";
    case A_DEFSYM:
      return "[symbol]";
    case A_GIMME:
      return "[anything...]";
    default:
      return "?";
  }
}

std::string kinds_text(const std::vector<int16_t>& kinds) {
  std::string text;
  for (int16_t kind : kinds) text += std::string(" ") + kind_text(kind);
  return text;
}

// Arguments for the kinds a new method requires: every position up to the last required one.
std::vector<t_atom> placeholders(const std::vector<int16_t>& kinds) {
  // Optional kinds before a required one need a value too, since arguments go by position: an
  // optional int, a symbol and an optional float give 0 and "name", and the trailing float is left
  // out. A lone A_GIMME gives no atoms.
  size_t needed = 0;
  for (size_t k = 0; k < kinds.size(); ++k)
    if (kinds[k] == A_LONG || kinds[k] == A_FLOAT || kinds[k] == A_SYM) needed = k + 1;
  std::vector<t_atom> atoms;
  for (size_t k = 0; k < needed; ++k) {
    const int16_t kind = kinds[k];
    atoms.push_back(kind == A_SYM || kind == A_DEFSYM ? make_symbol("name") : make_int(0));
  }
  return atoms;
}

void print_help_texts(Instance& instance, int which, int count) {
  std::printf("%s:\n", which == ASSIST_INLET ? "inlets" : "outlets");
  if (count == 0) std::printf("  (none)\n");
  for (int k = 0; k < count; ++k) {
    // An object may give no text for an inlet or outlet; the line is still printed so that the
    // numbering has no gaps.
    const std::optional<std::string> text = instance.assist(which, k);
    if (text)
      std::printf("  %d  %s\n", k, text->c_str());
    else
      std::printf("  %d  (no help text)\n", k);
  }
}

}  // namespace

bool describe_object(const std::string& text, Terminal& terminal, Failure* failure) {
  std::vector<t_atom> arguments = parse_atoms(text);
  // A text that is empty or starts with a number names no object, and w_sym may be read only when
  // the first atom is a symbol.
  if (arguments.empty() || arguments[0].a_type != A_SYM) {
    *failure = usage_failure("info \"" + text + "\": give an object name, e.g. dp.plus~");
    return false;
  }
  const std::string name = arguments[0].a_w.w_sym->s_name;
  arguments.erase(arguments.begin());
  std::string why;
  const t_class* cls = find_class(name, &why);
  if (!cls) {
    *failure = unusable(why);
    return false;
  }
  bool placeholder = false;
  if (arguments.empty()) {
    arguments = placeholders(cls->new_kinds);
    // Stays false when the class requires nothing, so the page does not speak of placeholders that
    // are not there.
    placeholder = !arguments.empty();
  }

  Graph graph;
  terminal.begin_capture();  // what the object says while it is made for this page is noise
  Instance* instance = graph.create(name, arguments);
  // These lines are kept for the failure message; what a second attempt says is discarded, so the
  // reason given is that of the first.
  std::vector<std::string> lines = terminal.end_capture();
  // A_GIMME alone tells nothing of what is required, so placeholders() had nothing to add and a
  // refusal here earns one more try with a name.
  const bool takes_any = cls->new_kinds.size() == 1 && cls->new_kinds[0] == A_GIMME;
  if (!instance && arguments.empty() && takes_any) {
    // Any atoms are allowed, but the object wants some: most such objects want a name first.
    placeholder = true;
    arguments = {make_symbol("name")};
    terminal.begin_capture();
    instance = graph.create(name, arguments);
    terminal.end_capture();
  }
  if (!instance) {
    *failure = unusable(name + ": cannot be created" +
                        (lines.empty() ? std::string() : ": " + lines.front()));
    return false;
  }

  std::printf("%s%s\n", name.c_str(), cls->signal_class ? " (signal object)" : "");
  const std::string kinds = kinds_text(cls->new_kinds);
  std::printf("creation arguments:%s\n", kinds.empty() ? " none" : kinds.c_str());
  if (!arguments.empty())
    std::printf("shown as created with: %s%s\n", atoms_text(arguments).c_str(),
                placeholder ? " (placeholders)" : "");
  print_help_texts(*instance, ASSIST_INLET, instance->inlet_count());
  print_help_texts(*instance, ASSIST_OUTLET, instance->outlet_count());

  // The messages in the order main registered them; the host's own calls (dsp, assist,
  // dblclick) are left out, as no patch can send them.
  std::printf("messages:\n");
  std::vector<std::string> messages;
  // A question mark stands in when the instance has no numbered inlet to report.
  const std::string number_inlet =
      instance->number_inlet_n > 0 ? std::to_string(instance->number_inlet_position()) : "?";
  for (const std::string& entry : cls->registrations) {
    if (entry == "setup" || entry == "z_add_signalmethod") continue;
    if (entry == "int" || entry == "float" || entry == "bang") {
      messages.push_back(entry);
    } else if (entry.starts_with("int ") || entry.starts_with("float ")) {
      // Entries such as "int " with more after it concern a number arriving at a further inlet, so
      // just the word before the space is shown, with the inlet the instance gives.
      messages.push_back(entry.substr(0, entry.find(' ')) + " (at inlet " + number_inlet + ")");
    } else if (const t_class::Handler* h = cls->find(gensym(entry.c_str()))) {
      // A_CANT as the first kind marks a method that patches cannot call.
      if (!h->kinds.empty() && h->kinds[0] == A_CANT) continue;
      messages.push_back(entry == "anything" ? "anything (every other message)"
                                             : entry + kinds_text(h->kinds));
    }
  }
  if (messages.empty()) std::printf("  (none)\n");
  for (const std::string& m : messages) std::printf("  %s\n", m.c_str());
  return true;
}

bool list_objects(Terminal& terminal, Failure*) {
  const std::vector<std::string> names = list_plugins();
  // One sorted list, the host's classes marked as such.
  std::vector<std::string> lines = names;
  for (const std::string& name : host_class_names()) lines.push_back(name + " (host class)");
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  // Tests the plug-ins alone, since the host classes would keep the merged list from being empty.
  // Finding none is reported but still counts as success.
  if (names.empty()) {
    std::string folders;
    for (const std::string& folder : search_paths())
      folders += (folders.empty() ? "" : ", ") + folder;
    terminal.print_line("dphost: no plug-ins on the search path (" + folders + ")");
  }
  return true;
}

}  // namespace standin::cli
