// Calling a handler with atoms converted to the argument kinds it was registered with.
//
// A handler's arguments are of three kinds only (an int32, a double, a pointer: the record, a
// symbol, a count or the atoms), so the call is made directly, with a function type built for
// the sequence of argument classes: integers and pointers travel in integer registers (an int32
// in the low half of one), doubles in floating-point registers, which is what the handler's own
// signature asks of every ABI the bindings are built for. No call library is needed, and so a
// Pd external or a plug-in depends on nothing beyond the C and C++ runtimes.
#include "calls.h"

#include <cstdint>
#include <string>
#include <vector>

#include "hires.h"

namespace dp::handlers {

std::vector<int16_t> read_kinds(int first, va_list args) {
  std::vector<int16_t> kinds;
  for (int kind = first; kind != A_NOTHING; kind = va_arg(args, int)) {
    kinds.push_back(static_cast<int16_t>(kind));
    if (kinds.size() > 64) break;  // a list that was never closed with 0
  }
  return kinds;
}

namespace {

// One argument of the call: an integer or pointer, or a double.
struct Argument {
  bool is_double;
  intptr_t integer;
  double number;
};

// The most arguments one handler call can take, the record included: every registered kinds
// list fits (the longest is 4), with room to spare.
constexpr int kMaxArguments = 7;

// Calls `function` with the arguments collected so far plus the rest of [next, end).
template <typename... Collected>
void* call_with(method function, const Argument* next, const Argument* end,
                Collected... collected) {
  if (next == end) return reinterpret_cast<void* (*)(Collected...)>(function)(collected...);
  if constexpr (sizeof...(Collected) < kMaxArguments) {
    if (next->is_double) return call_with(function, next + 1, end, collected..., next->number);
    return call_with(function, next + 1, end, collected..., next->integer);
  } else {
    return nullptr;  // not reached: the count is checked before the call
  }
}

std::string describe(const char* who, const char* selector) {
  std::string text = who;
  if (selector && *selector) text += std::string(" \"") + selector + "\"";
  return text;
}

}  // namespace

bool call_with_kinds(const char* who, const char* selector, method function,
                     const std::vector<int16_t>& kinds, void* self, t_symbol* selector_symbol,
                     long argc, const t_atom* argv, void** result, const double* whole,
                     long whole_count) {
  if (!function) return false;
  if (argc < 0 || !argv) argc = 0;
  auto integer = [](intptr_t v) { return Argument{false, v, 0.0}; };
  auto pointer = [&](const void* p) { return integer(reinterpret_cast<intptr_t>(p)); };
  std::vector<Argument> arguments;
  if (self) arguments.push_back(pointer(self));

  if (kinds.size() == 1 && kinds[0] == A_GIMME) {
    arguments.insert(arguments.end(),
                     {pointer(selector_symbol), integer(static_cast<intptr_t>(argc)), pointer(argv)});
  } else {
    long used = 0;
    for (int16_t kind : kinds) {
      const bool present = used < argc;
      const t_atom* atom = present ? &argv[used] : nullptr;
      const long position = used + 1;
      Argument a{};
      switch (kind) {
        case A_LONG:
        case A_DEFLONG:
        case A_FLOAT:
        case A_DEFFLOAT: {
          const bool required = kind == A_LONG || kind == A_FLOAT;
          if (!present && required) {
            error("%s: argument %ld is missing (a number)", describe(who, selector).c_str(),
                  position);
            return false;
          }
          if (present && !is_number(*atom)) {
            error("%s: argument %ld (%s) must be a number", describe(who, selector).c_str(),
                  position, atom_text(*atom).c_str());
            return false;
          }
          const double v = !present                         ? 0.0
                           : whole && used < whole_count ? whole[used]
                                                         : atom_getfloatarg(0, 1, atom);
          if (kind == A_LONG || kind == A_DEFLONG)
            a = integer(dp::truncate_int32(v));
          else
            a = Argument{true, 0, v};
          break;
        }
        case A_SYM:
        case A_DEFSYM: {
          if (!present && kind == A_SYM) {
            error("%s: argument %ld is missing (a symbol)", describe(who, selector).c_str(),
                  position);
            return false;
          }
          if (present && atom->a_type != A_SYM) {
            error("%s: argument %ld (%s) must be a symbol", describe(who, selector).c_str(),
                  position, atom_text(*atom).c_str());
            return false;
          }
          a = pointer(present ? atom->a_w.w_sym : gensym(""));
          break;
        }
        default:
          error("%s: cannot be sent as a message", describe(who, selector).c_str());
          return false;
      }
      arguments.push_back(a);
      if (present) ++used;
    }
    if (used < argc) {
      std::vector<t_atom> extra(argv + used, argv + argc);
      error("%s: extra arguments ignored: %s", describe(who, selector).c_str(),
            atoms_text(extra).c_str());
    }
  }

  if (arguments.size() > static_cast<size_t>(kMaxArguments)) {
    error("%s: the host cannot call a handler of more than %d arguments",
          describe(who, selector).c_str(), kMaxArguments - 1);
    return false;
  }
  void* returned =
      call_with(function, arguments.data(), arguments.data() + arguments.size());
  if (result) *result = returned;
  return true;
}

}  // namespace dp::handlers
