// The signal chain: every object after the objects feeding it, each inlet's vector prepared by
// the host's own steps, and the routines the objects' dsp methods add.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <set>
#include <unordered_map>

#include "classes.h"
#include "graph_internal.h"

namespace standin {
namespace {

// The host's own chain steps, run before an object to prepare its vectors.
t_int* zero_vector(t_int* w) {
  std::memset(reinterpret_cast<float*>(w[1]), 0, sizeof(float) * static_cast<size_t>(w[2]));
  // w[0] is the routine and its arguments follow, so a step returns w plus 1 plus its argument
  // count, which is where the next entry starts. With two arguments that is w + 3; a wrong stride
  // would make the next step read an argument as a routine.
  return w + 3;
}
t_int* copy_vector(t_int* w) {
  std::memcpy(reinterpret_cast<float*>(w[1]), reinterpret_cast<const float*>(w[2]),
              sizeof(float) * static_cast<size_t>(w[3]));
  return w + 4;
}
// w[3] carries the bit pattern of a float in an integer word. It is narrowed to 32 bits and
// copied, since a plain conversion would turn the bits into a number.
t_int* fill_vector(t_int* w) {
  float value;
  const uint32_t bits = static_cast<uint32_t>(w[3]);
  std::memcpy(&value, &bits, sizeof value);
  std::fill_n(reinterpret_cast<float*>(w[1]), w[2], value);
  return w + 4;
}
// The first input is copied over out, which clears the last vector's sum, and the others are added
// to it. It therefore needs at least one input, and out must not be one of the later ones.
t_int* sum_vectors(t_int* w) {  // w[1] out, w[2] n, w[3] count of inputs, w[4...] inputs
  float* out = reinterpret_cast<float*>(w[1]);
  const t_int n = w[2], count = w[3];
  std::memcpy(out, reinterpret_cast<const float*>(w[4]), sizeof(float) * static_cast<size_t>(n));
  for (t_int k = 1; k < count; ++k) {
    const float* in = reinterpret_cast<const float*>(w[4 + k]);
    for (t_int i = 0; i < n; ++i) out[i] += in[i];
  }
  return w + 4 + count;
}

}  // namespace

// Returns a reference so that the builder can set the object whose dsp method is running. Null
// marks steps added by the host itself.
Instance*& instance_in_dsp() {
  thread_local Instance* in_dsp = nullptr;
  return in_dsp;
}

// Chain words and outlet vectors hold addresses inside buffers_, so they are dropped together with
// it.
void Graph::release_chain() {
  chain_words_.clear();
  chain_entries_.clear();
  buffers_.clear();
  descriptors_.clear();
  for (auto& i : instances_) i->outlet_vectors_.clear();
}

// The entry keeps an index into chain_words_, not a pointer, because later insertions can move the
// words. count leaves out the routine's own word: an entry at 0 with two arguments puts the next
// one at 3.
void Graph::add_chain_entry(t_perfroutine routine, int32_t count, const t_int* arguments) {
  const size_t position = chain_words_.size();
  chain_words_.push_back(reinterpret_cast<t_int>(routine));
  chain_words_.insert(chain_words_.end(), arguments, arguments + count);
  chain_entries_.push_back({routine, position, count, instance_in_dsp()});
}

bool Graph::build_chain() {
  GraphScope scope(this);
  release_chain();
  ++chain_builds_;
  chain_dirty_ = false;
  // Stays false until the last object has been added, so a return on a signal loop leaves an empty
  // chain marked as not usable.
  chain_ok_ = false;
  const int n = vector_size_;
  t_symbol* const dsp = gensym("dsp");

  std::vector<Instance*> objects;
  std::unordered_map<const Instance*, int> position;
  for (auto& i : instances_) {
    // Objects left out here get no position, and links to them are not counted below; otherwise
    // their readers would wait forever.
    if (i->cls->signal_class && i->cls->find(dsp) && !i->released) {
      position.emplace(i.get(), static_cast<int>(objects.size()));
      objects.push_back(i.get());
    }
  }
  auto position_of = [&](const Instance* i) {
    ++bookkeeping_steps_;
    const auto found = position.find(i);
    return found == position.end() ? -1 : found->second;
  };

  // Every object after the objects feeding it; among those ready, the earliest created first.
  std::vector<int> waiting(objects.size(), 0);
  // Counts links, not distinct objects: two cords from one source make 2, and the two matching
  // entries in its signal_to_ bring it back to 0. Both link lists must mirror each other.
  for (size_t k = 0; k < objects.size(); ++k)
    for (const Instance::SignalLink& l : objects[k]->signal_from_)
      if (position_of(l.other) >= 0) ++waiting[k];
  std::set<int> ready;
  for (size_t k = 0; k < objects.size(); ++k)
    if (waiting[k] == 0) ready.insert(static_cast<int>(k));
  std::vector<Instance*> order;
  while (!ready.empty()) {
    const int k = *ready.begin();
    ready.erase(ready.begin());
    order.push_back(objects[k]);
    for (const Instance::SignalLink& l : objects[k]->signal_to_) {
      const int to = position_of(l.other);
      if (to >= 0 && --waiting[to] == 0) ready.insert(to);
    }
  }
  // An object on a loop, or fed by one, never gets down to 0, so waiting above 0 marks what is
  // left.
  if (order.size() < objects.size()) {
    // What is left waits on a loop; of it, what feeds nothing that is left (a dac~ after the
    // loop) is trimmed away, again and again, leaving the loops and what lies between them.
    std::vector<int> feeding(objects.size(), 0);
    // For a and b feeding each other and b feeding c, feeding is a 1, b 2, c 0. Trimming c lowers
    // b to 1, and a and b remain to be named.
    std::vector<int> trimmed;
    for (size_t k = 0; k < objects.size(); ++k) {
      if (waiting[k] == 0) continue;
      for (const Instance::SignalLink& l : objects[k]->signal_to_) {
        const int to = position_of(l.other);
        if (to >= 0 && waiting[to] > 0) ++feeding[k];
      }
      if (feeding[k] == 0) trimmed.push_back(static_cast<int>(k));
    }
    while (!trimmed.empty()) {
      const int k = trimmed.back();
      trimmed.pop_back();
      // Zero now also means trimmed, which keeps the object out of the names and from being
      // trimmed twice.
      waiting[k] = 0;
      for (const Instance::SignalLink& l : objects[k]->signal_from_) {
        const int from = position_of(l.other);
        if (from >= 0 && waiting[from] > 0 && --feeding[from] == 0) trimmed.push_back(from);
      }
    }
    signal_loop_.clear();
    std::string names;
    for (size_t k = 0; k < objects.size(); ++k) {
      if (waiting[k] == 0) continue;
      signal_loop_.push_back(objects[k]);
      names += (names.empty() ? "" : ", ") + objects[k]->class_name();
    }
    console_print("dsp: signal loop through " + names + "; no signal runs");
    return false;
  }
  signal_loop_.clear();

  buffers_.reserve(16 + 8 * objects.size());
  auto new_buffer = [&]() {
    buffers_.emplace_back(static_cast<size_t>(n), 0.0f);
    return buffers_.back().data();
  };
  // One silent vector shared by the unconnected inlets when not in place. No step clears it again,
  // so a routine must not write to its inlet vectors in that mode.
  float* zeros = new_buffer();

  // dsp_add accepts calls only while this is set.
  building_ = true;
  for (Instance* object : order) {
    // Where each signal inlet's samples come from: outlets of objects already in the chain
    // (connection order), then a feed.
    const int inlets = object->signal_inlets;
    std::vector<std::vector<float*>> sources(static_cast<size_t>(inlets));
    bookkeeping_steps_ += static_cast<int64_t>(object->signal_from_.size());
    for (const Instance::SignalLink& l : object->signal_from_) {
      if (l.inlet >= inlets) continue;
      // The order guarantees that a source in the chain already has its outlet vectors here.
      const float* v = l.other->outlet_vector(l.outlet);
      if (v) sources[l.inlet].push_back(const_cast<float*>(v));
    }
    for (const auto& [inlet, vector] : object->feeds_)
      if (inlet < inlets) sources[inlet].push_back(vector);

    // The preparing steps below belong to the host, not to the object handled before.
    instance_in_dsp() = nullptr;
    std::vector<float*> inlet_vectors(static_cast<size_t>(inlets));
    for (int k = 0; k < inlets; ++k) {
      auto& from = sources[k];
      // Out of place, a single source is read directly from the vector its outlet writes, without
      // a copy.
      if (!in_place_ && from.size() <= 1) {
        inlet_vectors[k] = from.empty() ? zeros : from[0];
        continue;
      }
      // An inlet vector of its own: in place (the object may write its outlet into it), or
      // the sum of several sources.
      float* own = new_buffer();
      // The step that fills this vector runs just before the object, so overwriting it in place
      // leaves the source intact for its other readers.
      inlet_vectors[k] = own;
      if (from.empty()) {
        const t_int args[] = {reinterpret_cast<t_int>(own), n};
        add_chain_entry(zero_vector, 2, args);
      } else if (from.size() == 1) {
        const t_int args[] = {reinterpret_cast<t_int>(own), reinterpret_cast<t_int>(from[0]), n};
        add_chain_entry(copy_vector, 3, args);
      } else {
        // In the order sum_vectors reads them. Three sources give 6 arguments, so the entry is 7
        // words long, matching its w + 4 + count.
        std::vector<t_int> args = {reinterpret_cast<t_int>(own), n,
                                   static_cast<t_int>(from.size())};
        for (float* v : from) args.push_back(reinterpret_cast<t_int>(v));
        add_chain_entry(sum_vectors, static_cast<int32_t>(args.size()), args.data());
      }
    }

    descriptors_.emplace_back();
    std::vector<t_signal>& signals = descriptors_.back();
    std::vector<int16_t> flags;
    for (int k = 0; k < inlets; ++k) {
      signals.push_back({n, inlet_vectors[k], static_cast<float>(sample_rate_)});
      flags.push_back(sources[k].empty() ? 0 : 1);
    }
    // Indexed by outlet number, with null for outlets that carry no signal, while j counts signal
    // outlets alone. In place with one inlet and outlets signal, control, signal, outlet 0 shares
    // inlet 0's vector and outlet 2 gets a new buffer.
    object->outlet_vectors_.assign(object->outlets_.size(), nullptr);
    for (size_t o = 0, j = 0; o < object->outlets_.size(); ++o) {
      if (!object->outlets_[o]->signal) continue;
      float* v;
      if (in_place_ && j < inlet_vectors.size()) {
        v = inlet_vectors[j];
      } else {
        v = new_buffer();
        // Refilled before the object runs in each pass, so samples it leaves unwritten show the
        // marker. Outlets sharing an inlet's vector are not filled, as that would destroy the
        // input.
        if (marker_) {
          uint32_t bits;
          std::memcpy(&bits, &*marker_, sizeof bits);
          const t_int args[] = {reinterpret_cast<t_int>(v), n, static_cast<t_int>(bits)};
          add_chain_entry(fill_vector, 3, args);
        }
      }
      ++j;
      object->outlet_vectors_[o] = v;
      signals.push_back({n, v, static_cast<float>(sample_rate_)});
      bookkeeping_steps_ += static_cast<int64_t>(object->signal_to_.size());
      const bool connected =
          std::any_of(object->signal_to_.begin(), object->signal_to_.end(),
                      [&](const Instance::SignalLink& l) { return l.outlet == int(o); });
      flags.push_back(connected ? 1 : 0);
    }
    // Taken once signals has its full size, because push_back may move the descriptors. They stay
    // in descriptors_ until release_chain.
    std::vector<t_signal*> pointers;
    for (t_signal& s : signals) pointers.push_back(&s);

    const t_class::Handler* h = object->cls->find(dsp);
    instance_in_dsp() = object;
    object->current_inlet = 0;
    using dsp_method = void (*)(void*, t_signal**, int16_t*);
    // Signals and flags run in parallel, inlets first and then signal outlets. The method's
    // dsp_add calls append its routines right after the steps that prepared its inlets. h is not
    // null, since objects without a dsp method were left out above.
    reinterpret_cast<dsp_method>(h->function)(object->record, pointers.data(), flags.data());
    instance_in_dsp() = nullptr;
  }
  building_ = false;
  chain_ok_ = true;
  return true;
}

}  // namespace standin

void dsp_add(t_perfroutine routine, int32_t count, ...) {
  standin::Graph* graph = standin::current_graph();
  if (!graph || !graph->building()) {
    error("dsp_add: called outside a dsp method; ignored");
    return;
  }
  // Checked before the cast to size_t, which would turn a negative count into a huge size.
  if (!routine || count < 0 || count > dp::core::kMaxPerformArguments) {
    error("dsp_add: %d arguments refused", count);
    return;
  }
  std::vector<t_int> arguments(static_cast<size_t>(count));
  va_list args;
  va_start(args, count);
  // Each argument is read as a t_int, so callers must pass values of that width, pointers and
  // vector sizes alike.
  for (t_int& a : arguments) a = va_arg(args, t_int);
  va_end(args);
  graph->add_chain_entry(routine, count, arguments.data());
}
