// cycle~: a cosine oscillator read from a 512-point table with linear interpolation, as the
// host's float32 oscillator reads it. The left inlet is the frequency in Hz (a signal, or a
// number used while none is connected; the first argument, default 0); the right inlet adds a
// signal to the phase (in cycles), and a number there sets the phase. "set NAME [OFFSET]" (or a
// buffer~ name as the second argument) reads the table from 512 samples of that buffer~'s first
// channel from OFFSET, instead of the cosine; "set" alone goes back to the cosine. The buffer's
// samples are copied when the table is set and again whenever the signal chain is built.
//
// Each sample sends the table at the phase, then the phase moves on by frequency / sample rate
// (kept in double, in [0, 1)).
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <string>

#include "../buffers.h"
#include "box_output.h"
#include "hires.h"
#include "skeleton.h"

namespace {

constexpr int table_size = 512;
using Table = std::array<float, table_size + 1>;  // the last point repeats the first

const Table& cosine_table() {
  static const Table table = [] {
    Table t{};
    for (int k = 0; k < table_size; ++k)
      t[static_cast<size_t>(k)] =
          static_cast<float>(std::cos(2 * std::numbers::pi * k / table_size));
    t[table_size] = t[0];
    return t;
  }();
  return table;
}

struct Tables {
  Table own[2];  // a buffer's samples; the one not in use is refilled
  std::atomic<const Table*> in_use{&cosine_table()};
  int next = 0;
};

struct Cycle {
  t_pxobject header;
  Tables* tables;
  t_symbol* buffer_name;  // the empty symbol for the cosine
  int32_t buffer_offset;
  float frequency;
  double phase;                    // in cycles, [0, 1)
  std::atomic<int32_t> phase_set;  // a phase from the right inlet waits here for the chain
  std::atomic<float> new_phase;
  double seconds_per_sample;
};

t_class* the_class;

// In [0, 1); a phase that is no longer finite (an infinite frequency) starts again at 0.
double wrapped(double p) { return std::isfinite(p) ? p - std::floor(p) : 0.0; }

float lookup(const Table& t, double phase) {
  const double position = wrapped(phase) * table_size;
  auto k = static_cast<int>(position);  // position is in [0, 512]: phase is finite, in [0, 1)
  if (k >= table_size) k = table_size - 1;
  const auto f = static_cast<float>(position - k);
  const float a = t[static_cast<size_t>(k)];
  return a + f * (t[static_cast<size_t>(k) + 1] - a);
}

// Copies the buffer's table, or goes back to the cosine: into the table not in use, which then
// takes its place. Beside a chain thread the message side waits for the next vector, so that
// the table given up is no longer read when the next `set` refills it.
void read_table(Cycle* x, bool in_dsp) {
  Tables& tables = *x->tables;
  if (x->buffer_name->s_name[0] == 0) {
    tables.in_use.store(&cosine_table(), std::memory_order_release);
    return;
  }
  t_buffer* b = standin::find_host_buffer(x->buffer_name->s_name);
  if (!b || !b->b_valid) {
    error("cycle~: no buffer~ %s; the cosine table is used", x->buffer_name->s_name);
    tables.in_use.store(&cosine_table(), std::memory_order_release);
    return;
  }
  Table& t = tables.own[tables.next];
  tables.next ^= 1;
  b->b_inuse.fetch_add(1, std::memory_order_acquire);  // the samples stay while they are copied
  for (int k = 0; k < table_size; ++k) {
    const int64_t frame = int64_t{x->buffer_offset} + k;
    t[static_cast<size_t>(k)] =
        frame >= 0 && frame < b->b_frames ? b->b_samples[frame * b->b_nchans] : 0.0f;
  }
  b->b_inuse.fetch_sub(1, std::memory_order_release);
  t[table_size] = t[0];
  tables.in_use.store(&t, std::memory_order_release);
  if (!in_dsp && standin::chain_thread_running()) standin::wait_for_next_vector();
}

void take_phase(Cycle* x) {
  if (x->phase_set.exchange(0, std::memory_order_acquire))
    x->phase = wrapped(x->new_phase.load(std::memory_order_relaxed));
}

t_int* cycle_perform(t_int* w) {
  auto* x = dp::perform_record<Cycle>(w, 1);
  const float* frequency = dp::perform_vector(w, 2);  // null: the number
  const float* phase_in = dp::perform_vector(w, 3);   // null: none
  float* out = dp::perform_vector(w, 4);
  const int32_t n = dp::perform_count(w, 5);
  if (x->header.z_disabled) return w + 6;
  take_phase(x);
  const Table& t = *x->tables->in_use.load(std::memory_order_acquire);
  const float fixed = std::atomic_ref<float>(x->frequency).load(std::memory_order_relaxed);
  double phase = x->phase;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = lookup(t, phase_in ? phase + phase_in[i] : phase);
    phase = wrapped(phase + (frequency ? frequency[i] : fixed) * x->seconds_per_sample);
  }
  x->phase = phase;
  return w + 6;
}

