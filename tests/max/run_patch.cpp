// The wine test's program: loads the dp plug-ins (.mxe64) beside the stand-in MaxAPI.dll and
// MaxAudio.dll, runs their ext_main, makes the boxes of a small patch with the argument kinds
// their classes registered, sends "dsp64", runs the 64-bit perform routines the boxes added for
// a number of vectors (with messages between vectors, the clocks due after each, and the chain
// built again where the case says, while the old one runs one more vector), and
// writes every signal outlet of the recorded boxes as the bits of its doubles.
//
//   run_patch.exe CASE PLUGIN_FOLDER OUTPUT
//
// CASE is the patch as compare.py reads it too (tests/max/cases/README.md). The program stops
// with status 1 on anything the plug-ins do that the host would not take: a class not
// registered as the SDK asks, a claim on a buffer~ not given back by the end of a call.
#include <windows.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "standin/host_record.h"

namespace {

using standin_max::Class;
using standin_max::Host;
using standin_max::Method;
using standin_max::Thing;

// Ends the program through std::exit, so callers' local objects are not destroyed, but open C
// streams are flushed and the output may hold a partial run. Being [[noreturn]], it lets
// load_class end without a return value.
[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "run_patch: %s\n", why.c_str());
  std::exit(1);
}

// One signal connection. outlet counts all outlets of the source box, including those that carry
// no signal; main turns it into a signal outlet number.
struct Line {
  std::string from;
  int outlet;
  std::string to;
  int inlet;
};

// A message for a box, delivered just before the perform routines of the vector numbered here,
// counted from 0. A number at or past the count of vectors is never reached.
struct Send {
  long vector;
  std::string box;
  int inlet;
  std::vector<std::string> words;  // empty for a double-click on the box
};

// The parsed case. The order of boxes matters: it is the order in which they are created, sent
// "dsp64", run and freed.
struct Case {
  double sample_rate = 44100;
  long vector_size = 64;
  long frames = 256;
  struct BufferSpec {
    std::string name;
    long frames;
    long channels;
  };
  std::vector<BufferSpec> buffers;
  std::vector<std::pair<std::string, std::vector<std::string>>> boxes;  // id, class and arguments
  std::vector<Line> lines;
  std::vector<Send> sends;
  std::vector<std::string> records;
  std::vector<long> rebuilds;  // vectors before which "dsp64" is sent again
};

// Splits at whitespace only. There is no quoting, so a symbol argument in a case cannot contain a
// space.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Reads the case line by line, each line chosen by its first word and its exact or least word
// count. A known key with the wrong count falls through to the last branch and stops the program,
// so "vs 64 2" is an error and not a vector size of 64.
Case read_case(const char* path) {
  std::ifstream in(path);
  if (!in) fail(std::string("cannot read ") + path);
  Case c;
  for (std::string text; std::getline(in, text);) {
    std::vector<std::string> w = words_of(text);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& key = w[0];
    if (key == "sr" && w.size() == 2) {
      c.sample_rate = std::stod(w[1]);
    } else if (key == "vs" && w.size() == 2) {
      c.vector_size = std::stol(w[1]);
    } else if (key == "frames" && w.size() == 2) {
      c.frames = std::stol(w[1]);
    } else if (key == "buffer" && w.size() == 4) {
      c.buffers.push_back({w[1], std::stol(w[2]), std::stol(w[3])});
    } else if (key == "box" && w.size() >= 3) {
      c.boxes.push_back({w[1], std::vector<std::string>(w.begin() + 2, w.end())});
    } else if ((key == "line" || key == "joinedline") && w.size() == 5) {
      c.lines.push_back({w[1], std::stoi(w[2]), w[3], std::stoi(w[4])});
    } else if (key == "send" && w.size() >= 5) {
      // The five-word minimum means a send carries at least one message word. main depends on
      // this, because an empty list of words marks a double-click.
      c.sends.push_back({std::stol(w[1]), w[2], std::stoi(w[3]),
                         std::vector<std::string>(w.begin() + 4, w.end())});
    } else if (key == "rebuild" && w.size() == 2) {
      c.rebuilds.push_back(std::stol(w[1]));
    } else if (key == "click" && w.size() == 3) {
      c.sends.push_back({std::stol(w[1]), w[2], 0, {}});
    } else if (key == "record" && w.size() == 2) {
      c.records.push_back(w[1]);
    } else if (key != "expect" && key != "expect-buffer" && key != "maxonly") {
      // The three keys named in the condition are skipped whatever follows them, since this
      // program has no use for them; other unknown keys stop it.
      fail("cannot read the case line: " + text);
    }
  }
  return c;
}

