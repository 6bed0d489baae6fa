// The interface boxes that hold a value a user sets (slider, umenu, textbutton, attrui): nobody
// clicks or drags them here, so they send only what a message makes them send. Each holds the
// value the patch saved ("@initial", from the box's initial parameter value) and sends it on
// loadbang; a number stores it and sends it; bang sends it again; "set" stores without sending.
//
// slider: an int from @min (default 0) to @min + @size - 1 (default size 128), clamped; with
//   "@floatoutput 1" a float from @min to @min + @size. "min N" and "size N" change the range.
// umenu: the index of an item (from 0, clamped to the items), sent out of the left outlet after
//   the item's text out of the middle one; "@items a , b c , d" are its items, "append ...",
//   "insert N ...", "delete N" and "clear" change them, "symbol NAME" chooses the item NAME.
//   The right outlet never sends.
// textbutton: 0 or 1 out of the left outlet; bang is a click: it sends bang out of the right
//   outlet and then, with "@mode 1" (a toggle), flips the value and sends it. The middle outlet
//   (the mouse) never sends; "text ..." and the other looks are taken and ignored.
// attrui: sends "ATTRIBUTE value ..." (its "@attr", default "attr") for each value it gets;
//   "attr NAME" changes the attribute.
// A message that comes back to such a box through a loop while it is sending is dropped.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "box_output.h"
#include "hires.h"
#include "skeleton.h"

