// loadbang: sends bang once when the patch has loaded, before the first vector. The program
// that loads the patch sends "loadbang" to every box that understands it; a bang at the inlet
// sends bang too, as in the real host.
#include "../runtime.h"
#include "skeleton.h"

namespace {

struct Loadbang {
  t_object header;
  t_outlet* outlet;
  int32_t sending;  // nonzero while its bang goes out
};

t_class* the_class;

void* loadbang_new() {
  auto* x = static_cast<Loadbang*>(newobject(the_class));
  if (!x) return nullptr;
  x->outlet = outlet_new(x, "bang");
  return x;
}

// A bang that comes back through a loop of connections while this one goes out is dropped, as
// the host's classes have no way to stop such a loop.
void loadbang_bang(Loadbang* x) {
  if (x->sending) {
    error("loadbang: a message loop came back to this box; the bang is dropped");
    return;
  }
  x->sending = 1;
  outlet_bang(x->outlet);
  x->sending = 0;
}

void loadbang_assist(Loadbang*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"bang sends bang"};
  static const char* const outlets[] = {"bang when the patch has loaded"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void loadbang_main() {
  setup(&the_class, reinterpret_cast<method>(loadbang_new), nullptr, sizeof(Loadbang), nullptr,
        A_NOTHING);
  addbang(reinterpret_cast<method>(loadbang_bang));
  addmess(reinterpret_cast<method>(loadbang_bang), "loadbang", A_NOTHING);
  addmess(reinterpret_cast<method>(loadbang_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered = (standin::register_host_class("loadbang", loadbang_main), true);
