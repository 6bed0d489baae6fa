// pack, pak and unpack: lists made of, and taken apart into, one element per inlet or outlet.
// Each argument gives an element's type and first value: an int (0), a float (0.5, 1.), a word
// (a symbol); the letters i, f and s are an int 0, a float 0 and an empty symbol. Without
// arguments there are two ints.
//
// pack: a number or word at an inlet stores that element (a number converted to the element's
// type, an int truncated); the left inlet then sends the whole list, the others only store
// (pak sends at every inlet). bang at the left sends; a list at an inlet fills the elements
// from there on; "set ..." at the left fills them without sending.
// unpack: a list, or a message taken as its words, goes out one element per outlet, right to
// left, each converted to its outlet's type; elements beyond the outlets are dropped.
#include <string>
#include <vector>

#include "box_output.h"
#include "hires.h"
#include "skeleton.h"

namespace {

constexpr long max_elements = 256;

// The element types the arguments give, with their first values.
bool read_elements(const char* who, long argc, const t_atom* argv, std::vector<t_atom>* out) {
  if (argc > max_elements) {
    error("%s: %ld elements refused: at most %ld", who, argc, max_elements);
    return false;
  }
  for (long k = 0; k < argc; ++k) {
    const t_atom& a = argv[k];
    const std::string word = a.a_type == A_SYM ? a.a_w.w_sym->s_name : "";
    if (word == "i" || word == "int")
      out->push_back(standin::make_int(0));
    else if (word == "f" || word == "float")
      out->push_back(standin::make_float(0));
    else if (word == "s" || word == "symbol")
      out->push_back(standin::make_symbol(""));
    else
      out->push_back(a);
  }
  if (out->empty()) *out = {standin::make_int(0), standin::make_int(0)};
  return true;
}

// A value converted to the type of an element; false for a word into a number or the other way.
bool convert(const t_atom& value, const t_atom& element, t_atom* result) {
  if ((value.a_type == A_SYM) != (element.a_type == A_SYM)) return false;
  if (element.a_type == A_LONG)
    *result = standin::make_int(dp::truncate_int32(atom_getfloatarg(0, 1, &value)));
  else if (element.a_type == A_FLOAT)
    *result = standin::make_float(static_cast<float>(atom_getfloatarg(0, 1, &value)));
  else
    *result = value;
  return true;
}

// ---- pack and pak -------------------------------------------------------------------------------

struct Pack {
  t_pxobject header;  // its inlets are made by z_dsp_setup; it is no signal object
  t_outlet* outlet;
  std::vector<t_atom>* elements;
  int32_t every_inlet_hot;  // pak
  int32_t sending;
};

t_class* pack_class;
t_class* pak_class;

const char* name_of(const Pack* x) { return x->every_inlet_hot ? "pak" : "pack"; }

void* pack_new(t_symbol*, long argc, t_atom* argv) {
  t_class* cls = standin::class_being_created();
  std::vector<t_atom> elements;
  if (!read_elements(cls == pak_class ? "pak" : "pack", argc, argv, &elements)) return nullptr;
  auto* x = static_cast<Pack*>(newobject(cls));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, static_cast<int32_t>(elements.size()));
  x->outlet = outlet_new(x, nullptr);
  x->elements = new std::vector<t_atom>(std::move(elements));
  x->every_inlet_hot = cls == pak_class;
  return x;
}

void pack_free(Pack* x) { delete x->elements; }

void pack_send(Pack* x) {
  standin::send_unless_looping(&x->sending, name_of(x), [&] {
    const std::vector<t_atom> list = *x->elements;  // a receiver may send back to this box
    standin::outlet_anything(x->outlet, gensym("list"), static_cast<long>(list.size()),
                             list.data());
  });
}

// Stores values from the element of this inlet on; true when all were stored.
bool pack_store(Pack* x, long first, long argc, const t_atom* argv) {
  std::vector<t_atom>& elements = *x->elements;
  bool ok = true;
  for (long k = 0; k < argc && first + k < static_cast<long>(elements.size()); ++k) {
    t_atom& element = elements[static_cast<size_t>(first + k)];
    if (!convert(argv[k], element, &element)) {
      error("%s: element %ld takes %s, not %s", name_of(x), first + k + 1,
            element.a_type == A_SYM ? "a word" : "a number", standin::atom_text(argv[k]).c_str());
      ok = false;
    }
  }
  return ok;
}

void pack_list(Pack* x, t_symbol*, long argc, t_atom* argv) {
  const int inlet = proxy_getinlet(&x->header.z_ob);
  pack_store(x, inlet, argc, argv);
  if (inlet == 0 || x->every_inlet_hot) pack_send(x);
}

void pack_int(Pack* x, int32_t value) {
  t_atom a = standin::make_int(value);
  pack_list(x, nullptr, 1, &a);
}

void pack_float(Pack* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  pack_list(x, nullptr, 1, &a);
}

void pack_bang(Pack* x) {
  if (proxy_getinlet(&x->header.z_ob) == 0 || x->every_inlet_hot) pack_send(x);
}

void pack_set(Pack* x, t_symbol*, long argc, t_atom* argv) {
  pack_store(x, proxy_getinlet(&x->header.z_ob), argc, argv);
}