void cycle_dsp(Cycle* x, t_signal** sp, int16_t* count) {
  x->seconds_per_sample = 1.0 / sp[0]->s_sr;
  read_table(x, true);
  dsp_add(cycle_perform, 5, x, count[0] ? sp[0]->s_vec : nullptr, count[1] ? sp[1]->s_vec : nullptr,
          sp[2]->s_vec, static_cast<t_int>(sp[0]->s_n));
}

void* cycle_new(t_symbol*, long argc, t_atom* argv) {
  float frequency = 0, phase = 0;
  t_symbol* buffer = gensym("");
  int32_t offset = 0;
  long k = 0;
  if (k < argc && standin::is_number(argv[k]))
    frequency = static_cast<float>(atom_getfloatarg(k++, argc, argv));
  if (k < argc && argv[k].a_type == A_SYM && argv[k].a_w.w_sym->s_name[0] != '@')
    buffer = argv[k++].a_w.w_sym;
  if (k < argc && standin::is_number(argv[k]))
    offset = dp::truncate_int32(atom_getfloatarg(k++, argc, argv));
  for (; k + 1 < argc; k += 2) {
    const std::string word = argv[k].a_type == A_SYM ? argv[k].a_w.w_sym->s_name : "";
    if (word == "@frequency" && standin::is_number(argv[k + 1]))
      frequency = static_cast<float>(atom_getfloatarg(k + 1, argc, argv));
    else if (word == "@phase" && standin::is_number(argv[k + 1]))
      phase = static_cast<float>(atom_getfloatarg(k + 1, argc, argv));
    else if (word == "@buffer" && argv[k + 1].a_type == A_SYM)
      buffer = argv[k + 1].a_w.w_sym;
    else if (word == "@buffer_offset" && standin::is_number(argv[k + 1]))
      offset = dp::truncate_int32(atom_getfloatarg(k + 1, argc, argv));
    else
      break;
  }
  if (k < argc) {
    error(
        "cycle~: %s refused: the arguments are a frequency, a buffer~ name and an offset, "
        "@frequency, @phase, @buffer and @buffer_offset",
        standin::atom_text(argv[k]).c_str());
    return nullptr;
  }
  auto* x = static_cast<Cycle*>(newobject(the_class));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 2);
  outlet_new(x, "signal");
  x->tables = new Tables;
  x->buffer_name = buffer;
  x->buffer_offset = offset;
  x->frequency = frequency;
  x->phase = wrapped(phase);
  x->seconds_per_sample = 1.0 / sys_getsr();
  return x;
}

void cycle_free(Cycle* x) {
  delete x->tables;
  z_dsp_free(&x->header);
}

void cycle_float(Cycle* x, double value) {
  if (proxy_getinlet(&x->header.z_ob) == 1) {
    x->new_phase.store(static_cast<float>(value), std::memory_order_relaxed);
    x->phase_set.store(1, std::memory_order_release);
  } else {
    std::atomic_ref<float>(x->frequency)
        .store(static_cast<float>(value), std::memory_order_relaxed);
  }
}

void cycle_set(Cycle* x, t_symbol*, long argc, t_atom* argv) {
  x->buffer_name = argc >= 1 && argv[0].a_type == A_SYM ? argv[0].a_w.w_sym : gensym("");
  x->buffer_offset = dp::truncate_int32(atom_getfloatarg(1, argc, argv));
  read_table(x, false);
}

void cycle_assist(Cycle*, void*, int32_t which, int32_t index, char* text) {
  static const char* const inlets[] = {"(signal/float) Frequency in Hz",
                                       "(signal) Phase added, (float) phase set, in cycles"};
  static const char* const outlets[] = {"(signal) The table at the phase"};
  dp::assist_from_tables(which, index, text, inlets, outlets);
}

void cycle_main() {
  setup(&the_class, reinterpret_cast<method>(cycle_new), reinterpret_cast<method>(cycle_free),
        sizeof(Cycle), nullptr, A_GIMME, 0);
  addmess(reinterpret_cast<method>(cycle_dsp), "dsp", A_CANT, 0);
  addfloat(reinterpret_cast<method>(cycle_float));
  addmess(reinterpret_cast<method>(cycle_set), "set", A_GIMME, 0);
  addmess(reinterpret_cast<method>(cycle_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
}

}  // namespace

static const bool registered = (standin::register_host_class("cycle~", cycle_main), true);
