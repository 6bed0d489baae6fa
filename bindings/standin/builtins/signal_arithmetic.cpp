// *~ +~ -~ /~: the host's float32 signal arithmetic, left op right on every sample. Each inlet
// takes a signal or a number; a number is used while no signal is connected there (the right
// one starts as the argument, default 0). Computed in float32, as the host's own signal
// objects compute; /~ gives 0 where the divisor is 0.
#include <atomic>

#include "../runtime.h"
#include "box_output.h"
#include "skeleton.h"

namespace {

// The values index both classes and names, and signal_arithmetic_new recovers one from a position
// in classes, so the order here and the order of names must change together.
enum Operator : int32_t { plus, minus, times, divide };

struct SignalArithmetic {
  t_pxobject header;
  // Index 0 is the left operand and 1 the right. The float handler writes them and the perform
  // routines read them, both through relaxed atomics, so a change of number needs no rebuilt
  // chain.
  float values[2];  // the numbers each inlet uses without a signal
  int32_t op;
};

t_class* classes[4];
const char* const names[4] = {"+~", "-~", "*~", "/~"};

// atomic_ref needs a non-const object, hence the cast; nothing is written. Each number is read
// whole, but relaxed order promises nothing about the two numbers relative to each other.
float load(const float& v) {
  return std::atomic_ref<float>(const_cast<float&>(v)).load(std::memory_order_relaxed);
}

// The operator is a template argument, so the sample loops carry no branch on it. Divide is what
// remains after the three tests; -0 also compares equal to 0 and gives 0, while a NaN divisor does
// not and gives NaN.
template <Operator op>
float apply(float a, float b) {
  if constexpr (op == plus) return a + b;
  if constexpr (op == minus) return a - b;
  if constexpr (op == times) return a * b;
  return b == 0 ? 0.0f : a / b;
}

// Both inlets are vectors: a connected signal, or a vector the routine fills with the number.
template <Operator op>
t_int* perform_signals(t_int* w) {
  const float* a = dp::perform_vector(w, 1);
  const float* b = dp::perform_vector(w, 2);
  float* out = dp::perform_vector(w, 3);
  const int32_t n = dp::perform_count(w, 4);
  const auto* x = dp::perform_record<SignalArithmetic>(w, 5);
  // A disabled box leaves its output vector untouched, but must still return the address after its
  // own entry: the routine's slot plus five arguments, so w + 6.
  if (x->header.z_disabled) return w + 6;
  for (int32_t i = 0; i < n; ++i) out[i] = apply<op>(a[i], b[i]);
  return w + 6;
}

template <Operator op>
t_int* perform_signal_number(t_int* w) {
  const float* a = dp::perform_vector(w, 1);
  float* out = dp::perform_vector(w, 2);
  const int32_t n = dp::perform_count(w, 3);
  const auto* x = dp::perform_record<SignalArithmetic>(w, 4);
  if (x->header.z_disabled) return w + 5;
  // Read once per vector: a number that arrives during the loop takes effect from the next call.
  const float b = load(x->values[1]);
  for (int32_t i = 0; i < n; ++i) out[i] = apply<op>(a[i], b);
  return w + 5;
}

template <Operator op>
t_int* perform_number_signal(t_int* w) {
  const float* b = dp::perform_vector(w, 1);
  float* out = dp::perform_vector(w, 2);
  const int32_t n = dp::perform_count(w, 3);
  const auto* x = dp::perform_record<SignalArithmetic>(w, 4);
  if (x->header.z_disabled) return w + 5;
  const float a = load(x->values[0]);
  for (int32_t i = 0; i < n; ++i) out[i] = apply<op>(a, b[i]);
  return w + 5;
}

// With neither inlet connected one result serves the whole vector. For example, numbers 3 and 4
// under times fill it with 12.
template <Operator op>
t_int* perform_numbers(t_int* w) {
  float* out = dp::perform_vector(w, 1);
  const int32_t n = dp::perform_count(w, 2);
  const auto* x = dp::perform_record<SignalArithmetic>(w, 3);
  if (x->header.z_disabled) return w + 4;
  const float value = apply<op>(load(x->values[0]), load(x->values[1]));
  for (int32_t i = 0; i < n; ++i) out[i] = value;
  return w + 4;
}

template <Operator op>
void add_routine(SignalArithmetic* x, t_signal** sp, const int16_t* count) {
  const t_int n = sp[0]->s_n;
  // A nonzero count means a signal is connected to that inlet. The number after each routine is
  // how many arguments follow; it must agree with the offsets the routine reads and with its
  // return value, which is one more.
  if (count[0] && count[1])
    dsp_add(perform_signals<op>, 5, sp[0]->s_vec, sp[1]->s_vec, sp[2]->s_vec, n, x);
  else if (count[0])
    dsp_add(perform_signal_number<op>, 4, sp[0]->s_vec, sp[2]->s_vec, n, x);
  else if (count[1])
    dsp_add(perform_number_signal<op>, 4, sp[1]->s_vec, sp[2]->s_vec, n, x);
  else
    dsp_add(perform_numbers<op>, 3, sp[2]->s_vec, n, x);
}

void signal_arithmetic_dsp(SignalArithmetic* x, t_signal** sp, int16_t* count) {
  // Turns the op stored at run time into the template argument, once when the chain is built
  // rather than on each vector.
  switch (x->op) {
    case plus:
      return add_routine<plus>(x, sp, count);
    case minus:
      return add_routine<minus>(x, sp, count);
    case times:
      return add_routine<times>(x, sp, count);
    default:
      return add_routine<divide>(x, sp, count);
  }
}

void* signal_arithmetic_new(double value) {
  t_class* cls = standin::class_being_created();
  auto* x = static_cast<SignalArithmetic*>(newobject(cls));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 2);
  outlet_new(x, "signal");
  // The box's class tells which operator it is: a match at classes[2] gives 2, times. The search
  // stops at 3, so a class that is none of the first three is taken as divide.
  int32_t op = 0;
  while (op < 3 && classes[op] != cls) ++op;
  x->op = op;
  // The argument sets only the right operand; the left number is set through
  // signal_arithmetic_float.
  x->values[1] = static_cast<float>(value);
  return x;
}

