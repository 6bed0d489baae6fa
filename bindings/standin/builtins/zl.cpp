// zl MODE ...: list processing, in the modes patches use most. A message at the left inlet is
// taken as a list of its words ("int 3" is "3", "foo 1" is "foo 1"); what goes out is sent as
// a message box sends it. The right inlet is cold. Modes:
//   group N   collects elements and sends N at a time (the right inlet sets N; bang sends what
//             is collected and empties it; at most 32767, default 256)
//   join ...  sends the input followed by the list held at the right inlet (the arguments at
//             first)
//   len       sends the number of elements
//   iter N    sends the input N elements at a time, in order (default 1; the right inlet sets N)
//   nth N     sends element N (from 1; negative counts from the end) at the left; an N outside
//             the list sends the input out of the right outlet instead (the right inlet sets N)
//   rev       sends the input reversed
//   slice N   sends the first N elements at the left and the rest at the right, the right first
//             (a list of N elements or fewer goes out whole at the left)
//   reg       holds the input and sends it; the right inlet holds without sending; bang sends
//             what it holds
// bang at the left sends the last input again in every mode but group; zlclear forgets what
// the box holds.
#include <algorithm>
#include <string>
#include <vector>

#include "box_output.h"
#include "hires.h"
#include "skeleton.h"

