// print: writes each message it gets to the console, one line each, as "print: <message>", or
// "<name>: <message>" for "print <name>". Lists show without their selector, as in the real
// host; floats show in the shortest form that reads back to the same float32.
#include <charconv>
#include <string>

#include "../runtime.h"
#include "skeleton.h"

namespace {

struct Print {
  t_object header;
  t_symbol* name;
};

t_class* the_class;

std::string shown(const t_atom& a) {
  if (a.a_type != A_FLOAT) return standin::atom_text(a);
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, a.a_w.w_float);
  return std::string(text, result.ptr);
}

void* print_new(t_symbol*, long argc, t_atom* argv) {
  auto* x = static_cast<Print*>(newobject(the_class));
  if (!x) return nullptr;
  x->name = gensym(argc > 0 ? shown(argv[0]).c_str() : "print");
  return x;
}

void print_anything(Print* x, t_symbol* selector, long argc, t_atom* argv) {
  std::string line = x->name->s_name;
  line += ':';
  const std::string s = selector->s_name;
  const bool bare = s == "list" || ((s == "int" || s == "float") && argc > 0);
  if (!bare) line += ' ' + s;
  for (long k = 0; k < argc; ++k) line += ' ' + shown(argv[k]);
  standin::console_print(line);
}

void print_bang(Print* x) { print_anything(x, gensym("bang"), 0, nullptr); }

void print_float(Print* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  print_anything(x, gensym("float"), 1, &a);
}

void print_int(Print* x, int32_t value) {
  t_atom a = standin::make_int(value);
  print_anything(x, gensym("int"), 1, &a);
}

void print_assist(Print*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"Anything to print on the console"};
  static const char* const outlets[] = {""};
  if (which == ASSIST_INLET) dp::assist_from_tables(which, index, text, inlets, outlets);
}

void print_main() {
  setup(&the_class, reinterpret_cast<method>(print_new), nullptr, sizeof(Print), nullptr, A_GIMME,
        0);
  addint(reinterpret_cast<method>(print_int));
  addfloat(reinterpret_cast<method>(print_float));
  addbang(reinterpret_cast<method>(print_bang));
  addmess(reinterpret_cast<method>(print_anything), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(print_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(print_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered = (standin::register_host_class("print", print_main), true);