// The element of frame `i`, channel `c` of every test buffer~: exact in float32 (and so the same
// in the WAV file compare.py writes for dphost).
float buffer_sample(long i, long c) {
  // The remainder lies in 0 to 2000, so the result lies in -1000/1024 to 1000/1024. For frame 1,
  // channel 0: 7919 % 2001 is 1916, less 1000 is 916, and 916/1024 is 0.89453125. Dividing by a
  // power of two is what keeps the value exact.
  return static_cast<float>(static_cast<double>((i * 7919 + c * 104729) % 2001 - 1000) / 1024.0);
}

// The whole word must be used up by the parse: "-5" is an integer, while "5." and "1e3" are not
// and are left for is_number.
bool is_integer(const std::string& w) {
  char* end = nullptr;
  std::strtoll(w.c_str(), &end, 10);
  return !w.empty() && *end == '\0';
}

// Accepts whatever strtod reads to the end of the word, which includes "inf" and "nan" as well as
// plain integers.
bool is_number(const std::string& w) {
  char* end = nullptr;
  std::strtod(w.c_str(), &end);
  return !w.empty() && *end == '\0';
}

// Turns words into atoms by their spelling alone: "10" becomes a long, "10." a float, "foo" a
// symbol. The integer test has to come first, because is_number accepts integers too and would
// make each of them a float.
std::vector<t_atom> atoms_of(const std::vector<std::string>& words) {
  std::vector<t_atom> atoms;
  for (const std::string& w : words) {
    t_atom a{};
    // Set field by field: atom_setlong and its kin are not among the calls the stand-in
    // exports.
    if (is_integer(w)) {
      a.a_type = A_LONG;
      a.a_w.w_long = std::strtoll(w.c_str(), nullptr, 10);
    } else if (is_number(w)) {
      a.a_type = A_FLOAT;
      a.a_w.w_float = std::strtod(w.c_str(), nullptr);
    } else {
      a.a_type = A_SYM;
      a.a_w.w_sym = gensym(w.c_str());
    }
    atoms.push_back(a);
  }
  return atoms;
}

// A box of the running patch. object is the plug-in's instance, freed at the end of main. perform
// does not own its entry: it points into one of main's two chains and is null while the box has no
// routine in the chain in use.
struct Box {
  std::string id;
  Class* cls = nullptr;
  t_object* object = nullptr;
  std::vector<std::vector<double>> outputs;  // one per signal outlet, left to right
  std::vector<int> signal_outlet_of;         // outlet position -> signal outlet number, or -1
  standin_max::PerformEntry* perform = nullptr;
};

// Looks up the host's record of an object; at() throws if the host does not know it.
Thing& thing_of(t_object* object) { return dp_standin_host()->things.at(object); }

// Returns a class already registered in the box name space, or loads its plug-in and runs
// ext_main. Looking first means that several boxes of one class share a single registration.
Class* load_class(const std::string& folder, const std::string& name) {
  for (Class* c : dp_standin_host()->classes)
    if (c->name == name && c->name_space == "box") return c;
  const std::string path = folder + "/" + name + ".mxe64";
  // The module is never freed, because the class record keeps pointers to functions inside it that
  // are called until the end of the run.
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) fail("cannot load " + path);
  auto entry = reinterpret_cast<void (*)(void*)>(GetProcAddress(module, "ext_main"));
  if (!entry) fail(path + " exports no ext_main");
  entry(nullptr);
  for (Class* c : dp_standin_host()->classes)
    if (c->name == name && c->name_space == "box") {
      // Checked at load time because main later calls the dsp64 method without testing that it
      // exists.
      if (!c->dsp) fail(name + ": class_dspinit was not called");
      if (!c->find("dsp64")) fail(name + ": no dsp64 method");
      return c;
    }
  fail(name + ": ext_main registered no class of that name in the box name space");
}