namespace {

enum Kind : int32_t { slider, umenu, textbutton, attrui };
const char* const names[] = {"slider", "umenu", "textbutton", "attrui"};

struct Held {
  std::vector<t_atom> value;               // what it holds (one number, or attrui's values)
  std::vector<t_atom> initial;             // empty for none
  std::vector<std::vector<t_atom>> items;  // umenu
  t_symbol* attribute = nullptr;           // attrui
};

struct Box {
  t_object header;
  std::vector<t_outlet*>* outlets;  // left to right
  Held* held;
  double minimum, size;
  int32_t floats;  // slider @floatoutput
  int32_t toggle;  // textbutton @mode 1
  int32_t kind;
  int32_t sending;
};

t_class* classes[4];

Kind kind_of(const t_class* cls) {
  int32_t k = 0;
  while (k < 3 && classes[k] != cls) ++k;
  return static_cast<Kind>(k);
}

// The items of a umenu: atoms split at each comma.
std::vector<std::vector<t_atom>> split_items(long argc, const t_atom* argv) {
  std::vector<std::vector<t_atom>> items(1);
  for (long k = 0; k < argc; ++k) {
    if (argv[k].a_type == A_SYM && std::string(argv[k].a_w.w_sym->s_name) == ",")
      items.emplace_back();
    else
      items.back().push_back(argv[k]);
  }
  std::erase_if(items, [](const auto& item) { return item.empty(); });
  return items;
}

bool is_attribute(const t_atom& a) { return a.a_type == A_SYM && a.a_w.w_sym->s_name[0] == '@'; }

void* box_new(t_symbol*, long argc, t_atom* argv) {
  t_class* cls = standin::class_being_created();
  const Kind kind = kind_of(cls);
  auto held = std::make_unique<Held>();
  double minimum = 0, size = 128;
  int32_t floats = 0, toggle = 0;
  held->attribute = gensym("attr");
  for (long k = 0; k < argc;) {
    const std::string word = argv[k].a_type == A_SYM ? argv[k].a_w.w_sym->s_name : "";
    long end = k + 1;
    while (end < argc && !is_attribute(argv[end])) ++end;
    const std::vector<t_atom> values(argv + k + 1, argv + end);
    const bool one_number = values.size() == 1 && standin::is_number(values[0]);
    const double number = one_number ? atom_getfloatarg(0, 1, values.data()) : 0;
    if (!word.starts_with("@")) {
      error("%s: %s refused: the arguments are attributes, @initial first", names[kind],
            standin::atom_text(argv[k]).c_str());
      return nullptr;
    }
    if (word == "@initial" && !values.empty())
      held->initial = values;
    else if (kind == slider && (word == "@min" || word == "@minimum") && one_number)
      minimum = number;
    else if (kind == slider && word == "@size" && one_number)
      size = std::max(1.0, number);
    else if (kind == slider && word == "@floatoutput" && one_number)
      floats = number != 0;
    else if (kind == umenu && word == "@items")
      held->items = split_items(static_cast<long>(values.size()), values.data());
    else if (kind == textbutton && word == "@mode" && one_number)
      toggle = number != 0;
    else if (kind == attrui && word == "@attr" && values.size() == 1 && values[0].a_type == A_SYM)
      held->attribute = values[0].a_w.w_sym;
    // Any other attribute is the looks of the box (@text, @fontsize, ...): nothing offline.
    k = end;
  }
  auto* x = static_cast<Box*>(newobject(cls));
  if (!x) return nullptr;
  const int outlets = kind == umenu || kind == textbutton ? 3 : 1;
  x->outlets = new std::vector<t_outlet*>(static_cast<size_t>(outlets));
  for (int k = outlets; k-- > 0;) (*x->outlets)[static_cast<size_t>(k)] = outlet_new(x, nullptr);
  x->kind = kind;
  x->minimum = minimum;
  x->size = size;
  x->floats = floats;
  x->toggle = toggle;
  if (kind != attrui)
    held->value = {standin::make_int(kind == slider ? dp::truncate_int32(minimum) : 0)};
  x->held = held.release();
  return x;
}

void box_free(Box* x) {
  delete x->held;
  delete x->outlets;
}

t_outlet* outlet_at(Box* x, size_t k) { return (*x->outlets)[k]; }

// What a number becomes when the box holds it.
t_atom stored(const Box* x, double v) {
  switch (x->kind) {
    case slider:
      if (x->floats)
        return standin::make_float(
            static_cast<float>(std::clamp(v, x->minimum, x->minimum + x->size)));
      return standin::make_int(
          dp::truncate_int32(std::clamp(v, x->minimum, x->minimum + x->size - 1)));
    case umenu: {
      const auto last = static_cast<int32_t>(x->held->items.size()) - 1;
      return standin::make_int(std::clamp(dp::truncate_int32(v), 0, std::max(0, last)));
    }
    default:
      return standin::make_int(v != 0 ? 1 : 0);
  }
}

void box_send(Box* x) {
  standin::send_unless_looping(&x->sending, names[x->kind], [&] {
    Held& h = *x->held;
    const std::vector<t_atom> value = h.value;
    if (x->kind == attrui) {
      if (!value.empty())
        standin::outlet_anything(outlet_at(x, 0), h.attribute, static_cast<long>(value.size()),
                                 value.data());
      return;
    }
    if (x->kind == umenu) {
      const int32_t index = value[0].a_w.w_long;
      if (index >= 0 && index < static_cast<int32_t>(h.items.size()))
        standin::outlet_atoms(outlet_at(x, 1), h.items[static_cast<size_t>(index)]);
    }
    standin::outlet_atoms(outlet_at(x, 0), value);
  });
}

void hold(Box* x, long argc, const t_atom* argv) {
  if (x->kind == attrui) {
    x->held->value.assign(argv, argv + argc);
  } else if (argc >= 1 && standin::is_number(argv[0])) {
    x->held->value = {stored(x, atom_getfloatarg(0, argc, argv))};
  } else {
    error("%s: takes a number", names[x->kind]);
  }
}

void box_list(Box* x, t_symbol*, long argc, t_atom* argv) {
  hold(x, argc, argv);
  box_send(x);
}

void box_float(Box* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  box_list(x, nullptr, 1, &a);
}

void box_int(Box* x, int32_t value) {
  t_atom a = standin::make_int(value);
  box_list(x, nullptr, 1, &a);
}

void box_bang(Box* x) {
  if (x->kind == textbutton) {
    standin::send_unless_looping(&x->sending, "textbutton", [&] { outlet_bang(outlet_at(x, 2)); });
    if (!x->toggle) return;
    x->held->value = {standin::make_int(x->held->value[0].a_w.w_long ? 0 : 1)};
  }
  box_send(x);
}

void box_set(Box* x, t_symbol*, long argc, t_atom* argv) { hold(x, argc, argv); }

void box_loadbang(Box* x) {
  const std::vector<t_atom> initial = x->held->initial;
  if (!initial.empty())
    box_list(x, nullptr, static_cast<long>(initial.size()), const_cast<t_atom*>(initial.data()));
}

void slider_min(Box* x, double value) { x->minimum = value; }
void slider_size(Box* x, double value) { x->size = std::max(1.0, value); }

void umenu_append(Box* x, t_symbol*, long argc, t_atom* argv) {
  if (argc > 0) x->held->items.emplace_back(argv, argv + argc);
}

void umenu_insert(Box* x, t_symbol*, long argc, t_atom* argv) {
  auto& items = x->held->items;
  const long at = std::clamp<long>(dp::truncate_int32(atom_getfloatarg(0, argc, argv)), 0,
                                   static_cast<long>(items.size()));
  if (argc > 1) items.emplace(items.begin() + at, argv + 1, argv + argc);
}

void umenu_delete(Box* x, double index) {
  auto& items = x->held->items;
  const long k = dp::truncate_int32(index);
  if (k >= 0 && k < static_cast<long>(items.size())) items.erase(items.begin() + k);
}

void umenu_clear(Box* x) { x->held->items.clear(); }

void umenu_symbol(Box* x, t_symbol* name) {
  const auto& items = x->held->items;
  for (size_t k = 0; k < items.size(); ++k) {
    if (items[k].size() == 1 && items[k][0].a_type == A_SYM && items[k][0].a_w.w_sym == name) {
      box_int(x, static_cast<int32_t>(k));
      return;
    }
  }
  error("umenu: no item %s", name->s_name);
}

void attrui_attr(Box* x, t_symbol* name) { x->held->attribute = name; }

void ignored(Box*, t_symbol*, long, t_atom*) {}

void box_assist(Box* x, void*, int32_t which, int32_t index, char* text) {
  if (which == ASSIST_INLET && index == 0) {
    std::snprintf(text, 512, "A value to hold and send; bang sends it; set holds it");
    return;
  }
  if (which != ASSIST_OUTLET) return;
  static const char* const umenu_outlets[] = {"(int) Item index", "The item's text",
                                              "(never sends here)"};
  static const char* const textbutton_outlets[] = {"(int) 0 or 1", "Mouse (never sends here)",
                                                   "bang on each click"};
  if (x->kind == umenu && index >= 0 && index < 3)
    std::snprintf(text, 512, "%s", umenu_outlets[index]);
  else if (x->kind == textbutton && index >= 0 && index < 3)
    std::snprintf(text, 512, "%s", textbutton_outlets[index]);
  else if (index == 0)
    std::snprintf(text, 512, x->kind == attrui ? "The attribute and its value" : "The value");
}

void box_setup(t_class** cls, Kind kind) {
  setup(cls, reinterpret_cast<method>(box_new), reinterpret_cast<method>(box_free), sizeof(Box),
        nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(box_bang));
  addint(reinterpret_cast<method>(box_int));
  addfloat(reinterpret_cast<method>(box_float));
  addmess(reinterpret_cast<method>(box_list), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(box_set), "set", A_GIMME, 0);
  addmess(reinterpret_cast<method>(box_loadbang), "loadbang", A_NOTHING);
  if (kind == slider) {
    addmess(reinterpret_cast<method>(slider_min), "min", A_FLOAT, 0);
    addmess(reinterpret_cast<method>(slider_size), "size", A_FLOAT, 0);
  } else if (kind == umenu) {
    addmess(reinterpret_cast<method>(umenu_append), "append", A_GIMME, 0);
    addmess(reinterpret_cast<method>(umenu_insert), "insert", A_GIMME, 0);
    addmess(reinterpret_cast<method>(umenu_delete), "delete", A_FLOAT, 0);
    addmess(reinterpret_cast<method>(umenu_clear), "clear", A_NOTHING);
    addmess(reinterpret_cast<method>(umenu_symbol), "symbol", A_SYM, 0);
  } else if (kind == textbutton) {
    for (const char* look : {"text", "texton", "textoff", "mode"})
      addmess(reinterpret_cast<method>(ignored), look, A_GIMME, 0);
  } else {
    addmess(reinterpret_cast<method>(attrui_attr), "attr", A_SYM, 0);
  }
  addmess(reinterpret_cast<method>(box_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered =
    (standin::register_host_class("slider", [] { box_setup(&classes[slider], slider); }),
     standin::register_host_class("umenu", [] { box_setup(&classes[umenu], umenu); }),
     standin::register_host_class("textbutton",
                                  [] { box_setup(&classes[textbutton], textbutton); }),
     standin::register_host_class("attrui", [] { box_setup(&classes[attrui], attrui); }), true);
