// The plug-in's Max class: made with the SDK's class calls from what the object's main
// registered, and its methods, which hand every call to the adapter.
#include <vector>

#include "sdk.h"

namespace dpmax::max {
namespace {

// The returned atoms borrow their text from Max's symbols instead of copying it, and they keep the
// count and order of the input.
std::vector<Atom> atoms_of(long argc, const t_atom* argv) {
  std::vector<Atom> atoms;
  for (long i = 0; i < argc; ++i) {
    const t_atom& a = argv[i];
    // Starts as integer 0, so an atom of any type not handled below still holds its place: (A_LONG
    // 5, other, A_LONG 7) becomes 5, 0, 7.
    Atom atom{Atom::Type::integer, 0, 0.0, nullptr};
    if (a.a_type == A_FLOAT) {
      atom.type = Atom::Type::number;
      atom.number = a.a_w.w_float;
    } else if (a.a_type == A_SYM) {
      atom.type = Atom::Type::symbol;
      atom.symbol = a.a_w.w_sym && a.a_w.w_sym->s_name ? a.a_w.w_sym->s_name : "";
    } else if (a.a_type == A_LONG) {
      atom.integer = a.a_w.w_long;
    }
    atoms.push_back(atom);
  }
  return atoms;
}

int inlet_of(Box* box) { return static_cast<int>(proxy_getinlet(reinterpret_cast<t_object*>(box))); }

void* box_new(t_symbol*, long argc, t_atom* argv) {
  auto* box = static_cast<Box*>(object_alloc(box_class()));
  if (!box) return nullptr;
  // Cleared before create, which may store a proxy in number_proxy through make_inlets; clearing
  // afterwards would lose it. box_free also reads both pointers if creation fails.
  box->instance = nullptr;
  box->number_proxy = nullptr;
  box->proxy_inlet = 0;
  const std::vector<Atom> atoms = atoms_of(argc, argv);
  box->instance = adapter::create(box, static_cast<int>(atoms.size()), atoms.data());
  if (!box->instance) {
    // Freed at once; its header is set up so that the free method's dsp_free finds it whole.
    dsp_setup(&box->header, 0);
    object_free(box);
    return nullptr;
  }
  return box;
}

// The box leaves the signal chain first, so that no perform call can reach an instance being
// destroyed. The instance is null when creation failed, and the proxy is null when there is no
// number inlet.
void box_free(Box* box) {
  dsp_free(&box->header);
  if (box->instance) adapter::destroy(box->instance);
  if (box->number_proxy) object_free(box->number_proxy);
}

void box_int(Box* box, t_atom_long value) {
  const Atom atom{Atom::Type::integer, value, 0.0, nullptr};
  adapter::message(box->instance, inlet_of(box), "int", 1, &atom);
}

// The double is passed on directly: a single non-symbol atom under "int" or "float" takes
// adapter::message's number path, which does not go through float32 atoms.
void box_float(Box* box, double value) {
  const Atom atom{Atom::Type::number, 0, value, nullptr};
  adapter::message(box->instance, inlet_of(box), "float", 1, &atom);
}

void box_bang(Box* box) { adapter::message(box->instance, inlet_of(box), "bang", 0, nullptr); }

// Serves both "list" and "anything"; the selector tells the adapter which message came.
void box_anything(Box* box, t_symbol* selector, long argc, t_atom* argv) {
  const std::vector<Atom> atoms = atoms_of(argc, argv);
  adapter::message(box->instance, inlet_of(box), selector ? selector->s_name : "",
                   static_cast<int>(atoms.size()), atoms.data());
}

void box_dblclick(Box* box) { adapter::click(box->instance); }

// Max's assist text buffer holds 512 bytes (the objects write at most that).
void box_assist(Box* box, void*, long which, long index, char* text) {
  // adapter::assist refuses a size under 512. Its result is not needed: without a handler it
  // leaves the text untouched.
  adapter::assist(box->instance, which == ASSIST_OUTLET, static_cast<int>(index), text, 512);
}

void box_perform64(Box*, t_object*, double** ins, long numins, double** outs, long numouts,
                   long frames, long, void* build) {
  adapter::perform(build, ins, numins, outs, numouts, frames);
}

void box_dsp64(Box* box, t_object* chain, short* count, double sample_rate, long vector_size,
               long) {
  // A null build adds nothing to the chain; otherwise Max hands the pointer back to box_perform64
  // as its last argument.
  if (void* build = adapter::dsp(box->instance, count, sample_rate, vector_size))
    dsp_add64(chain, reinterpret_cast<t_object*>(box),
              reinterpret_cast<t_perfroutine64>(box_perform64), 0, build);
}

}  // namespace

t_class*& box_class() {
  static t_class* made = nullptr;
  return made;
}

// Set by make_class before any box exists; owner_class builds its own class name from it, so
// "foo~" gives "foo~ buffer reference".
std::string& class_name() {
  static std::string name;
  return name;
}

bool make_class(const ClassDescription& description) {
  t_class* c = class_new(description.name, reinterpret_cast<method>(box_new),
                         reinterpret_cast<method>(box_free), sizeof(Box), nullptr, A_GIMME, 0);
  if (!c) return false;
  class_name() = description.name;
  class_addmethod(c, reinterpret_cast<method>(box_int), "int", A_LONG, 0);
  class_addmethod(c, reinterpret_cast<method>(box_float), "float", A_FLOAT, 0);
  class_addmethod(c, reinterpret_cast<method>(box_bang), "bang", 0);
  class_addmethod(c, reinterpret_cast<method>(box_anything), "list", A_GIMME, 0);
  class_addmethod(c, reinterpret_cast<method>(box_anything), "anything", A_GIMME, 0);
  class_addmethod(c, reinterpret_cast<method>(box_assist), "assist", A_CANT, 0);
  // A_CANT keeps patches from sending this message: its arguments are raw pointers that only Max
  // can supply.
  class_addmethod(c, reinterpret_cast<method>(box_dsp64), "dsp64", A_CANT, 0);
  if (description.clickable)
    class_addmethod(c, reinterpret_cast<method>(box_dblclick), "dblclick", A_CANT, 0);
  // Adds the methods Max expects of a signal object, so it comes before the class is registered.
  class_dspinit(c);
  class_register(CLASS_BOX, c);
  box_class() = c;
  return true;
}

}  // namespace dpmax::max