// A word: "symbol foo", or a message "foo" (its arguments, if any, fill the next elements).
void pack_anything(Pack* x, t_symbol* selector, long argc, t_atom* argv) {
  std::vector<t_atom> words;
  if (std::string(selector->s_name) != "symbol")
    words.push_back(standin::make_symbol(selector->s_name));
  words.insert(words.end(), argv, argv + argc);
  pack_list(x, nullptr, static_cast<long>(words.size()), words.data());
}

void pack_assist(Pack* x, void*, int32_t which, int32_t index, char* text) {
  const auto count = static_cast<int32_t>(x->elements->size());
  if (which == ASSIST_INLET && index >= 0 && index < count) {
    const t_atom& e = (*x->elements)[static_cast<size_t>(index)];
    const char* type = e.a_type == A_LONG ? "int" : e.a_type == A_FLOAT ? "float" : "symbol";
    std::snprintf(text, 512, "(%s) Element %d%s", type, index + 1,
                  index == 0 || x->every_inlet_hot ? ", sends the list" : "");
  } else if (which == ASSIST_OUTLET && index == 0) {
    std::snprintf(text, 512, "The list");
  }
}

void pack_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(pack_new), reinterpret_cast<method>(pack_free), sizeof(Pack),
        nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(pack_bang));
  addint(reinterpret_cast<method>(pack_int));
  addfloat(reinterpret_cast<method>(pack_float));
  addmess(reinterpret_cast<method>(pack_list), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(pack_set), "set", A_GIMME, 0);
  addmess(reinterpret_cast<method>(pack_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(pack_assist), "assist", A_CANT, 0);
}

// ---- unpack -------------------------------------------------------------------------------------

struct Unpack {
  t_object header;
  std::vector<t_atom>* elements;  // the outlets' types
  std::vector<t_outlet*>* outlets;
  int32_t sending;
};

t_class* unpack_class;

void* unpack_new(t_symbol*, long argc, t_atom* argv) {
  std::vector<t_atom> elements;
  if (!read_elements("unpack", argc, argv, &elements)) return nullptr;
  auto* x = static_cast<Unpack*>(newobject(unpack_class));
  if (!x) return nullptr;
  x->elements = new std::vector<t_atom>(std::move(elements));
  x->outlets = new std::vector<t_outlet*>(x->elements->size());
  for (size_t k = x->outlets->size(); k-- > 0;) (*x->outlets)[k] = outlet_new(x, nullptr);
  return x;
}

void unpack_free(Unpack* x) {
  delete x->elements;
  delete x->outlets;
}

void unpack_list(Unpack* x, t_symbol*, long argc, t_atom* argv) {
  standin::send_unless_looping(&x->sending, "unpack", [&] {
    const std::vector<t_atom>& elements = *x->elements;
    const long count = std::min(argc, static_cast<long>(elements.size()));
    for (long k = count; k-- > 0;) {
      t_atom value;
      if (!convert(argv[k], elements[static_cast<size_t>(k)], &value)) {
        error("unpack: outlet %ld sends %s, not %s", k,
              argv[k].a_type == A_SYM ? "numbers" : "words", standin::atom_text(argv[k]).c_str());
        continue;
      }
      t_outlet* out = (*x->outlets)[static_cast<size_t>(k)];
      if (value.a_type == A_SYM)
        standin::outlet_anything(out, gensym("symbol"), 1, &value);
      else
        standin::outlet_atoms(out, {value});
    }
  });
}

void unpack_int(Unpack* x, int32_t value) {
  t_atom a = standin::make_int(value);
  unpack_list(x, nullptr, 1, &a);
}

void unpack_float(Unpack* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  unpack_list(x, nullptr, 1, &a);
}

void unpack_anything(Unpack* x, t_symbol* selector, long argc, t_atom* argv) {
  std::vector<t_atom> words;
  if (std::string(selector->s_name) != "symbol")
    words.push_back(standin::make_symbol(selector->s_name));
  words.insert(words.end(), argv, argv + argc);
  unpack_list(x, nullptr, static_cast<long>(words.size()), words.data());
}

void unpack_assist(Unpack* x, void*, int32_t which, int32_t index, char* text) {
  const auto count = static_cast<int32_t>(x->elements->size());
  if (which == ASSIST_INLET && index == 0) {
    std::snprintf(text, 512, "A list to take apart");
  } else if (which == ASSIST_OUTLET && index >= 0 && index < count) {
    const t_atom& e = (*x->elements)[static_cast<size_t>(index)];
    const char* type = e.a_type == A_LONG ? "int" : e.a_type == A_FLOAT ? "float" : "symbol";
    std::snprintf(text, 512, "(%s) Element %d", type, index + 1);
  }
}

void unpack_main() {
  setup(&unpack_class, reinterpret_cast<method>(unpack_new), reinterpret_cast<method>(unpack_free),
        sizeof(Unpack), nullptr, A_GIMME, 0);
  addint(reinterpret_cast<method>(unpack_int));
  addfloat(reinterpret_cast<method>(unpack_float));
  addmess(reinterpret_cast<method>(unpack_list), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(unpack_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(unpack_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered =
    (standin::register_host_class("pack", [] { pack_setup(&pack_class); }),
     standin::register_host_class("pak", [] { pack_setup(&pak_class); }),
     standin::register_host_class("unpack", unpack_main), true);
