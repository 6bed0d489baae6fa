// The signal chain: Max's "dsp64" handed to the object's dsp method with float32 vectors of the
// binding's own, and the 64-bit perform routine that runs the object's routines on them,
// converting between Max's double signals and the objects' pairs (wide_signals.h).
#include <cstdarg>
#include <string>

#include "adapter.h"

namespace dpmax {
namespace {

Build* being_built = nullptr;  // the build whose dsp method is running
double dsp_sample_rate = 0;    // its sample rate; 0 outside one

using dp::wide::Role;

// The roles of the object's signal inlets or outlets, from its help texts. Signal outlets are
// counted among all outlets by position, as the object's assist counts them.
std::vector<Role> roles_of(Instance* x, bool outlets, int count) {
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
  int index = 0;
  for (int k = 0; k < count; ++index) {
    if (outlets && static_cast<size_t>(index) >= x->outlets.size()) break;
    if (outlets && !x->outlets[static_cast<size_t>(index)]->signal) continue;
    char text[512];
    texts.push_back(adapter::assist(x, outlets, index, text, sizeof text) ? text : "");
    ++k;
  }
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  std::vector<Role> roles(pointers.size());
  dp::wide::roles_from_texts(pointers.data(), static_cast<int>(pointers.size()), roles.data());
  roles.resize(static_cast<size_t>(count), Role::single);
  return roles;
}

int signal_outlet_count(const Instance* x) {
  int count = 0;
  for (const t_outlet* o : x->outlets) count += o->signal ? 1 : 0;
  return count;
}

}  // namespace

namespace adapter {

void* dsp(void* opaque, const int16_t* counts, double sample_rate, long vector_size) {
  auto* x = static_cast<Instance*>(opaque);
  if (!x || x->released) return nullptr;
  const t_class::Handler* h = x->cls->find(gensym("dsp"));
  if (!h || vector_size <= 0) return nullptr;
  const int inlets = x->signal_inlets;
  const int outlets = signal_outlet_count(x);
  Build& b = x->builds[x->next_build];
  x->next_build ^= 1;
  b.owner = x;
  b.vector_size = static_cast<int32_t>(vector_size);
  if (b.inlet_roles.size() != static_cast<size_t>(inlets)) b.inlet_roles = roles_of(x, false, inlets);
  if (b.outlet_roles.size() != static_cast<size_t>(outlets))
    b.outlet_roles = roles_of(x, true, outlets);
  b.inlet_connected.assign(static_cast<size_t>(inlets), false);
  b.vectors.assign(static_cast<size_t>(inlets + outlets),
                   std::vector<float>(static_cast<size_t>(vector_size), 0.0f));
  b.descriptors.assign(static_cast<size_t>(inlets + outlets), t_signal{});
  std::vector<t_signal*> sp;
  std::vector<int16_t> flags;  // 1 for connected, 0 for not, as on the other hosts
  for (int k = 0; k < inlets + outlets; ++k) {
    b.descriptors[static_cast<size_t>(k)] = {b.vector_size, b.vectors[static_cast<size_t>(k)].data(),
                                             static_cast<float>(sample_rate)};
    flags.push_back(counts[k] ? 1 : 0);
    if (k < inlets) b.inlet_connected[static_cast<size_t>(k)] = counts[k] != 0;
  }
  // A plain inlet with a signal and its hi-res inlet without one get the whole value split into
  // the pair: the object is told that its hi-res inlet has something, so that it reads the
  // remainder written there (an object may skip an unconnected hi-res inlet).
  for (int k = 0; k + 1 < inlets; ++k) {
    if (b.inlet_roles[static_cast<size_t>(k)] != Role::plain) continue;
    if (flags[static_cast<size_t>(k)]) flags[static_cast<size_t>(k) + 1] = 1;
    ++k;
  }
  for (t_signal& d : b.descriptors) sp.push_back(&d);
  b.chain.clear();

  CurrentScope scope(x);
  BufferWindow window;
  being_built = &b;
  dsp_sample_rate = sample_rate;
  using dsp_method = void (*)(void*, t_signal**, int16_t*);
  reinterpret_cast<dsp_method>(h->function)(x->record, sp.data(), flags.data());
  being_built = nullptr;
  dsp_sample_rate = 0;
  return b.chain.empty() ? nullptr : &b;
}

// Max's vectors into the object's (every input is read before any output is written: Max may
// hand an outlet the memory of an inlet), the object's routines, and its vectors back out.
void perform(void* opaque, double** inputs, long inlet_count, double** outputs, long outlet_count,
             long frames) {
  auto* b = static_cast<Build*>(opaque);
  Instance* x = b->owner;
  const int32_t n = b->vector_size;
  const auto inlets = static_cast<long>(b->inlet_roles.size());
  const auto outlets = static_cast<long>(b->outlet_roles.size());
  if (frames != n || inlet_count < inlets || outlet_count < outlets) {
    // Not the vector the routines were added for: silence rather than a read past a vector.
    for (long j = 0; j < outlet_count; ++j)
      for (long i = 0; i < frames; ++i) outputs[j][i] = 0.0;
    return;
  }
  auto in = [&](long k) { return b->inlet_connected[static_cast<size_t>(k)] ? inputs[k] : nullptr; };
  auto vec = [&](long k) { return b->vectors[static_cast<size_t>(k)].data(); };
  for (long k = 0; k < inlets; ++k) {
    if (b->inlet_roles[static_cast<size_t>(k)] == Role::plain && k + 1 < inlets) {
      dp::wide::narrow_pair(in(k), in(k + 1), vec(k), vec(k + 1), n);
      ++k;
    } else {
      dp::wide::narrow_single(in(k), vec(k), n);
    }
  }
  reinterpret_cast<t_pxobject*>(x->record)->z_disabled = max::disabled(x->box) ? 1 : 0;
  {
    BufferWindow window;
    for (Routine& r : b->chain) r.routine(r.arguments.data());
  }
  for (long j = 0; j < outlets; ++j) {
    if (b->outlet_roles[static_cast<size_t>(j)] == Role::plain && j + 1 < outlets) {
      dp::wide::widen_pair(vec(inlets + j), vec(inlets + j + 1), outputs[j], outputs[j + 1], n);
      ++j;
    } else {
      dp::wide::widen_single(vec(inlets + j), outputs[j], n);
    }
  }
}

}  // namespace adapter
}  // namespace dpmax

void dsp_add(t_perfroutine routine, int32_t count, ...) {
  dpmax::Build* b = dpmax::being_built;
  if (!b) {
    error("dsp_add: called outside a dsp method");
    return;
  }
  if (count < 0 || count > dp::core::kMaxPerformArguments) {
    error("dsp_add: %d arguments refused", count);
    return;
  }
  dpmax::Routine r{routine, std::vector<t_int>(static_cast<size_t>(count) + 1, 0)};
  va_list args;
  va_start(args, count);
  for (int32_t i = 1; i <= count; ++i) r.arguments[static_cast<size_t>(i)] = va_arg(args, t_int);
  va_end(args);
  b->chain.push_back(std::move(r));
}

float sys_getsr() {
  return dpmax::dsp_sample_rate > 0 ? static_cast<float>(dpmax::dsp_sample_rate)
                                    : dpmax::max::sample_rate();
}
