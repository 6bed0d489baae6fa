// send (s) and receive (r): messages by name. Every message a send box gets goes out of every
// receive box of its name, in the order the receive boxes were created; "set NAME" changes the
// name of either. A message that comes back to a send box through a loop while it is sending
// is dropped, with a console line.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "box_output.h"
#include "receivers.h"
#include "skeleton.h"

namespace {

struct Send {
  t_object header;
  t_symbol* name;
  int32_t sending;
};

struct Receive {
  t_object header;
  t_symbol* name;
  t_outlet* outlet;
  size_t slot;  // its place in its name's list
};

t_class* send_class;
t_class* s_class;
t_class* receive_class;
t_class* r_class;

// The receive boxes of a name in the order they began to listen. A box that stops leaves a
// gap, filled in when gaps are most of the list and no message is going out to it, so that
// neither a message nor a box that stops costs a search of the list.
struct Listeners {
  std::vector<Receive*> boxes;
  size_t gaps = 0;
  int delivering = 0;  // messages going out to this name now (one inside another's delivery)
};

// Every receive box by its name. Names are shared by every patch, as in the real host.
std::unordered_map<t_symbol*, Listeners>& receivers() {
  static auto* kept = new std::unordered_map<t_symbol*, Listeners>;
  return *kept;
}

void tidy(t_symbol* name, Listeners& l) {
  if (l.delivering) return;
  if (l.gaps == l.boxes.size()) {
    receivers().erase(name);
    return;
  }
  if (l.gaps * 2 <= l.boxes.size()) return;
  std::erase(l.boxes, nullptr);
  l.gaps = 0;
  for (size_t k = 0; k < l.boxes.size(); ++k) l.boxes[k]->slot = k;
}

void listen(Receive* x, t_symbol* name) {
  x->name = name;
  if (!name->s_name[0]) return;
  Listeners& l = receivers()[name];
  x->slot = l.boxes.size();
  l.boxes.push_back(x);
}

void stop_listening(Receive* x) {
  auto found = receivers().find(x->name);
  if (found == receivers().end()) return;
  Listeners& l = found->second;
  if (x->slot >= l.boxes.size() || l.boxes[x->slot] != x) return;
  l.boxes[x->slot] = nullptr;
  ++l.gaps;
  tidy(x->name, l);
}

void* send_new(t_symbol* name) {
  auto* x = static_cast<Send*>(newobject(standin::class_being_created()));
  if (!x) return nullptr;
  x->name = name;
  return x;
}

void send_anything(Send* x, t_symbol* selector, long argc, t_atom* argv) {
  standin::send_unless_looping(&x->sending, "send",
                              [&] { standin::send_to_receivers(x->name, selector, argc, argv); });
}

void send_bang(Send* x) { send_anything(x, gensym("bang"), 0, nullptr); }

void send_int(Send* x, int32_t value) {
  t_atom a = standin::make_int(value);
  send_anything(x, gensym("int"), 1, &a);
}

void send_float(Send* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  send_anything(x, gensym("float"), 1, &a);
}

void send_set(Send* x, t_symbol* name) { x->name = name; }

void send_assist(Send*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"Anything, to every receive of the name; set NAME renames"};
  static const char* const outlets[] = {""};
  if (which == ASSIST_INLET) dp::assist_from_tables(which, index, text, inlets, outlets);
}

void* receive_new(t_symbol* name) {
  auto* x = static_cast<Receive*>(newobject(standin::class_being_created()));
  if (!x) return nullptr;
  x->outlet = outlet_new(x, nullptr);
  listen(x, name);
  return x;
}

void receive_free(Receive* x) { stop_listening(x); }

void receive_set(Receive* x, t_symbol* name) {
  stop_listening(x);
  listen(x, name);
}

void receive_assist(Receive*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"set NAME listens to another name"};
  static const char* const outlets[] = {"What the send boxes of the name send"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void send_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(send_new), nullptr, sizeof(Send), nullptr, A_DEFSYM, 0);
  addbang(reinterpret_cast<method>(send_bang));
  addint(reinterpret_cast<method>(send_int));
  addfloat(reinterpret_cast<method>(send_float));
  addmess(reinterpret_cast<method>(send_set), "set", A_SYM, 0);
  addmess(reinterpret_cast<method>(send_anything), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(send_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(send_assist), "assist", A_CANT, 0);
}

void receive_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(receive_new), reinterpret_cast<method>(receive_free),
        sizeof(Receive), nullptr, A_DEFSYM, 0);
  addmess(reinterpret_cast<method>(receive_set), "set", A_SYM, 0);
  addmess(reinterpret_cast<method>(receive_assist), "assist", A_CANT, 0);
}

}  // namespace

namespace standin {

void send_to_receivers(t_symbol* name, t_symbol* selector, long argc, const t_atom* argv) {
  const auto found = receivers().find(name);
  if (found == receivers().end()) return;
  // The boxes listening when the message goes out get it, unless they stop meanwhile; the list
  // keeps its places until the last delivery to the name ends (a map keeps its elements where
  // they are while others come and go).
  Listeners& l = found->second;
  const size_t count = l.boxes.size();
  struct Delivering {
    t_symbol* name;
    Listeners& l;
    ~Delivering() {
      --l.delivering;
      tidy(name, l);
    }
  } delivering{name, l};
  ++l.delivering;
  for (size_t k = 0; k < count; ++k)
    if (Receive* x = l.boxes[k]) outlet_anything(x->outlet, selector, argc, argv);
}

}  // namespace standin

static const bool registered =
    (standin::register_host_class("send", [] { send_setup(&send_class); }),
     standin::register_host_class("s", [] { send_setup(&s_class); }),
     standin::register_host_class("receive", [] { receive_setup(&receive_class); }),
     standin::register_host_class("r", [] { receive_setup(&r_class); }), true);
