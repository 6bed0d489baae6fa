// A box's inlets and outlets, made on Max's box as the object asks for them.
#include "sdk.h"

namespace dpmax::max {

void make_inlets(void* opaque, int signal_count, int number_inlet) {
  auto* box = static_cast<Box*>(opaque);
  // Inlets made later lie left of those made before: the number inlet, rightmost, comes first.
  if (number_inlet > 0) box->number_proxy = proxy_new(box, number_inlet, &box->proxy_inlet);
  dsp_setup(&box->header, signal_count);
}

void* add_outlet(void* box, bool signal) { return outlet_new(box, signal ? "signal" : nullptr); }

void outlet_bang(void* outlet) { ::outlet_bang(outlet); }

bool disabled(void* box) { return static_cast<Box*>(box)->header.z_disabled != 0; }

float sample_rate() { return sys_getsr(); }

}  // namespace dpmax::max
