// prepend and append: every message at the left inlet goes out with the arguments put before
// it (prepend) or after it (append). The message counts as its words: "int 3" is "3", "list 1
// 2" is "1 2", "bang" and "foo 1" as they are; what goes out is sent as a message box sends it
// (a word first is the selector, numbers only a list or a number). Anything at the right inlet
// replaces the arguments without sending ("set 1" at the left is a message like any other, so
// that "prepend set" chains work). Without arguments the message goes out unchanged.
#include <string>
#include <vector>

#include "box_output.h"
#include "skeleton.h"

namespace {

struct Affix {
  t_pxobject header;  // its two inlets are made by z_dsp_setup; it is no signal object
  t_outlet* outlet;
  std::vector<t_atom>* words;
  int32_t after;  // append
  int32_t sending;
};

t_class* prepend_class;
t_class* append_class;

void* affix_new(t_symbol*, long argc, t_atom* argv) {
  t_class* cls = standin::class_being_created();
  auto* x = static_cast<Affix*>(newobject(cls));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 2);
  x->outlet = outlet_new(x, nullptr);
  x->words = new std::vector<t_atom>(argv, argv + argc);
  x->after = cls == append_class;
  return x;
}

void affix_free(Affix* x) { delete x->words; }

// The words of a message: its selector first unless it is int, float or list.
std::vector<t_atom> words_of(t_symbol* selector, long argc, const t_atom* argv) {
  const std::string sel = selector->s_name;
  std::vector<t_atom> words;
  if (sel != "int" && sel != "float" && sel != "list")
    words.push_back(standin::make_symbol(sel.c_str()));
  words.insert(words.end(), argv, argv + argc);
  return words;
}

void affix_anything(Affix* x, t_symbol* selector, long argc, t_atom* argv) {
  std::vector<t_atom> message = words_of(selector, argc, argv);
  if (proxy_getinlet(&x->header.z_ob) == 1) {
    *x->words = std::move(message);
    return;
  }
  standin::send_unless_looping(&x->sending, x->after ? "append" : "prepend", [&] {
    const std::vector<t_atom>& words = *x->words;
    message.insert(x->after ? message.end() : message.begin(), words.begin(), words.end());
    standin::outlet_atoms(x->outlet, message);
  });
}

void affix_bang(Affix* x) { affix_anything(x, gensym("bang"), 0, nullptr); }

void affix_int(Affix* x, int32_t value) {
  t_atom a = standin::make_int(value);
  affix_anything(x, gensym("int"), 1, &a);
}

void affix_float(Affix* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  affix_anything(x, gensym("float"), 1, &a);
}

void affix_assist(Affix* x, void*, int32_t which, int32_t index, char* text) {
  static const char* const prepend_inlets[] = {"Anything, sent with the arguments before it",
                                               "Anything replaces the arguments"};
  static const char* const append_inlets[] = {"Anything, sent with the arguments after it",
                                              "Anything replaces the arguments"};
  static const char* const outlets[] = {"The message with the arguments"};
  dp::assist_from_tables(which, index, text, x->after ? append_inlets : prepend_inlets, outlets);
}

void affix_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(affix_new), reinterpret_cast<method>(affix_free),
        sizeof(Affix), nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(affix_bang));
  addint(reinterpret_cast<method>(affix_int));
  addfloat(reinterpret_cast<method>(affix_float));
  addmess(reinterpret_cast<method>(affix_anything), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(affix_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(affix_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered =
    (standin::register_host_class("prepend", [] { affix_setup(&prepend_class); }),
     standin::register_host_class("append", [] { affix_setup(&append_class); }), true);
