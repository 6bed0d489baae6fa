// The running Pd's version and its t_signal layout.
#include "running_pd.h"

#include <dlfcn.h>

#include <cstddef>

namespace dppd::pd {
namespace {

// Pd 0.53's t_signal.
struct SignalBefore054 {
  // Fields that are never read, such as refcount and the two next pointers, stay because they hold
  // the later ones at their offsets.
  int n;
  t_sample* vec;
  t_float sr;
  int refcount;
  int isborrowed;
  t_signal* borrowedfrom;
  t_signal* nextfree;
  t_signal* nextused;
  int vecsize;
};

// Pd 0.54's and later (0.56-5 included).
struct SignalFrom054 {
  int length;
  t_sample* vec;
  t_float sr;
  int nchans;
  int overlap;
  int refcount;
  int isborrowed;
  int isscalar;
  t_signal* borrowedfrom;
  t_signal* nextfree;
  t_signal* nextused;
  int nalloc;
};

// Asked once and kept, since the version can't change while Pd runs. Minor 53 gives false and 54
// true; a major version above 0 is later whatever its minor, so 1.0 passes too.
bool later_layout() {
  static const bool later = [] {
    int major = 0, minor = 0, bugfix = 0;
    sys_getversion(&major, &minor, &bugfix);
    return major > 0 || minor >= 54;
  }();
  return later;
}

// Valid only while later_layout() is false; from054 needs it true. The casts check nothing, so
// each reader below tests first.
const SignalBefore054* before(const t_signal* s) {
  return reinterpret_cast<const SignalBefore054*>(s);
}
const SignalFrom054* from054(const t_signal* s) {
  return reinterpret_cast<const SignalFrom054*>(s);
}

// The mirror of the layout the external was built against is checked against that header.
#if PD_MAJOR_VERSION > 0 || PD_MINOR_VERSION >= 54
static_assert(offsetof(t_signal, s_nchans) == offsetof(SignalFrom054, nchans));
static_assert(offsetof(t_signal, s_isborrowed) == offsetof(SignalFrom054, isborrowed));
static_assert(offsetof(t_signal, s_isscalar) == offsetof(SignalFrom054, isscalar));
static_assert(offsetof(t_signal, s_borrowedfrom) == offsetof(SignalFrom054, borrowedfrom));
static_assert(offsetof(t_signal, s_nalloc) == offsetof(SignalFrom054, nalloc));
#else
static_assert(offsetof(t_signal, s_isborrowed) == offsetof(SignalBefore054, isborrowed));
static_assert(offsetof(t_signal, s_borrowedfrom) == offsetof(SignalBefore054, borrowedfrom));
static_assert(offsetof(t_signal, s_vecsize) == offsetof(SignalBefore054, vecsize));
#endif

}  // namespace

bool pd_has_scalar_inlets() { return later_layout(); }

namespace {
// Looked up in the running Pd: an external that named it would not load in Pd 0.53.
using SetMultiOut = void (*)(t_signal**, int);
// A failed lookup is kept as null too, so dlsym runs at most once.
SetMultiOut set_multiout() {
  static const SetMultiOut found =
      later_layout() ? reinterpret_cast<SetMultiOut>(dlsym(RTLD_DEFAULT, "signal_setmultiout"))
                     : nullptr;
  return found;
}
}  // namespace

bool pd_has_multichannel() { return set_multiout() != nullptr; }

// Call only after pd_has_multichannel() has returned true: otherwise the pointer called here is
// null.
void set_multichannel_out(t_signal** signal, int channels) { set_multiout()(signal, channels); }

// The version test must come first. With 64-bit pointers and 32-bit floats, isscalar lies at byte
// 36, which in the 0.53 record is the upper half of borrowedfrom.
bool signal_is_scalar(const t_signal* s) { return later_layout() && from054(s)->isscalar != 0; }

bool signal_is_borrowed(const t_signal* s) {
  return later_layout() ? from054(s)->isborrowed != 0 : before(s)->isborrowed != 0;
}

bool signal_borrows(const t_signal* s) {
  return later_layout() ? from054(s)->borrowedfrom != nullptr : before(s)->borrowedfrom != nullptr;
}

// Outlets exchange vectors only where this size agrees, so each record keeps a vector of the size
// it states.
int signal_allocated(const t_signal* s) {
  return later_layout() ? from054(s)->nalloc : before(s)->vecsize;
}

// With 1 before 0.54, channel_of's c % channels is 0 and gives the start of the vector.
int signal_channels(const t_signal* s) { return later_layout() ? from054(s)->nchans : 1; }

}  // namespace dppd::pd