// Calls the new method with the signature that A_GIMME stands for: symbol, count, atoms. The
// registered kinds are checked first, since calling through a cast to the wrong signature would be
// undefined. A null result is passed on for main to report.
t_object* make_box(Class* cls, const std::vector<std::string>& arguments) {
  std::vector<t_atom> atoms = atoms_of(arguments);
  if (cls->new_kinds.size() != 1 || cls->new_kinds[0] != A_GIMME)
    fail(cls->name + ": the new method is not registered with A_GIMME");
  auto made = reinterpret_cast<void* (*)(t_symbol*, long, t_atom*)>(cls->new_method)(
      gensym(cls->name.c_str()), static_cast<long>(atoms.size()), atoms.data());
  return static_cast<t_object*>(made);
}

// Stops if a buffer~ still has a claim open. It is called after each kind of call main makes into
// a box, apart from assist, so the text in `when` names the call that left the claim.
void check_claims(const char* when) {
  for (auto& [name, buffer] : dp_standin_host()->buffers)
    if (buffer->in_use != 0)
      fail("buffer~ " + name + ": " + std::to_string(buffer->in_use) + " claims open " + when);
}

// Sends one message to a box, choosing the method by the shape of the message. A lone long goes to
// int and a lone float to float, with no conversion between them; a longer message that starts
// with a number goes to list; a lone "bang" goes to bang; other messages go to the method named by
// the first word, or to anything.
void deliver(Box& box, int inlet, const std::vector<std::string>& words) {
  Thing& thing = thing_of(box.object);
  // A box has at least one inlet even without signal inlets, and each proxy adds one. With 0
  // signal inlets and 2 proxies, the valid inlets are 0 to 2.
  const long inlets = std::max<long>(thing.signal_inlets, 1) + static_cast<long>(thing.proxies.size());
  if (inlet < 0 || inlet >= inlets) fail(box.id + " has no inlet " + std::to_string(inlet));
  thing.current_inlet = inlet;
  std::vector<t_atom> atoms = atoms_of(words);
  const Class* cls = box.cls;
  // Calls a method that must be registered with A_GIMME alone, leaving out the first `skip` atoms.
  // skip is 1 when the first word is the selector, which is passed separately, and 0 when the
  // message starts with a number.
  auto call_gimme = [&](const std::string& method_name, t_symbol* selector, long skip) {
    const Method* m = cls->find(method_name);
    if (!m || m->kinds.size() != 1 || m->kinds[0] != A_GIMME)
      fail(cls->name + " has no " + method_name + " method taking A_GIMME");
    reinterpret_cast<void (*)(t_object*, t_symbol*, long, t_atom*)>(m->function)(
        box.object, selector, static_cast<long>(atoms.size()) - skip, atoms.data() + skip);
  };
  if (atoms.empty()) fail("an empty message");
  if (atoms.size() == 1 && atoms[0].a_type == A_LONG) {
    const Method* m = cls->find("int");
    if (!m) fail(cls->name + " has no int method");
    reinterpret_cast<void (*)(t_object*, t_atom_long)>(m->function)(box.object,
                                                                    atoms[0].a_w.w_long);
  } else if (atoms.size() == 1 && atoms[0].a_type == A_FLOAT) {
    const Method* m = cls->find("float");
    if (!m) fail(cls->name + " has no float method");
    reinterpret_cast<void (*)(t_object*, double)>(m->function)(box.object,
                                                               atoms[0].a_w.w_float);
  } else if (atoms[0].a_type != A_SYM) {
    call_gimme("list", gensym("list"), 0);
  } else if (atoms.size() == 1 && std::strcmp(atoms[0].a_w.w_sym->s_name, "bang") == 0) {
    const Method* m = cls->find("bang");
    if (!m) fail(cls->name + " has no bang method");
    reinterpret_cast<void (*)(t_object*)>(m->function)(box.object);
  } else {
    const std::string selector = atoms[0].a_w.w_sym->s_name;
    // The original first word stays the selector even when anything takes the message. "list 1
    // 100" thus reaches the list method with the same two atoms as "1 100".
    call_gimme(cls->find(selector) ? selector : "anything", atoms[0].a_w.w_sym, 1);
  }
  thing.current_inlet = 0;
  check_claims(("after a message to " + box.id).c_str());
}

