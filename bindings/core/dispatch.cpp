// Message dispatch at an inlet, selector by selector (docs/host.md): the one table every binding
// answers messages from.
#include <string>

#include "calls.h"
#include "hires.h"
#include "object.h"

namespace dp::core {
namespace {

// Shared by all objects, since a message loop may pass through several boxes. dispatch raises it
// after its early returns and lowers it at its end, so a refused message leaves the count
// unchanged.
int message_depth = 0;
constexpr int max_message_depth = 512;  // a message loop between boxes ends here

using int_handler = void (*)(void*, int32_t);
using float_handler = void (*)(void*, double);
using bang_handler = void (*)(void*);

// The size is tested before atoms[0] is read, so an empty list is simply false. "list 5" passes;
// "list foo" and "list 5 6" do not.
bool is_one_number_list(const std::string& selector, const std::vector<t_atom>& atoms) {
  return selector == "list" && atoms.size() == 1 && atoms[0].a_type != A_SYM;
}

// Whatever is not A_LONG is called "float", a symbol included, so both callers rule out A_SYM
// first.
t_symbol* number_selector(const t_atom& a) { return gensym(a.a_type == A_LONG ? "int" : "float"); }

}  // namespace

// The order of the branches decides who gets a message: the number-only inlet comes before the
// class's own handlers, and "anything" comes last. whole_number is read during the call, so it
// must stay valid until dispatch returns.
void dispatch(Object* object, int inlet, t_symbol* selector, const std::vector<t_atom>& atoms,
              const double* whole_number) {
  t_class* cls = object->cls;
  const char* name = cls->name.c_str();
  // A message to an object whose record is gone, or was never made, is dropped without a console
  // line.
  if (object->released || !object->record) return;
  if (inlet < 0 || inlet >= object->inlet_count()) {
    error("%s: no inlet %d", name, inlet);
    return;
  }
  if (message_depth >= max_message_depth) {
    error("%s: messages nested too deeply (a loop?); \"%s\" dropped", name, selector->s_name);
    return;
  }
  ++message_depth;
  void* record = object->record;
  // A handler may send a message that comes back to this object at another inlet. Saving the outer
  // value keeps proxy_getinlet right for the rest of the outer handler.
  const int saved_inlet = object->current_inlet;
  object->current_inlet = inlet;

  const std::string sel = selector->s_name;
  const bool number_message = sel == "int" || sel == "float";
  // "int" or "float" with no atoms counts as 0. A symbol is converted here too, but number_ok
  // keeps that result from reaching a number handler.
  const double number = atoms.empty()  ? 0.0
                        : whole_number ? *whole_number
                                       : atom_getfloatarg(0, 1, atoms.data());
  const bool number_ok = atoms.empty() || atoms[0].a_type != A_SYM;
  // With 2 signal inlets and a number inlet, inlets 0 and 1 are the signal ones and 2 is the
  // number inlet; with no signal inlets it is inlet 1.
  const bool at_number_inlet =
      object->number_inlet_n > 0 && inlet == object->number_inlet_position();
  // int to the int handler, float to the float handler; with only one of them, it takes both.
  auto send_number = [&](method int_h, method float_h) {
    // At least one handler must be non-null, which both callers check. With only an int handler, a
    // "float" message lands here because float_h is null; with only a float handler, "int" goes to
    // the else branch.
    if ((sel == "int" && int_h) || !float_h)
      reinterpret_cast<int_handler>(int_h)(record, dp::truncate_int32(number));
    else
      reinterpret_cast<float_handler>(float_h)(record, number);
  };
  // The tables are keyed by the n given to intin or floatin, not by the inlet's position in the
  // box.
  auto find_inlet_handler = [&](const std::map<int, method>& table) -> method {
    auto found = table.find(object->number_inlet_n);
    return found == table.end() ? nullptr : found->second;
  };

  if (number_message && !number_ok) {
    error("%s: \"%s\" needs a number, got %s", name, sel.c_str(),
          dp::handlers::atom_text(atoms[0]).c_str());
  } else if (is_one_number_list(sel, atoms) &&
             (at_number_inlet ||
              (!cls->find(selector) && (cls->int_handler || cls->float_handler)))) {
    // A one-number list is that number, wherever a number is taken.
    dispatch(object, inlet, number_selector(atoms[0]), atoms, whole_number);
  } else if (at_number_inlet) {
    // The number-only inlet: int and float reach the addinx/addftx handlers of its n.
    method ih = find_inlet_handler(cls->int_inlet_handlers);
    method fh = find_inlet_handler(cls->float_inlet_handlers);
    // Nothing falls through from this inlet: a bang or a named selector is refused here even when
    // the class has a handler for it.
    if (!number_message || (!ih && !fh))
      error("%s: inlet %d takes only numbers, not \"%s\"", name, inlet, sel.c_str());
    else
      send_number(ih, fh);
  } else if (number_message && (cls->int_handler || cls->float_handler)) {
    send_number(cls->int_handler, cls->float_handler);
  } else if (sel == "bang" && cls->bang_handler) {
    reinterpret_cast<bang_handler>(cls->bang_handler)(record);
  } else if (const t_class::Handler* h = cls->find(selector)) {
    // A_CANT marks a handler whose arguments are not atoms, so it must not be called from a
    // message.
    if (!h->kinds.empty() && h->kinds[0] == A_CANT) {
      error("%s: \"%s\" is called by the host only", name, sel.c_str());
    } else {
      // The count is 1 because whole_number stands for the first atom alone; later numbers come
      // from their atoms.
      dp::handlers::call_with_kinds(name, sel.c_str(), h->function, h->kinds, record, selector,
                                    static_cast<long>(atoms.size()), atoms.data(), nullptr,
                                    whole_number, whole_number ? 1 : 0);
    }
  } else if (const t_class::Handler* any = cls->find(gensym("anything"))) {
    // A class that registers "anything" gets every selector it has no handler of its own for.
    dp::handlers::call_with_kinds(name, sel.c_str(), any->function, any->kinds, record, selector,
                                  static_cast<long>(atoms.size()), atoms.data(), nullptr);
  } else {
    error("%s: doesn't understand \"%s\"", name, sel.c_str());
  }

  // No branch above returns early, so the inlet and the depth are restored on each path.
  object->current_inlet = saved_inlet;
  --message_depth;
}

void dispatch_number(Object* object, int inlet, t_symbol* selector, double value) {
  t_atom atom{};
  // The test comes before the conversion to an integer atom. 3000000000 is out of range and NaN
  // fails both comparisons, so each travels as a float atom while the selector stays "int".
  if (selector->s_name == std::string("int") && value >= -2147483648.0 && value < 2147483648.0) {
    atom.a_type = A_LONG;
    atom.a_w.w_long = dp::truncate_int32(value);
  } else {
    atom.a_type = A_FLOAT;
    atom.a_w.w_float = static_cast<float>(value);
  }
  dispatch(object, inlet, selector, {atom}, &value);
}

void dispatch_atoms(Object* object, int inlet, std::vector<t_atom> atoms) {
  if (atoms.empty()) {
    dispatch(object, inlet, gensym("bang"), {});  // an empty message box sends bang
  } else if (atoms[0].a_type == A_SYM) {
    // The selector is read before the erase, which moves the next atom into slot 0. "set 1 2"
    // becomes selector "set" with atoms 1 and 2.
    t_symbol* selector = atoms[0].a_w.w_sym;
    atoms.erase(atoms.begin());
    dispatch(object, inlet, selector, atoms);
  } else if (atoms.size() == 1) {
    dispatch(object, inlet, number_selector(atoms[0]), atoms);
  } else {
    dispatch(object, inlet, gensym("list"), atoms);
  }
}

}  // namespace dp::core
