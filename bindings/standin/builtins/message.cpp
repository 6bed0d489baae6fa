// message: a message box. Its text is one or more messages separated by commas; bang sends
// them, one after the other, from its outlet. A number or list sends them too, with $1 to $9
// replaced by its elements (0 where the list is shorter); "set" replaces the text and sends
// nothing. A semicolon starts messages to a named receiver: the word after it is the name, and
// what follows, up to the next semicolon, goes to every receive box of that name (commas
// separating several messages) instead of the outlet. Any other message sends them too, its
// words filling in $1 to $9 ("symbol foo" is the word foo, "foo 1" the words foo and 1);
// "append ..." and "prepend ..." add to the end or the start of the text without sending.
// Whatever reaches the right inlet becomes the text without sending it. A message loop that
// comes back to the box while it sends is dropped.
#include <string>
#include <vector>

#include "../runtime.h"
#include "receivers.h"
#include "skeleton.h"

namespace {

struct Part {
  t_symbol* receiver;  // null for the outlet
  std::vector<t_atom> atoms;
  bool empty() const { return atoms.empty(); }
};

struct Message {
  t_pxobject header;  // its two inlets are made by z_dsp_setup; it is no signal object
  std::vector<t_atom>* text;  // as written, commas and semicolons included
  std::vector<Part>* parts;   // the messages of the text, in order, without the commas
  t_outlet* outlet;
  int32_t sending;  // nonzero while its messages go out
};

t_class* the_class;

bool is_symbol(const t_atom& a, const char* text) {
  return a.a_type == A_SYM && std::string(a.a_w.w_sym->s_name) == text;
}

// The text's atoms split at each comma and semicolon; empty parts are dropped, as the real
// host drops them.
bool read_parts(long argc, const t_atom* argv, std::vector<Part>* parts) {
  parts->assign(1, {});
  for (long k = 0; k < argc; ++k) {
    if (is_symbol(argv[k], ";")) {
      // The receiver's name: the next word, which a comma or semicolon cannot be.
      const t_atom* name = k + 1 < argc ? &argv[k + 1] : nullptr;
      if (!name) break;
      if (name->a_type != A_SYM || is_symbol(*name, ",") || is_symbol(*name, ";")) {
        error("message: after a semicolon comes the name of a receiver, not %s",
              standin::atom_text(*name).c_str());
        return false;
      }
      parts->push_back({name->a_w.w_sym, {}});
      ++k;
    } else if (is_symbol(argv[k], ",")) {
      parts->push_back({parts->back().receiver, {}});
    } else {
      parts->back().atoms.push_back(argv[k]);
    }
  }
  std::erase_if(*parts, [](const Part& p) { return p.empty(); });
  return true;
}

void* message_new(t_symbol*, long argc, t_atom* argv) {
  std::vector<Part> parts;
  if (!read_parts(argc, argv, &parts)) return nullptr;
  auto* x = static_cast<Message*>(newobject(the_class));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 2);
  x->outlet = outlet_new(x, nullptr);
  x->text = new std::vector<t_atom>(argv, argv + argc);
  x->parts = new std::vector<Part>(std::move(parts));
  return x;
}

void message_free(Message* x) {
  delete x->text;
  delete x->parts;
}

// A new text, unless it puts a number where a receiver's name belongs.
void replace_text(Message* x, std::vector<t_atom> text) {
  std::vector<Part> parts;
  if (!read_parts(static_cast<long>(text.size()), text.data(), &parts)) return;
  *x->text = std::move(text);
  *x->parts = std::move(parts);
}

bool at_right_inlet(Message* x) { return proxy_getinlet(&x->header.z_ob) == 1; }

// The words of a message as the right inlet and $1 to $9 take them.
std::vector<t_atom> words_of(t_symbol* selector, long argc, const t_atom* argv) {
  const std::string sel = selector->s_name;
  std::vector<t_atom> words;
  if (sel != "int" && sel != "float" && sel != "list" && sel != "symbol" && sel != "bang")
    words.push_back(standin::make_symbol(sel.c_str()));
  words.insert(words.end(), argv, argv + argc);
  return words;
}

