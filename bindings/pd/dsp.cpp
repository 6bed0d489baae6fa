// The signal chain: Pd's dsp call handed to the object's dsp method with the descriptors and
// connection flags it expects, dsp_add, and the sample rate.
#include <algorithm>
#include <cstdarg>

#include "adapter.h"
#include "wide_signals.h"

namespace dppd {
namespace {

// The sample rate of the dsp call in progress (an upsampled subpatch runs at a rate of its
// own); 0 outside one.
float dsp_sample_rate = 0;

// What the binding gives an object for its inlets: Pd's vector, or a private copy of it when
// Pd handed the same memory to one of the object's outlets of another position. (Pd reuses
// vectors: an outlet may be an inlet's vector. The objects allow an outlet to share the
// memory of the inlet at the same position, and no other.)
float* input_vector(Instance* x, int k, float* const* inputs, float* const* outputs, int outlets,
                    int n) {
  float* v = inputs[k];
  for (int j = 0; j < outlets; ++j) {
    if (outputs[j] != v || j == k) continue;
    x->private_vectors.emplace_back(static_cast<size_t>(n));
    float* copy = x->private_vectors.back().data();
    pd::chain_add_copy(v, copy, n);
    return copy;
  }
  return v;
}

}  // namespace

namespace adapter {

int set_channels(void* opaque, int count) {
  auto* x = static_cast<Instance*>(opaque);
  return x ? set_channel_count(x, count) : 1;
}

void dsp(void* opaque, int c, int inlets, int outlets, float* const* vectors, const int16_t* counts,
         int n, float sample_rate) {
  auto* box_instance = static_cast<Instance*>(opaque);
  if (!box_instance || c < 0 || c > static_cast<int>(box_instance->more_channels.size())) return;
  Instance* x = channel(box_instance, c);
  if (x->released) return;
  const t_class::Handler* h = x->cls->find(gensym("dsp"));
  if (!h) return;
  // Pd's main inlet takes signals even where the object has no signal inlet (dp.count~):
  // its vector is not handed on.
  const int skipped = inlets > x->signal_inlets ? inlets - x->signal_inlets : 0;
  const int object_inlets = inlets - skipped;
  float* const* inputs = vectors + skipped;
  float* const* outputs = vectors + inlets;

  x->private_vectors.clear();
  x->private_vectors.reserve(static_cast<size_t>(object_inlets));
  x->descriptors.assign(static_cast<size_t>(object_inlets + outlets), t_signal{});
  std::vector<t_signal*> sp;
  std::vector<int16_t> flags;  // 1 for connected, 0 for not, as on the other host
  for (int k = 0; k < object_inlets; ++k) {
    float* v = input_vector(x, k, inputs, outputs, outlets, n);
    x->descriptors[static_cast<size_t>(k)] = {n, v, sample_rate};
    flags.push_back(counts[k + skipped] ? 1 : 0);
  }
  for (int j = 0; j < outlets; ++j) {
    x->descriptors[static_cast<size_t>(object_inlets + j)] = {n, outputs[j], sample_rate};
    flags.push_back(counts[inlets + j] ? 1 : 0);
  }
  for (t_signal& d : x->descriptors) sp.push_back(&d);

  CurrentScope scope(x);
  const float saved_rate = dsp_sample_rate;
  dsp_sample_rate = sample_rate;
  using dsp_method = void (*)(void*, t_signal**, int16_t*);
  reinterpret_cast<dsp_method>(h->function)(x->record, sp.data(), flags.data());
  dsp_sample_rate = saved_rate;
}

void signal_roles(void* opaque, int inlets, int outlets, uint8_t* roles) {
  auto* x = static_cast<Instance*>(opaque);
  std::fill(roles, roles + inlets + outlets, static_cast<uint8_t>(dp::wide::Role::single));
  if (!x || x->released) return;
  // The help texts are fixed: asked once per box.
  if (x->signal_roles.size() == static_cast<size_t>(inlets + outlets)) {
    std::copy(x->signal_roles.begin(), x->signal_roles.end(), roles);
    return;
  }
  const t_class::Handler* h = x->cls->find(gensym("assist"));
  if (!h) return;
  // The objects' help texts say which inlets and outlets are hi-res halves.
  using assist_method = void (*)(void*, void*, int32_t, int32_t, char*);
  auto assist = reinterpret_cast<assist_method>(h->function);
  CurrentScope scope(x);
  std::vector<std::string> texts;
  char text[512];
  const int skipped = inlets > x->signal_inlets ? inlets - x->signal_inlets : 0;
  for (int k = 0; k < inlets - skipped; ++k) {
    text[0] = 0;
    assist(x->record, nullptr, ASSIST_INLET, k, text);
    texts.emplace_back(text);
  }
  for (int m = 0; m < static_cast<int>(x->outlets.size()); ++m) {
    if (!x->outlets[static_cast<size_t>(m)]->signal) continue;
    text[0] = 0;
    assist(x->record, nullptr, ASSIST_OUTLET, m, text);
    texts.emplace_back(text);
  }
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  std::vector<dp::wide::Role> found(pointers.size());
  const int object_inlets = inlets - skipped;
  dp::wide::roles_from_texts(pointers.data(), object_inlets, found.data());
  const int object_outlets =
      std::min<int>(outlets, static_cast<int>(pointers.size()) - object_inlets);
  dp::wide::roles_from_texts(pointers.data() + object_inlets, object_outlets,
                             found.data() + object_inlets);
  for (int k = 0; k < object_inlets; ++k)
    roles[skipped + k] = static_cast<uint8_t>(found[static_cast<size_t>(k)]);
  for (int j = 0; j < object_outlets; ++j)
    roles[inlets + j] = static_cast<uint8_t>(found[static_cast<size_t>(object_inlets + j)]);
  x->signal_roles.assign(roles, roles + inlets + outlets);
}

}  // namespace adapter
}  // namespace dppd

void dsp_add(t_perfroutine routine, int32_t count, ...) {
  if (!routine || count < 0 || count > dp::core::kMaxPerformArguments) {
    error("dsp_add: %d arguments refused", count);
    return;
  }
  t_int arguments[dp::core::kMaxPerformArguments];
  va_list args;
  va_start(args, count);
  for (int32_t i = 0; i < count; ++i) arguments[i] = va_arg(args, t_int);
  va_end(args);
  dppd::pd::chain_add(reinterpret_cast<dppd::Routine>(routine), count, arguments);
}

float sys_getsr() {
  return dppd::dsp_sample_rate > 0 ? dppd::dsp_sample_rate : dppd::pd::global_sample_rate();
}