void signal_arithmetic_float(SignalArithmetic* x, double value) {
  // Only inlet 1 selects the right operand; whatever else proxy_getinlet reports goes to the left,
  // which keeps the index within values.
  const int inlet = proxy_getinlet(&x->header.z_ob) == 1 ? 1 : 0;
  std::atomic_ref<float>(x->values[inlet])
      .store(static_cast<float>(value), std::memory_order_relaxed);
}

void signal_arithmetic_assist(SignalArithmetic* x, void*, int32_t which, int32_t index,
                              char* text) {
  // For any other inlet or outlet, text is left as the caller passed it.
  if (which == ASSIST_INLET && (index == 0 || index == 1))
    std::snprintf(text, 512, "(signal/float) %s operand", index == 0 ? "Left" : "Right");
  else if (which == ASSIST_OUTLET && index == 0)
    std::snprintf(text, 512, "(signal) Left %s right", names[x->op]);
}

// Runs once for each operator with its own slot in classes, which has to be filled before
// signal_arithmetic_new can tell the operators apart.
void signal_arithmetic_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(signal_arithmetic_new), reinterpret_cast<method>(z_dsp_free),
        sizeof(SignalArithmetic), nullptr, A_DEFFLOAT, 0);
  addmess(reinterpret_cast<method>(signal_arithmetic_dsp), "dsp", A_CANT, 0);
  addfloat(reinterpret_cast<method>(signal_arithmetic_float));
  addmess(reinterpret_cast<method>(signal_arithmetic_assist), "assist", A_CANT, 0);
  z_add_signalmethod();
}

}  // namespace

// The comma expression makes the four registrations run in order during static initialization; the
// final true only gives the variable its value.
static const bool registered =
    (standin::register_host_class("+~", [] { signal_arithmetic_setup(&classes[plus]); }),
     standin::register_host_class("-~", [] { signal_arithmetic_setup(&classes[minus]); }),
     standin::register_host_class("*~", [] { signal_arithmetic_setup(&classes[times]); }),
     standin::register_host_class("/~", [] { signal_arithmetic_setup(&classes[divide]); }), true);