// "$3" gives 3, any other atom 0.
int dollar_number(const t_atom& a) {
  if (a.a_type != A_SYM) return 0;
  const char* s = a.a_w.w_sym->s_name;
  return s[0] == '$' && s[1] >= '1' && s[1] <= '9' && s[2] == 0 ? s[1] - '0' : 0;
}

void send_parts(Message* x, long argc, const t_atom* argv) {
  // The host's classes have no way to stop a message loop, so a loop through this box would
  // never end (and one that fans out would grow without bound): the box does not send again
  // while it is sending.
  if (x->sending) {
    error("message: a message loop came back to this box; the message is dropped");
    return;
  }
  x->sending = 1;
  // A copy: a receiver may send "set" back to this box while its messages go out.
  const std::vector<Part> parts = *x->parts;
  for (const Part& p : parts) {
    std::vector<t_atom> part = p.atoms;
    for (t_atom& a : part) {
      if (const int n = dollar_number(a))
        a = n <= argc ? argv[n - 1] : standin::make_int(0);
      else if (a.a_type == A_SYM && a.a_w.w_sym->s_name[0] == '\\')
        a = standin::make_symbol(a.a_w.w_sym->s_name + 1);  // "\," "\;" "\$1" written plainly
    }
    t_symbol* selector;
    long count = static_cast<long>(part.size());
    const t_atom* atoms = part.data();
    if (part[0].a_type == A_SYM) {
      selector = part[0].a_w.w_sym;
      --count;
      ++atoms;
    } else {
      selector = gensym(part.size() == 1 ? (part[0].a_type == A_LONG ? "int" : "float") : "list");
    }
    if (p.receiver)
      standin::send_to_receivers(p.receiver, selector, count, atoms);
    else
      standin::outlet_anything(x->outlet, selector, count, atoms);
  }
  x->sending = 0;
}

void message_anything(Message* x, t_symbol* selector, long argc, t_atom* argv) {
  std::vector<t_atom> words = words_of(selector, argc, argv);
  if (at_right_inlet(x))
    replace_text(x, std::move(words));
  else
    send_parts(x, static_cast<long>(words.size()), words.data());
}

void message_bang(Message* x) { message_anything(x, gensym("bang"), 0, nullptr); }

void message_int(Message* x, int32_t value) {
  t_atom a = standin::make_int(value);
  message_anything(x, gensym("int"), 1, &a);
}

void message_float(Message* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  message_anything(x, gensym("float"), 1, &a);
}

void message_set(Message* x, t_symbol* selector, long argc, t_atom* argv) {
  if (at_right_inlet(x))
    message_anything(x, selector, argc, argv);
  else
    replace_text(x, std::vector<t_atom>(argv, argv + argc));
}

void message_append(Message* x, t_symbol* selector, long argc, t_atom* argv) {
  if (at_right_inlet(x)) {
    message_anything(x, selector, argc, argv);
    return;
  }
  std::vector<t_atom> text = *x->text;
  text.insert(text.end(), argv, argv + argc);
  replace_text(x, std::move(text));
}

void message_prepend(Message* x, t_symbol* selector, long argc, t_atom* argv) {
  if (at_right_inlet(x)) {
    message_anything(x, selector, argc, argv);
    return;
  }
  std::vector<t_atom> text(argv, argv + argc);
  text.insert(text.end(), x->text->begin(), x->text->end());
  replace_text(x, std::move(text));
}

void message_assist(Message*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"bang sends the message; anything else fills in $1 to $9",
                                       "Anything becomes the text, sent by the next bang"};
  static const char* const outlets[] = {"Message"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void message_main() {
  setup(&the_class, reinterpret_cast<method>(message_new), reinterpret_cast<method>(message_free),
        sizeof(Message), nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(message_bang));
  addint(reinterpret_cast<method>(message_int));
  addfloat(reinterpret_cast<method>(message_float));
  addmess(reinterpret_cast<method>(message_anything), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(message_set), "set", A_GIMME, 0);
  addmess(reinterpret_cast<method>(message_append), "append", A_GIMME, 0);
  addmess(reinterpret_cast<method>(message_prepend), "prepend", A_GIMME, 0);
  addmess(reinterpret_cast<method>(message_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(message_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered = (standin::register_host_class("message", message_main), true);
