// Calling a handler with atoms converted to the argument kinds it was registered with. The call
// itself goes through libffi, so one routine serves every signature a class can register.
#include "calls.h"

#include <ffi.h>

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

// One argument of the call: its libffi type and the storage libffi reads it from.
struct Argument {
  ffi_type* type;
  union {
    void* pointer;
    int32_t int32;
    double number;
    long count;
  } value;
};

std::string describe(const char* who, const char* selector) {
  std::string text = who;
  if (selector && *selector) text += std::string(" \"") + selector + "\"";
  return text;
}

}  // namespace

bool call_with_kinds(const char* who, const char* selector, method function,
                     const std::vector<int16_t>& kinds, void* self, t_symbol* selector_symbol,
                     long argc, const t_atom* argv, void** result) {
  if (!function) return false;
  if (argc < 0 || !argv) argc = 0;
  std::vector<Argument> arguments;
  if (self) arguments.push_back({&ffi_type_pointer, {self}});

  if (kinds.size() == 1 && kinds[0] == A_GIMME) {
    Argument s{&ffi_type_pointer, {}};
    s.value.pointer = selector_symbol;
    Argument n{&ffi_type_slong, {}};
    n.value.count = argc;
    Argument v{&ffi_type_pointer, {}};
    v.value.pointer = const_cast<t_atom*>(argv);
    arguments.insert(arguments.end(), {s, n, v});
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
          const double v = present ? atom_getfloatarg(0, 1, atom) : 0.0;
          if (kind == A_LONG || kind == A_DEFLONG) {
            a.type = &ffi_type_sint32;
            a.value.int32 = dp::truncate_int32(v);
          } else {
            a.type = &ffi_type_double;
            a.value.number = v;
          }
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
          a.type = &ffi_type_pointer;
          a.value.pointer = present ? atom->a_w.w_sym : gensym("");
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

  std::vector<ffi_type*> types;
  std::vector<void*> values;
  for (Argument& a : arguments) {
    types.push_back(a.type);
    values.push_back(&a.value);
  }
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), &ffi_type_pointer,
                   types.data()) != FFI_OK) {
    error("%s: the host cannot call this handler", describe(who, selector).c_str());
    return false;
  }
  void* returned = nullptr;
  ffi_call(&cif, FFI_FN(function), &returned, values.data());
  if (result) *result = returned;
  return true;
}

}  // namespace dp::handlers
