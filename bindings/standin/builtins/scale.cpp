// scale: maps a number from one range onto another. The arguments are the input's low and high
// ends, the output's low and high ends (default 0 127 0 127) and an exponent (default 1, a
// straight line); each has an inlet of its own after the left one, and those inlets only store.
// With x's place in the input range t = (x - low) / (high - low) (0 when the range is empty),
// the result is out_low + (out_high - out_low) * t for the exponent 1 and otherwise
// out_low + (out_high - out_low) * t^exponent, mirrored (-(-t)^exponent) below 0. If any of the
// four ends is a float the box sends floats; otherwise ints, truncated. A list is scaled element
// by element and sent as a list; bang sends the last result again.
#include <cmath>
#include <string>
#include <vector>

#include "box_output.h"
#include "hires.h"
#include "skeleton.h"

namespace {

struct Scale {
  t_pxobject header;  // its six inlets are made by z_dsp_setup; it is no signal object
  t_outlet* outlet;
  double ends[4];  // input low, input high, output low, output high
  double exponent;
  double last;
  int32_t floats;
  int32_t sending;
};

t_class* the_class;

void* scale_new(t_symbol*, long argc, t_atom* argv) {
  if (argc > 5) {
    error("scale: the arguments are four ends of ranges and an exponent");
    return nullptr;
  }
  for (long k = 0; k < argc; ++k)
    if (!standin::is_number(argv[k])) {
      error("scale: argument %ld (%s) must be a number", k + 1,
            standin::atom_text(argv[k]).c_str());
      return nullptr;
    }
  auto* x = static_cast<Scale*>(newobject(the_class));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 6);
  x->outlet = outlet_new(x, nullptr);
  const double defaults[4] = {0, 127, 0, 127};
  for (int k = 0; k < 4; ++k) {
    x->ends[k] = k < argc ? atom_getfloatarg(k, argc, argv) : defaults[k];
    if (k < argc && argv[k].a_type == A_FLOAT) x->floats = 1;
  }
  x->exponent = argc == 5 ? atom_getfloatarg(4, argc, argv) : 1.0;
  return x;
}

double scaled(const Scale* x, double value) {
  const double in_range = x->ends[1] - x->ends[0];
  const double out_range = x->ends[3] - x->ends[2];
  const double t = in_range == 0 ? 0 : (value - x->ends[0]) / in_range;
  if (x->exponent == 1) return x->ends[2] + out_range * t;
  if (t == 0) return x->ends[2];
  if (t > 0) return x->ends[2] + out_range * std::pow(t, x->exponent);
  return x->ends[2] - out_range * std::pow(-t, x->exponent);
}

t_atom result_atom(const Scale* x, double value) {
  return x->floats ? standin::make_float(static_cast<float>(value))
                   : standin::make_int(dp::truncate_int32(value));
}

void scale_send(Scale* x) {
  standin::send_unless_looping(
      &x->sending, "scale", [&] { standin::outlet_atoms(x->outlet, {result_atom(x, x->last)}); });
}

void scale_float(Scale* x, double value) {
  const int inlet = proxy_getinlet(&x->header.z_ob);
  if (inlet >= 1 && inlet <= 4) {
    x->ends[inlet - 1] = value;
  } else if (inlet == 5) {
    x->exponent = value;
  } else {
    x->last = scaled(x, value);
    scale_send(x);
  }
}

void scale_int(Scale* x, int32_t value) { scale_float(x, value); }

void scale_bang(Scale* x) {
  if (proxy_getinlet(&x->header.z_ob) == 0) scale_send(x);
}

void scale_list(Scale* x, t_symbol*, long argc, t_atom* argv) {
  if (proxy_getinlet(&x->header.z_ob) != 0) {
    error("scale: the right inlets take one number each");
    return;
  }
  std::vector<t_atom> results;
  for (long k = 0; k < argc; ++k) {
    double value;
    if (!dp::number_at(argc, argv, k, &value)) {
      error("scale: %s is not a number", standin::atom_text(argv[k]).c_str());
      return;
    }
    results.push_back(result_atom(x, scaled(x, value)));
  }
  standin::send_unless_looping(&x->sending, "scale", [&] {
    standin::outlet_anything(x->outlet, gensym("list"), static_cast<long>(results.size()),
                             results.data());
  });
}

void scale_assist(Scale*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"Number or list to scale", "Input low end",
                                       "Input high end",          "Output low end",
                                       "Output high end",         "Exponent"};
  static const char* const outlets[] = {"The scaled number or list"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void scale_main() {
  setup(&the_class, reinterpret_cast<method>(scale_new), nullptr, sizeof(Scale), nullptr, A_GIMME,
        0);
  addbang(reinterpret_cast<method>(scale_bang));
  addint(reinterpret_cast<method>(scale_int));
  addfloat(reinterpret_cast<method>(scale_float));
  addmess(reinterpret_cast<method>(scale_list), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(scale_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered = (standin::register_host_class("scale", scale_main), true);
