// message: a message box. Its text is one or more messages separated by commas; bang sends
// them, one after the other, from its outlet. A number or list sends them too, with $1 to $9
// replaced by its elements (0 where the list is shorter); "set" replaces the text and sends
// nothing. A semicolon starts messages to a named receiver: the word after it is the name, and
// what follows, up to the next semicolon, goes to every receive box of that name (commas
// separating several messages) instead of the outlet. A number at the right inlet becomes the
// text without sending it. A message loop that comes back to the box while it sends is dropped.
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
  t_object header;
  std::vector<Part>* parts;  // the messages of the text, in order, without the commas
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
  intin(x, 1);
  x->outlet = outlet_new(x, nullptr);
  x->parts = new std::vector<Part>(std::move(parts));
  return x;
}

void message_free(Message* x) { delete x->parts; }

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
      if (const int n = dollar_number(a)) a = n <= argc ? argv[n - 1] : standin::make_int(0);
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

void message_bang(Message* x) { send_parts(x, 0, nullptr); }

void message_int(Message* x, int32_t value) {
  const t_atom a = standin::make_int(value);
  send_parts(x, 1, &a);
}

void message_float(Message* x, double value) {
  const t_atom a = standin::make_float(static_cast<float>(value));
  send_parts(x, 1, &a);
}

void message_list(Message* x, t_symbol*, long argc, t_atom* argv) { send_parts(x, argc, argv); }

void message_set(Message* x, t_symbol*, long argc, t_atom* argv) {
  std::vector<Part> parts;
  if (read_parts(argc, argv, &parts)) *x->parts = std::move(parts);
}

// The right inlet sets the text to what arrives, as "set" does; the host's second inlet takes
// only numbers.
void message_set_int(Message* x, int32_t value) {
  const t_atom a = standin::make_int(value);
  message_set(x, nullptr, 1, const_cast<t_atom*>(&a));
}

void message_set_float(Message* x, double value) {
  const t_atom a = standin::make_float(static_cast<float>(value));
  message_set(x, nullptr, 1, const_cast<t_atom*>(&a));
}

void message_assist(Message*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"bang sends the message; a number or list fills in $1 to $9",
                                       "A number becomes the text, sent by the next bang"};
  static const char* const outlets[] = {"Message"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void message_main() {
  setup(&the_class, reinterpret_cast<method>(message_new), reinterpret_cast<method>(message_free),
        sizeof(Message), nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(message_bang));
  addint(reinterpret_cast<method>(message_int));
  addfloat(reinterpret_cast<method>(message_float));
  addmess(reinterpret_cast<method>(message_list), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(message_set), "set", A_GIMME, 0);
  addinx(reinterpret_cast<method>(message_set_int), 1);
  addftx(reinterpret_cast<method>(message_set_float), 1);
  addmess(reinterpret_cast<method>(message_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered = (standin::register_host_class("message", message_main), true);
