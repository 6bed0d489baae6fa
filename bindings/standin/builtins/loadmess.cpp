// loadmess: sends its arguments as a message once the patch has loaded (the program that loads
// the patch sends "loadbang"), and again on bang; "set ..." replaces the message without
// sending it. The message goes out as a message box sends it.
#include <vector>

#include "box_output.h"
#include "skeleton.h"

namespace {

struct Loadmess {
  t_object header;
  std::vector<t_atom>* message;
  t_outlet* outlet;
  int32_t sending;
};

t_class* the_class;

void* loadmess_new(t_symbol*, long argc, t_atom* argv) {
  auto* x = static_cast<Loadmess*>(newobject(the_class));
  if (!x) return nullptr;
  x->outlet = outlet_new(x, nullptr);
  x->message = new std::vector<t_atom>(argv, argv + argc);
  return x;
}

void loadmess_free(Loadmess* x) { delete x->message; }

void loadmess_bang(Loadmess* x) {
  standin::send_unless_looping(&x->sending, "loadmess", [&] {
    const std::vector<t_atom> message = *x->message;  // a receiver may send "set" back
    standin::outlet_atoms(x->outlet, message);
  });
}

void loadmess_set(Loadmess* x, t_symbol*, long argc, t_atom* argv) {
  x->message->assign(argv, argv + argc);
}

void loadmess_assist(Loadmess*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"bang sends the message again; set replaces it"};
  static const char* const outlets[] = {"The message, when the patch has loaded"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void loadmess_main() {
  setup(&the_class, reinterpret_cast<method>(loadmess_new), reinterpret_cast<method>(loadmess_free),
        sizeof(Loadmess), nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(loadmess_bang));
  addmess(reinterpret_cast<method>(loadmess_bang), "loadbang", A_NOTHING);
  addmess(reinterpret_cast<method>(loadmess_set), "set", A_GIMME, 0);
  addmess(reinterpret_cast<method>(loadmess_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered = (standin::register_host_class("loadmess", loadmess_main), true);
