// + - * /: the host's message arithmetic. The left inlet is hot (a number is stored and the
// result sent), the right inlet cold (it stores the operand); bang sends the result again, a
// list "a b" at the left stores b as the operand and a as the left, then sends. With an int
// argument or none the box works in ints: floats are truncated when they arrive and the result
// is an int (wrapping at the int32 range, as the host's 32-bit ints do; an int division by 0
// gives 0). With a float argument ("* 0.5", "+ 1.") it works in floats and sends a float.
#include <cstdint>
#include <string>

#include "box_output.h"
#include "hires.h"
#include "skeleton.h"

namespace {

enum Operator : int32_t { plus, minus, times, divide };

struct Arithmetic {
  t_pxobject header;  // its two inlets are made by z_dsp_setup; it is no signal object
  t_outlet* outlet;
  double left, right;  // whole numbers in int mode
  int32_t floats;      // nonzero when the argument was a float
  int32_t op;
};

t_class* classes[4];
const char* const names[4] = {"+", "-", "*", "/"};

int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

double stored(const Arithmetic* x, double value) {
  return x->floats ? value : dp::truncate_int32(value);
}

void* arithmetic_new(t_symbol*, long argc, t_atom* argv) {
  t_class* cls = standin::class_being_created();
  int32_t op = 0;
  while (op < 3 && classes[op] != cls) ++op;
  if (argc > 1 || (argc == 1 && !standin::is_number(argv[0]))) {
    error("%s: the argument is one number, the right operand", names[op]);
    return nullptr;
  }
  auto* x = static_cast<Arithmetic*>(newobject(cls));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 2);
  x->outlet = outlet_new(x, nullptr);
  x->op = op;
  x->floats = argc == 1 && argv[0].a_type == A_FLOAT;
  x->right = argc == 1 ? stored(x, atom_getfloatarg(0, 1, argv)) : 0;
  return x;
}

void send_result(Arithmetic* x) {
  if (x->floats) {
    const double a = x->left, b = x->right;
    const double r = x->op == plus    ? a + b
                     : x->op == minus ? a - b
                     : x->op == times ? a * b
                                      : a / b;
    standin::outlet_float(x->outlet, r);
    return;
  }
  const auto a = static_cast<int64_t>(x->left), b = static_cast<int64_t>(x->right);
  int64_t r;
  switch (x->op) {
    case plus:
      r = a + b;
      break;
    case minus:
      r = a - b;
      break;
    case times:
      r = a * b;  // both within int32: the product fits in int64
      break;
    default:
      r = b == 0 ? 0 : a / b;  // INT32_MIN / -1 wraps to INT32_MIN
      break;
  }
  standin::outlet_int(x->outlet, wrap(r));
}

void arithmetic_float(Arithmetic* x, double value) {
  if (proxy_getinlet(&x->header.z_ob) == 1) {
    x->right = stored(x, value);
    return;
  }
  x->left = stored(x, value);
  send_result(x);
}

void arithmetic_int(Arithmetic* x, int32_t value) { arithmetic_float(x, value); }

void arithmetic_bang(Arithmetic* x) {
  if (proxy_getinlet(&x->header.z_ob) == 0) send_result(x);
}

void arithmetic_list(Arithmetic* x, t_symbol*, long argc, t_atom* argv) {
  double a = 0, b = 0;
  const bool has_b = dp::number_at(argc, argv, 1, &b);
  if (!dp::number_at(argc, argv, 0, &a)) {
    error("%s: a list of numbers is needed", names[x->op]);
    return;
  }
  if (proxy_getinlet(&x->header.z_ob) == 1) {
    x->right = stored(x, a);
    return;
  }
  if (has_b) x->right = stored(x, b);
  x->left = stored(x, a);
  send_result(x);
}

void arithmetic_set(Arithmetic* x, double value) { x->left = stored(x, value); }

void arithmetic_assist(Arithmetic* x, void*, int32_t which, int32_t index, char* text) {
  const char* kind = x->floats ? "float" : "int";
  if (which == ASSIST_INLET && index == 0)
    std::snprintf(text, 512, "(%s) Left operand: stores and sends the result", kind);
  else if (which == ASSIST_INLET && index == 1)
    std::snprintf(text, 512, "(%s) Right operand, stored", kind);
  else if (which == ASSIST_OUTLET && index == 0)
    std::snprintf(text, 512, "(%s) Result", kind);
}

void arithmetic_setup(t_class** cls) {
  setup(cls, reinterpret_cast<method>(arithmetic_new), nullptr, sizeof(Arithmetic), nullptr,
        A_GIMME, 0);
  addbang(reinterpret_cast<method>(arithmetic_bang));
  addint(reinterpret_cast<method>(arithmetic_int));
  addfloat(reinterpret_cast<method>(arithmetic_float));
  addmess(reinterpret_cast<method>(arithmetic_list), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(arithmetic_set), "set", A_FLOAT, 0);
  addmess(reinterpret_cast<method>(arithmetic_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered =
    (standin::register_host_class("+", [] { arithmetic_setup(&classes[plus]); }),
     standin::register_host_class("-", [] { arithmetic_setup(&classes[minus]); }),
     standin::register_host_class("*", [] { arithmetic_setup(&classes[times]); }),
     standin::register_host_class("/", [] { arithmetic_setup(&classes[divide]); }), true);