namespace {

enum Mode : int32_t { group, join, len, iter, nth, rev, slice, reg };
const char* const mode_names[] = {"group", "join", "len", "iter", "nth", "rev", "slice", "reg"};

constexpr int32_t max_elements = 32767;

struct State {
  std::vector<t_atom> held;   // group: collected; join and reg: the right inlet's list
  std::vector<t_atom> input;  // the last input at the left
};

struct Zl {
  t_pxobject header;  // its two inlets are made by z_dsp_setup; it is no signal object
  t_outlet* left;
  t_outlet* right;
  State* state;
  int32_t mode;
  int32_t number;  // N of group, iter, nth, slice
  int32_t sending;
};

t_class* the_class;

void* zl_new(t_symbol*, long argc, t_atom* argv) {
  const std::string word = argc > 0 && argv[0].a_type == A_SYM ? argv[0].a_w.w_sym->s_name : "";
  int32_t mode = 0;
  while (mode < 8 && word != mode_names[mode]) ++mode;
  if (mode == 8) {
    error("zl: mode %s refused: the modes are group, join, len, iter, nth, rev, slice and reg",
          argc > 0 ? standin::atom_text(argv[0]).c_str() : "(none)");
    return nullptr;
  }
  const bool numbered = mode == group || mode == iter || mode == nth || mode == slice;
  if (numbered && (argc > 2 || (argc == 2 && !standin::is_number(argv[1])))) {
    error("zl: %s takes one number", mode_names[mode]);
    return nullptr;
  }
  auto* x = static_cast<Zl*>(newobject(the_class));
  if (!x) return nullptr;
  z_dsp_setup(&x->header, 2);
  x->right = outlet_new(x, nullptr);
  x->left = outlet_new(x, nullptr);
  x->state = new State;
  x->mode = mode;
  const int32_t fallback = mode == group ? 256 : 1;
  x->number = argc == 2 ? dp::truncate_int32(atom_getfloatarg(1, argc, argv)) : fallback;
  if (mode == group || mode == iter) x->number = std::clamp(x->number, 1, max_elements);
  if (mode == join || mode == reg) x->state->held.assign(argv + 1, argv + argc);
  return x;
}

void zl_free(Zl* x) { delete x->state; }

void send_list(t_outlet* outlet, const std::vector<t_atom>& atoms) {
  if (!atoms.empty()) standin::outlet_atoms(outlet, atoms);
}

void process(Zl* x, const std::vector<t_atom>& in) {
  State& s = *x->state;
  const auto n = static_cast<long>(in.size());
  switch (x->mode) {
    case group:
      for (const t_atom& a : in) {
        s.held.push_back(a);
        if (static_cast<int32_t>(s.held.size()) >= x->number) {
          const std::vector<t_atom> full = std::move(s.held);
          s.held.clear();
          send_list(x->left, full);
        }
      }
      return;
    case join: {
      std::vector<t_atom> joined = in;
      joined.insert(joined.end(), s.held.begin(), s.held.end());
      send_list(x->left, joined);
      return;
    }
    case len:
      standin::outlet_int(x->left, static_cast<int32_t>(n));
      return;
    case iter:
      for (long k = 0; k < n; k += x->number)
        send_list(x->left, std::vector<t_atom>(in.begin() + k,
                                               in.begin() + std::min<long>(n, k + x->number)));
      return;
    case nth: {
      const long index = x->number > 0 ? x->number - 1 : n + x->number;
      if (index >= 0 && index < n)
        send_list(x->left, {in[static_cast<size_t>(index)]});
      else
        send_list(x->right, in);
      return;
    }
    case rev:
      send_list(x->left, std::vector<t_atom>(in.rbegin(), in.rend()));
      return;
    case slice: {
      const long cut = std::clamp<long>(x->number, 0, n);
      if (cut < n) send_list(x->right, std::vector<t_atom>(in.begin() + cut, in.end()));
      send_list(x->left, std::vector<t_atom>(in.begin(), in.begin() + cut));
      return;
    }
    default:  // reg
      s.held = in;
      send_list(x->left, in);
      return;
  }
}

void zl_anything(Zl* x, t_symbol* selector, long argc, t_atom* argv) {
  const std::string sel = selector->s_name;
  std::vector<t_atom> words;
  if (sel != "int" && sel != "float" && sel != "list")
    words.push_back(standin::make_symbol(sel.c_str()));
  words.insert(words.end(), argv, argv + argc);
  if (proxy_getinlet(&x->header.z_ob) == 1) {
    const bool numbered = x->mode == group || x->mode == iter || x->mode == nth || x->mode == slice;
    if (numbered && !words.empty() && standin::is_number(words[0])) {
      x->number = dp::truncate_int32(atom_getfloatarg(0, 1, words.data()));
      if (x->mode == group || x->mode == iter) x->number = std::clamp(x->number, 1, max_elements);
    } else if (x->mode == join || x->mode == reg) {
      x->state->held = std::move(words);
    } else {
      error("zl: the right inlet of %s takes %s", mode_names[x->mode],
            numbered ? "a number" : "nothing");
    }
    return;
  }
  x->state->input = words;
  standin::send_unless_looping(&x->sending, "zl", [&] { process(x, words); });
}

void zl_bang(Zl* x) {
  if (proxy_getinlet(&x->header.z_ob) != 0) return;
  standin::send_unless_looping(&x->sending, "zl", [&] {
    State& s = *x->state;
    if (x->mode == group) {
      const std::vector<t_atom> collected = std::move(s.held);
      s.held.clear();
      send_list(x->left, collected);
    } else if (x->mode == reg) {
      send_list(x->left, s.held);
    } else {
      const std::vector<t_atom> input = s.input;
      process(x, input);
    }
  });
}

void zl_int(Zl* x, int32_t value) {
  t_atom a = standin::make_int(value);
  zl_anything(x, gensym("int"), 1, &a);
}

void zl_float(Zl* x, double value) {
  t_atom a = standin::make_float(static_cast<float>(value));
  zl_anything(x, gensym("float"), 1, &a);
}

void zl_clear(Zl* x) {
  x->state->held.clear();
  x->state->input.clear();
}

void zl_assist(Zl* x, void*, int32_t which, int32_t index, char* text) {
  if (which == ASSIST_INLET)
    std::snprintf(text, 512, index == 0 ? "A list to process (zl %s)" : "Setting (zl %s)",
                  mode_names[x->mode]);
  else if (index == 0 || index == 1)
    std::snprintf(text, 512, index == 0 ? "Result (zl %s)" : "Remainder (zl %s)",
                  mode_names[x->mode]);
}

void zl_main() {
  setup(&the_class, reinterpret_cast<method>(zl_new), reinterpret_cast<method>(zl_free), sizeof(Zl),
        nullptr, A_GIMME, 0);
  addbang(reinterpret_cast<method>(zl_bang));
  addint(reinterpret_cast<method>(zl_int));
  addfloat(reinterpret_cast<method>(zl_float));
  addmess(reinterpret_cast<method>(zl_anything), "list", A_GIMME, 0);
  addmess(reinterpret_cast<method>(zl_clear), "zlclear", A_NOTHING);
  addmess(reinterpret_cast<method>(zl_anything), "anything", A_GIMME, 0);
  addmess(reinterpret_cast<method>(zl_assist), "assist", A_CANT, 0);
}

}  // namespace

static const bool registered = (standin::register_host_class("zl", zl_main), true);
