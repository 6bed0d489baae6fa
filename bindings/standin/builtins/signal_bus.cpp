// send~ and receive~: a signal sent by name. A send~ box is a sink; its receive~ boxes get
// what reaches it through a signal inlet of their own, which the program loading the patch
// connects from every outlet that feeds a send~ of the same name (see signal_bus.h). So the
// signal arrives in the same vector, several send~ boxes of a name add up, and the chain runs
// each receive~ after the objects that feed its send~ boxes.
#include "signal_bus.h"

#include <cstring>

#include "skeleton.h"

namespace {

struct Bus {
  t_pxobject header;
  t_symbol* name;
};

t_class* send_class;
t_class* receive_class;

Bus* new_bus(t_class* cls, const char* who, t_symbol* name, bool outlet) {
  if (!name || !name->s_name[0]) {
    error("%s: needs a name", who);
    return nullptr;
  }
  auto* x = static_cast<Bus*>(newobject(cls));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 1);
  if (outlet) outlet_new(x, "signal");
  x->name = name;
  return x;
}

void* send_new(t_symbol* name) { return new_bus(send_class, "send~", name, false); }
void* receive_new(t_symbol* name) { return new_bus(receive_class, "receive~", name, true); }

void send_dsp(Bus*, t_signal**, int16_t*) {}

t_int* receive_perform(t_int* w) {
  const float* in = dp::perform_vector(w, 1);
  float* out = dp::perform_vector(w, 2);
  const int32_t n = dp::perform_count(w, 3);
  if (out != in) std::memcpy(out, in, sizeof(float) * static_cast<size_t>(n));
  return w + 4;
}

void receive_dsp(Bus*, t_signal** sp, int16_t*) {
  dsp_add(receive_perform, 3, sp[0]->s_vec, sp[1]->s_vec, static_cast<t_int>(sp[0]->s_n));
}

void send_assist(Bus*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal) Sent to every receive~ of the name"};
  static const char* const outlets[] = {""};
  if (which == ASSIST_INLET) dp::assist_from_tables(which, index, text, inlets, outlets);
}

void receive_assist(Bus*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {
      "(signal) What reaches every send~ of the name, connected when the patch loads"};
  static const char* const outlets[] = {"(signal) What the send~ boxes of the name send"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void send_main() {
  setup(&send_class, reinterpret_cast<method>(send_new), reinterpret_cast<method>(z_dsp_free),
        sizeof(Bus), nullptr, A_SYM, 0);
  addmess(reinterpret_cast<method>(send_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(send_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
}

void receive_main() {
  setup(&receive_class, reinterpret_cast<method>(receive_new), reinterpret_cast<method>(z_dsp_free),
        sizeof(Bus), nullptr, A_SYM, 0);
  addmess(reinterpret_cast<method>(receive_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(receive_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
}

t_symbol* name_of(const standin::Instance& box, const t_class* cls) {
  if (!cls || box.cls != cls || !box.record || box.released) return nullptr;
  return reinterpret_cast<const Bus*>(box.record)->name;
}

}  // namespace

namespace standin {

t_symbol* send_signal_name(const Instance& box) { return name_of(box, send_class); }
t_symbol* receive_signal_name(const Instance& box) { return name_of(box, receive_class); }

}  // namespace standin

static const bool registered = (standin::register_host_class("send~", send_main),
                                standin::register_host_class("receive~", receive_main), true);