// Runs clocks until none is due at now_ms. After each routine the search starts again from the
// beginning, so due clocks run in the order the host holds them and not by due time.
void run_clocks() {
  Host* host = dp_standin_host();
  for (bool ran = true; ran;) {
    ran = false;
    for (auto& [pointer, thing] : host->things) {
      if (thing.kind != standin_max::Kind::clock || thing.due_ms < 0 || thing.due_ms > host->now_ms)
        continue;
      // Marked as not waiting before the call, so that a routine can set its own clock again
      // without that being wiped out afterwards. If the new time is not after now_ms, it runs
      // again in this same run_clocks.
      thing.due_ms = -1;
      reinterpret_cast<void (*)(void*)>(thing.function)(thing.owner);
      ran = true;
      break;  // the clock's routine may have changed the things
    }
  }
}

// Writes the bit pattern as 16 hex digits, so no rounding enters a comparison: 1.0 gives
// 3ff0000000000000, and -0.0 stays distinct from 0.0.
std::string hex_of(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  char text[24];
  std::snprintf(text, sizeof text, "%016" PRIx64, bits);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: run_patch CASE PLUGIN_FOLDER OUTPUT");
  const Case c = read_case(argv[1]);
  Host* host = dp_standin_host();
  // The rate and the buffers are in place before any plug-in is loaded, so that ext_main and the
  // new methods can already find them.
  host->sample_rate = c.sample_rate;

  for (const auto& spec : c.buffers) {
    auto* b = new standin_max::Buffer;
    b->name = spec.name;
    b->frames = spec.frames;
    b->channels = spec.channels;
    b->sample_rate = c.sample_rate;
    // The samples are interleaved: channel ch of frame i lands at i * channels + ch.
    for (long i = 0; i < spec.frames; ++i)
      for (long ch = 0; ch < spec.channels; ++ch) b->samples.push_back(buffer_sample(i, ch));
    host->buffers[spec.name] = b;
  }

  std::vector<Box> boxes;
  std::map<std::string, size_t> index;
  for (const auto& [id, text] : c.boxes) {
    Box box;
    box.id = id;
    box.cls = load_class(argv[2], text[0]);
    box.object = make_box(box.cls, std::vector<std::string>(text.begin() + 1, text.end()));
    if (!box.object) fail(id + ": the box was not created");
    check_claims(("after creating " + id).c_str());
    const Thing& thing = thing_of(box.object);
    if (thing.signal_inlets < 0) fail(id + ": dsp_setup was not called");
    // A proxy lies right of the signal inlets and of those made after it.
    for (size_t p = 0; p < thing.proxies.size(); ++p)
      if (thing.proxies[p] != std::max<long>(thing.signal_inlets, 1) +
                                   static_cast<long>(thing.proxies.size() - 1 - p))
        fail(id + ": a proxy's id is not its inlet's position");
    int signals = 0;
    // Numbers the signal outlets alone. Outlets of signal, signal, bang give 0, 1, -1.
    for (const standin_max::Outlet* o : thing.outlets) box.signal_outlet_of.push_back(o->signal ? signals++ : -1);
    // Allocated once and zeroed. The zeros are what a box reads in the first vector from a source
    // that runs after it.
    box.outputs.assign(static_cast<size_t>(signals),
                       std::vector<double>(static_cast<size_t>(c.vector_size), 0.0));
    index[id] = boxes.size();
    boxes.push_back(std::move(box));
  }
  // The reference points into the boxes vector, so this is used only once all boxes have been
  // added.
  auto box_named = [&](const std::string& id) -> Box& {
    auto it = index.find(id);
    if (it == index.end()) fail("no box " + id);
    return boxes[it->second];
  };

  // Signal lines into each box's inlets: (source box, its signal outlet).
  std::map<std::pair<size_t, int>, std::vector<std::pair<size_t, int>>> into;
  std::map<std::pair<size_t, int>, bool> from_connected;
  for (const Line& l : c.lines) {
    Box& from = box_named(l.from);
    Box& to = box_named(l.to);
    if (l.outlet < 0 || static_cast<size_t>(l.outlet) >= from.signal_outlet_of.size() ||
        from.signal_outlet_of[static_cast<size_t>(l.outlet)] < 0)
      fail(l.from + " has no signal outlet " + std::to_string(l.outlet));
    if (l.inlet < 0 || l.inlet >= thing_of(to.object).signal_inlets)
      fail(l.to + " has no signal inlet " + std::to_string(l.inlet));
    const int signal = from.signal_outlet_of[static_cast<size_t>(l.outlet)];
    // Lines into the same inlet gather in one entry, which the vector loop later sums. box_named
    // has already proved that both ids are in index, so the lookups add nothing to it.
    into[{index[l.to], l.inlet}].push_back({index[l.from], signal});
    from_connected[{index[l.from], signal}] = true;
  }

  // "dsp64" to every box, in the patch's order, with its connection counts, into a new chain.
  auto build_chain = [&](std::vector<standin_max::PerformEntry>& chain) {
    chain.clear();
    host->chain = &chain;
    for (size_t b = 0; b < boxes.size(); ++b) {
      Box& box = boxes[b];
      const long inlets = thing_of(box.object).signal_inlets;
      // Signal inlets come first, with their number of lines, then signal outlets as 0 or 1. With
      // two inlets and two outlets, one line into the left inlet and the left outlet in use, the
      // counts are 1 0 1 0.
      std::vector<short> counts;
      for (long k = 0; k < inlets; ++k)
        counts.push_back(static_cast<short>(into.count({b, static_cast<int>(k)})
                                                ? into[{b, static_cast<int>(k)}].size()
                                                : 0));
      for (size_t j = 0; j < box.outputs.size(); ++j)
        counts.push_back(from_connected.count({b, static_cast<int>(j)}) ? 1 : 0);
      const Method* dsp64 = box.cls->find("dsp64");
      const size_t before = chain.size();
      reinterpret_cast<void (*)(t_object*, t_object*, short*, double, long, long)>(dsp64->function)(
          box.object, reinterpret_cast<t_object*>(&chain), counts.data(), c.sample_rate,
          c.vector_size, 0);
      if (chain.size() > before + 1) fail(box.id + ": dsp64 added more than one perform routine");
      check_claims(("after dsp64 of " + box.id).c_str());
    }
    host->chain = nullptr;
  };
  // Points each box at its entry in the chain. All pointers are cleared first, so a box that added
  // no routine to this chain is not left with one from the other. The pointers hold only until the
  // chain is cleared or grows, so it must be fully built before this call.
  auto use_chain = [&](std::vector<standin_max::PerformEntry>& chain) {
    for (Box& box : boxes) box.perform = nullptr;
    for (standin_max::PerformEntry& e : chain)
      for (Box& box : boxes)
        if (box.object == e.box) box.perform = &e;
  };
  // Two chains, so that a rebuild fills the idle one while the boxes' perform pointers into the
  // running one stay valid.
  std::vector<standin_max::PerformEntry> chains[2];
  int running = 0;
  build_chain(chains[running]);
  use_chain(chains[running]);

  std::FILE* out = std::fopen(argv[3], "w");
  if (!out) fail(std::string("cannot write ") + argv[3]);
  for (const std::string& id : c.records) {
    Box& box = box_named(id);
    std::fprintf(out, "record %s %zu\n", id.c_str(), box.outputs.size());
    const Method* assist = box.cls->find("assist");
    for (size_t position = 0; position < box.signal_outlet_of.size(); ++position) {
      if (box.signal_outlet_of[position] < 0) continue;
      // Starts empty, so a box without an assist method still gets its line, with no text after
      // the key.
      char text[512] = "";
      if (assist)
        reinterpret_cast<void (*)(t_object*, void*, long, long, char*)>(assist->function)(
            box.object, nullptr, ASSIST_OUTLET, static_cast<long>(position), text);
      std::fprintf(out, "assist %s\n", text);
    }
  }

  // Shared silence for all unconnected inlets. The const_cast below relies on the routines not
  // writing to their inputs.
  const std::vector<double> zeros(static_cast<size_t>(c.vector_size), 0.0);
  std::vector<std::vector<double>> sums;
  // Rounded up: 100 frames in vectors of 64 make (100 + 63) / 64 = 2 vectors. Both run in full,
  // and the recording loop writes just 36 frames of the second.
  const long vectors = (c.frames + c.vector_size - 1) / c.vector_size;
  for (long v = 0; v < vectors; ++v) {
    // A new chain is built while the old one still runs this vector, as the host does; the
    // new one runs from the next vector on.
    const bool rebuild = std::find(c.rebuilds.begin(), c.rebuilds.end(), v) != c.rebuilds.end();
    // "dsp64" goes out before this vector's messages, so those messages reach boxes that have seen
    // the new call while the old routines are still to run.
    if (rebuild) build_chain(chains[running ^ 1]);
    for (const Send& s : c.sends) {
      if (s.vector != v) continue;
      if (!s.words.empty()) {
        deliver(box_named(s.box), s.inlet, s.words);
        continue;
      }
      Box& box = box_named(s.box);
      const Method* m = box.cls->find("dblclick");
      if (!m) fail(box.id + " has no dblclick method");
      reinterpret_cast<void (*)(t_object*)>(m->function)(box.object);
      check_claims(("after a double-click on " + box.id).c_str());
    }
    // Boxes run in the patch's order. A line from an earlier box carries this vector's samples; a
    // line from a later box still holds the previous vector's, so a loop in the patch has a delay
    // of one vector.
    for (size_t b = 0; b < boxes.size(); ++b) {
      Box& box = boxes[b];
      // A box without a routine is passed over, and its outputs keep what they last held.
      if (!box.perform) continue;
      const long inlets = thing_of(box.object).signal_inlets;
      std::vector<double*> ins;
      sums.assign(static_cast<size_t>(inlets), std::vector<double>());
      for (long k = 0; k < inlets; ++k) {
        auto it = into.find({b, static_cast<int>(k)});
        if (it == into.end()) {
          ins.push_back(const_cast<double*>(zeros.data()));
        } else if (it->second.size() == 1) {
          // A single line hands over the source's own output array without a copy.
          auto [source, signal] = it->second[0];
          ins.push_back(boxes[source].outputs[static_cast<size_t>(signal)].data());
        } else {  // several lines into one inlet: their sum, as the host forms it
          std::vector<double>& sum = sums[static_cast<size_t>(k)];
          sum.assign(static_cast<size_t>(c.vector_size), 0.0);
          for (auto [source, signal] : it->second)
            for (long i = 0; i < c.vector_size; ++i)
              sum[static_cast<size_t>(i)] += boxes[source].outputs[static_cast<size_t>(signal)][static_cast<size_t>(i)];
          ins.push_back(sum.data());
        }
      }
      std::vector<double*> outs;
      for (auto& o : box.outputs) outs.push_back(o.data());
      box.perform->routine(box.object, nullptr, ins.data(), inlets, outs.data(),
                           static_cast<long>(outs.size()), c.vector_size, 0,
                           box.perform->userparam);
      check_claims(("after the perform routine of " + box.id).c_str());
    }
    // Recorded after all boxes have run and before the clocks. Frame numbers count from the start
    // of the run, not of the vector.
    for (const std::string& id : c.records) {
      Box& box = box_named(id);
      for (long i = 0; i < c.vector_size && v * c.vector_size + i < c.frames; ++i) {
        std::fprintf(out, "%s %ld", id.c_str(), v * c.vector_size + i);
        for (auto& o : box.outputs) std::fprintf(out, " %s", hex_of(o[static_cast<size_t>(i)]).c_str());
        std::fprintf(out, "\n");
      }
    }
    if (rebuild) {
      running ^= 1;
      use_chain(chains[running]);
    }
    // The end of the vector just run, worked out from the count of samples so that rounding does
    // not build up: at 44100 Hz and 64 samples the first is 64000 / 44100, about 1.451 ms. Clocks
    // due by then run before the next vector's messages.
    host->now_ms = static_cast<double>((v + 1) * c.vector_size) * 1000.0 / c.sample_rate;
    run_clocks();
  }

  // Boxes are freed before the final check and the totals, so claims and host calls made while
  // freeing are counted too.
  for (Box& box : boxes) object_free(box.object);
  check_claims("at the end");
  for (const auto& [name, buffer] : host->buffers)
    std::fprintf(out, "buffer %s claims %ld dirty %ld views %ld\n", name.c_str(), buffer->claims,
                 buffer->dirty, buffer->views);
  for (const auto& [call, n] : host->calls) std::fprintf(out, "call %s %ld\n", call.c_str(), n);
  std::fclose(out);
  return 0;
}
