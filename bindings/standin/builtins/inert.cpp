// key and thispatcher: boxes that offline have nothing to do. key (the computer keyboard) never
// sends from its four outlets; thispatcher (messages that edit the patcher window) takes every
// message and does nothing with it, and its two outlets never send.
#include "box_output.h"
#include "skeleton.h"

namespace {

struct Inert {
  t_object header;
};

t_class* key_class;
t_class* thispatcher_class;

void* inert_new(t_symbol*, long, t_atom*) {
  t_class* cls = standin::class_being_created();
  auto* x = static_cast<Inert*>(newobject(cls));
  if (!x) return nullptr;
  for (int k = 0; k < (cls == key_class ? 4 : 2); ++k) outlet_new(x, nullptr);
  return x;
}

void inert_anything(Inert*, t_symbol*, long, t_atom*) {}
void inert_bang(Inert*) {}

void inert_assist(Inert*, void*, int32_t which, int32_t index, char* text) {
  if (index >= 0)
    std::snprintf(
        text, 512,
        which == ASSIST_INLET ? "Anything, taken and ignored offline" : "Never sends offline");
}

void inert_setup(t_class** cls, bool takes_messages) {
  setup(cls, reinterpret_cast<method>(inert_new), nullptr, sizeof(Inert), nullptr, A_GIMME, 0);
  if (takes_messages) {
    addbang(reinterpret_cast<method>(inert_bang));
    addmess(reinterpret_cast<method>(inert_anything), "list", A_GIMME, 0);
    addmess(reinterpret_cast<method>(inert_anything), "anything", A_GIMME, 0);
  }
  addmess(reinterpret_cast<method>(inert_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered =
    (standin::register_host_class("key", [] { inert_setup(&key_class, false); }),
     standin::register_host_class("thispatcher", [] { inert_setup(&thispatcher_class, true); }),
     true);
