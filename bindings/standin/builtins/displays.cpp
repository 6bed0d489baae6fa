// Signal displays: number~, scope~, meter~, spectroscope~, live.meter~ and live.scope~. Offline
// there is nobody to look at them, so each is a silent sink: its signal inlets take what
// arrives and show nothing, its signal outlets send zeros and its message outlets send nothing.
// Every message is taken and ignored (displays have many settings, none of which changes a
// sample here). The creation arguments, which the patch loader takes from the box as saved,
// are the number of inlets and a word per outlet, "signal" or "message"; without them each
// class has the inlets and outlets the real host gives it by default.
#include <cstring>
#include <string>
#include <vector>

#include "box_output.h"
#include "skeleton.h"

namespace {

struct Display {
  t_pxobject header;
  int32_t inlets;
  int32_t signal_outlets;
};

struct Shape {
  const char* name;
  int32_t inlets;
  std::vector<bool> outlets;  // true for a signal outlet, left to right
};

const Shape shapes[] = {
    {"number~", 2, {true, false}}, {"scope~", 2, {}},           {"meter~", 1, {false}},
    {"spectroscope~", 2, {}},      {"live.meter~", 1, {false}}, {"live.scope~", 2, {}},
};
constexpr size_t shape_count = sizeof shapes / sizeof shapes[0];
t_class* classes[shape_count];

constexpr long most_ports = 256;

const Shape* shape_of(const t_class* cls) {
  for (size_t k = 0; k < shape_count; ++k)
    if (classes[k] == cls) return &shapes[k];
  return nullptr;
}

void* display_new(t_symbol*, long argc, t_atom* argv) {
  t_class* cls = standin::class_being_created();
  const Shape* shape = shape_of(cls);
  if (!shape) return nullptr;
  int32_t inlets = shape->inlets;
  std::vector<bool> outlets = shape->outlets;
  if (argc > 0) {
    const double n = atom_getfloatarg(0, 1, argv);
    if (argv[0].a_type != A_LONG || n < 1 || n > most_ports || argc - 1 > most_ports) {
      error(
          "%s: the arguments are a number of inlets (1 to %ld) and \"signal\" or \"message\" "
          "for each outlet",
          shape->name, most_ports);
      return nullptr;
    }
    inlets = static_cast<int32_t>(n);
    outlets.clear();
    for (long k = 1; k < argc; ++k) {
      const std::string word = argv[k].a_type == A_SYM ? argv[k].a_w.w_sym->s_name : "";
      if (word != "signal" && word != "message") {
        error("%s: outlet %ld: \"%s\" refused: \"signal\" or \"message\"", shape->name, k - 1,
              standin::atom_text(argv[k]).c_str());
        return nullptr;
      }
      outlets.push_back(word == "signal");
    }
  }
  auto* x = static_cast<Display*>(newobject(cls));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, inlets);
  x->inlets = inlets;
  for (auto it = outlets.rbegin(); it != outlets.rend(); ++it) {
    outlet_new(x, *it ? "signal" : nullptr);
    x->signal_outlets += *it ? 1 : 0;
  }
  return x;
}

t_int* display_silence(t_int* w) {
  float* out = dp::perform_vector(w, 1);
  const int32_t n = dp::perform_count(w, 2);
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(n));
  return w + 3;
}

void display_dsp(Display* x, t_signal** sp, int16_t*) {
  for (int32_t k = 0; k < x->signal_outlets; ++k) {
    t_signal* out = sp[x->inlets + k];
    dsp_add(display_silence, 2, out->s_vec, static_cast<t_int>(out->s_n));
  }
}

void display_anything(Display*, t_symbol*, long, t_atom*) {}
void display_number(Display*, double) {}

void display_assist(Display* x, void*, int32_t which, int32_t index, char* text) {
  if (which == ASSIST_INLET && index >= 0 && index < x->inlets)
    std::snprintf(text, 512, "(signal) Shown nowhere: dphost runs no display");
  else if (which == ASSIST_OUTLET && index >= 0) {
    const standin::Instance* box = standin::instance_of(&x->header.z_ob);
    std::snprintf(text, 512, "%s",
                  box && box->outlet_is_signal(index) ? "(signal) Silence"
                                                      : "Nothing: dphost runs no display");
  }
}

void display_setup(size_t k) {
  setup(&classes[k], reinterpret_cast<method>(display_new), reinterpret_cast<method>(z_dsp_free),
        sizeof(Display), nullptr, A_GIMME, 0);
  addfloat(reinterpret_cast<method>(display_number));
  addmess(reinterpret_cast<method>(display_anything), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(display_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(display_dsp), "dsp", A_CANT, 0);
  addmess(reinterpret_cast<method>(display_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
}

bool register_all() {
  for (size_t k = 0; k < shape_count; ++k)
    standin::register_host_class(shapes[k].name, [k] { display_setup(k); });
  return true;
}

}  // namespace

static const bool registered = register_all();
