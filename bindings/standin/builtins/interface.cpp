// The user-interface boxes that hold or relay a value: flonum and number (number boxes),
// toggle and button. Their outlets send what a user's click or typing would, when a message
// arrives instead.
//
// flonum and number: a number stores it (a number box truncates it to an int) and sends it;
// bang sends the stored value; "set" stores without sending. "@minimum" and "@maximum" (from
// the box's range) clamp what is stored; "@initial" is the value the box holds at load, sent
// when the patch has loaded ("loadbang"). The right outlet, a bang when a user ends typing,
// never sends here.
// toggle: a number stores 1 for nonzero and 0 for 0, and sends it; bang flips it and sends;
// "set" stores without sending; "@initial" as for the number boxes.
// button: anything it gets sends bang.
// A message that comes back to such a box through a loop while it is sending is dropped.
#include <algorithm>
#include <cmath>
#include <string>

#include "hires.h"
#include "box_output.h"
#include "skeleton.h"

namespace {

struct Box {
  t_object header;
  t_outlet* outlet;
  double value;
  double initial;
  double minimum, maximum;  // -inf and inf for none
  int32_t has_initial;
  int32_t kind;  // one of the enum below
  int32_t sending;
};

enum Kind : int32_t { flonum, number, toggle, button };

t_class* flonum_class;
t_class* number_class;
t_class* toggle_class;
t_class* button_class;

const char* name_of(int32_t kind) {
  static const char* const names[] = {"flonum", "number", "toggle", "button"};
  return names[kind];
}

Kind kind_of(const t_class* cls) {
  if (cls == flonum_class) return flonum;
  if (cls == number_class) return number;
  if (cls == toggle_class) return toggle;
  return button;
}

void* box_new(t_symbol*, long argc, t_atom* argv) {
  t_class* cls = standin::class_being_created();
  const Kind kind = kind_of(cls);
  double initial = 0, minimum = -INFINITY, maximum = INFINITY;
  bool has_initial = false;
  for (long k = 0; k < argc; k += 2) {
    const std::string word = argv[k].a_type == A_SYM ? argv[k].a_w.w_sym->s_name : "";
    const bool takes = word == "@initial" || ((word == "@minimum" || word == "@maximum") &&
                                              (kind == flonum || kind == number));
    if (!takes || kind == button || k + 1 >= argc || !standin::is_number(argv[k + 1])) {
      error("%s: %s refused: the arguments are @initial%s, each with a number", name_of(kind),
            standin::atom_text(argv[k]).c_str(),
            kind == flonum || kind == number ? ", @minimum and @maximum" : "");
      return nullptr;
    }
    const double value = atom_getfloatarg(0, 1, &argv[k + 1]);
    if (word == "@initial") {
      initial = value;
      has_initial = true;
    } else if (word == "@minimum") {
      minimum = value;
    } else {
      maximum = value;
    }
  }
  auto* x = static_cast<Box*>(newobject(cls));
  if (!x) return nullptr;
  if (kind == flonum || kind == number) outlet_new(x, "bang");
  x->outlet = outlet_new(x, nullptr);
  x->kind = kind;
  x->minimum = minimum;
  x->maximum = maximum;
  x->initial = initial;
  x->has_initial = has_initial;
  return x;
}

// What a number becomes when the box stores it.
double stored(const Box* x, double value) {
  switch (x->kind) {
    case toggle:
      return value != 0 ? 1 : 0;
    case number:
      value = dp::truncate_int32(value);
      break;
    default:
      value = static_cast<float>(value);  // a float atom is what the box can send
      break;
  }
  if (value < x->minimum) value = x->minimum;
  if (value > x->maximum) value = x->maximum;
  return value;
}

void box_send(Box* x) {
  standin::send_unless_looping(&x->sending, name_of(x->kind), [&] {
    if (x->kind == button)
      outlet_bang(x->outlet);
    else if (x->kind == flonum)
      standin::outlet_float(x->outlet, x->value);
    else
      standin::outlet_int(x->outlet, dp::truncate_int32(x->value));
  });
}

void box_float(Box* x, double value) {
  if (x->kind != button) x->value = stored(x, value);
  box_send(x);
}

void box_bang(Box* x) {
  if (x->kind == toggle) x->value = x->value != 0 ? 0 : 1;
  box_send(x);
}

void box_set(Box* x, double value) {
  if (x->kind != button) x->value = stored(x, value);
}

void box_loadbang(Box* x) {
  if (x->has_initial) box_float(x, x->initial);
}

void button_anything(Box* x, t_symbol*, long, t_atom*) { box_send(x); }

void box_assist(Box* x, void*, int32_t which, int32_t index, char* text) {
  static const char* const number_inlets[] = {"A number to store and send; bang sends it"};
  static const char* const number_outlets[] = {"The number", "bang when typing ends (never here)"};
  static const char* const toggle_inlets[] = {"A number sets 0 or 1 and sends it; bang flips"};
  static const char* const toggle_outlets[] = {"0 or 1"};
  static const char* const button_inlets[] = {"Anything sends bang"};
  static const char* const button_outlets[] = {"bang"};
  if (x->kind == toggle)
    dp::assist_from_tables(which, index, text, toggle_inlets, toggle_outlets);
  else if (x->kind == button)
    dp::assist_from_tables(which, index, text, button_inlets, button_outlets);
  else
    dp::assist_from_tables(which, index, text, number_inlets, number_outlets);
}

void box_setup(t_class** cls, Kind kind) {
  setup(cls, reinterpret_cast<method>(box_new), nullptr, sizeof(Box), nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(box_bang));
  addfloat(reinterpret_cast<method>(box_float));
  if (kind == button) {
    addmess(reinterpret_cast<method>(button_anything), "list", A_GIMME, 0);
    addmess(reinterpret_cast<method>(button_anything), "anything", A_GIMME, 0);
  } else {
    addmess(reinterpret_cast<method>(box_set), "set", A_FLOAT, 0);
    addmess(reinterpret_cast<method>(box_loadbang), "loadbang", A_NOTHING);
  }
  addmess(reinterpret_cast<method>(box_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered =
    (standin::register_host_class("flonum", [] { box_setup(&flonum_class, flonum); }),
     standin::register_host_class("number", [] { box_setup(&number_class, number); }),
     standin::register_host_class("toggle", [] { box_setup(&toggle_class, toggle); }),
     standin::register_host_class("button", [] { box_setup(&button_class, button); }), true);
