// Graphs: creating and connecting instances, building the signal chain and running it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <exception>
#include <set>
#include <thread>
#include <unordered_map>

#include "classes.h"
#include "graph_internal.h"
#include "memory_accounts.h"

namespace standin {
namespace {

constexpr int max_vector_size = 4096;
constexpr int max_perform_arguments = 1024;

thread_local Graph* current = nullptr;

std::atomic<int> chain_threads = 0;
std::atomic<uint64_t> vectors_begun = 0;  // by chain threads

// With DP_REALTIME_SANITIZE (clang's -fsanitize=realtime), a function marked DP_NONBLOCKING is a
// real-time context: any allocation, lock or blocking call made in it, or in anything it calls,
// stops the program with the call's stack.
#ifdef DP_REALTIME_SANITIZE
#define DP_NONBLOCKING [[clang::nonblocking]]
#else
#define DP_NONBLOCKING
#endif

// The host's own chain steps, run before an object to prepare its vectors.
t_int* zero_vector(t_int* w) {
  std::memset(reinterpret_cast<float*>(w[1]), 0, sizeof(float) * static_cast<size_t>(w[2]));
  return w + 3;
}
t_int* copy_vector(t_int* w) {
  std::memcpy(reinterpret_cast<float*>(w[1]), reinterpret_cast<const float*>(w[2]),
              sizeof(float) * static_cast<size_t>(w[3]));
  return w + 4;
}
t_int* fill_vector(t_int* w) {
  float value;
  const uint32_t bits = static_cast<uint32_t>(w[3]);
  std::memcpy(&value, &bits, sizeof value);
  std::fill_n(reinterpret_cast<float*>(w[1]), w[2], value);
  return w + 4;
}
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

// Runs chain entries in order; returns how many did not return the position after their
// arguments.
int run_routines(t_int* words, const Graph::ChainEntry* entries, size_t count) DP_NONBLOCKING {
  int bad = 0;
  for (size_t k = 0; k < count; ++k) {
    t_int* w = words + entries[k].position;
    if (entries[k].routine(w) != w + entries[k].count + 1) ++bad;
  }
  return bad;
}

}  // namespace

GraphScope::GraphScope(Graph* graph) : previous_(current) { current = graph; }
GraphScope::~GraphScope() { current = previous_; }
Graph* current_graph() { return current; }

Instance*& instance_in_dsp() {
  thread_local Instance* in_dsp = nullptr;
  return in_dsp;
}

Graph::Graph(double sample_rate, int vector_size)
    : sample_rate_(sample_rate > 0 && std::isfinite(sample_rate) ? sample_rate : 44100.0),
      vector_size_(std::clamp(vector_size, 1, max_vector_size)) {
  clock_requests_.reserve(4096);  // clock_delay runs in perform routines; keep it from allocating
  outlet_messages_.reserve(1024);
}

Graph::~Graph() { clear(); }

void Graph::clear() {
  // Every connection goes first, so that each instance is then freed without a look at any
  // other (a free method that sends a message sends it nowhere), last created first.
  for (auto& instance : instances_) {
    bookkeeping_steps_ += 1 + static_cast<int64_t>(instance->signal_from_.size());
    instance->signal_from_.clear();
    instance->signal_to_.clear();
    instance->message_from_.clear();
    instance->feeds_.clear();
    for (auto& outlet : instance->outlets_) outlet->connections.clear();
  }
  while (!instances_.empty()) remove(instances_.back().get());
  while (!clocks_.empty()) free_clock(clocks_.back().get());  // clocks their objects leaked
}

Instance* Graph::create(std::string_view box_text) {
  std::vector<t_atom> atoms = parse_atoms(box_text);
  if (atoms.empty() || atoms[0].a_type != A_SYM) {
    std::string line = "\"";
    line.append(box_text).append("\": a box must start with an object name");
    console_print(line);
    return nullptr;
  }
  const std::string name = atoms[0].a_w.w_sym->s_name;
  atoms.erase(atoms.begin());
  return create(name, atoms);
}

Instance* Graph::create(const std::string& name, const std::vector<t_atom>& arguments) {
  GraphScope scope(this);
  std::string why;
  t_class* cls = find_class(name, &why);
  if (!cls) {
    console_print(why);
    return nullptr;
  }
  if (!cls->new_method) {
    error("%s: the class has no new method", name.c_str());
    return nullptr;
  }
  auto instance = std::make_unique<Instance>(*this, cls);
  Instance* outer = instance_being_created();
  instance_being_created() = instance.get();
  const size_t lines_before = console_lines().size();
  void* result = nullptr;
  const bool called = call_with_kinds(
      name.c_str(), nullptr, cls->new_method, cls->new_kinds, nullptr, gensym(name.c_str()),
      static_cast<long>(arguments.size()), arguments.data(), &result);
  instance_being_created() = outer;
  if (!called) return nullptr;  // the reason is on the console
  if (!result || result != instance->record_) {
    // One line says why: the object's own, or this one when it gave none.
    if (console_lines().size() == lines_before)
      error("%s: could not create the object", name.c_str());
    return nullptr;
  }
  if (instance->refused_inlets_) {
    error("%s: asks for %d signal inlets; an object has 0 to %d, so it is not created",
          name.c_str(), *instance->refused_inlets_, max_signal_inlets);
    void* record = instance->record_;
    if (!instance->released_ && cls->free_method)
      reinterpret_cast<void (*)(void*)>(cls->free_method)(record);
    release_record(instance.get());
    cancel_clocks_of(instance.get(), record);
    return nullptr;
  }
  members_.insert(instance.get());
  if (cls->signal_class) chain_dirty_ = true;
  instances_.push_back(std::move(instance));
  return instances_.back().get();
}

void Graph::remove(Instance* instance) {
  if (!contains(instance)) return;
  GraphScope scope(this);
  // Only the connections of this instance are visited, and in each partner's lists only the
  // entries that lead back here.
  auto drop_links = [&](std::vector<Instance::SignalLink>& links, const Instance* partner) {
    bookkeeping_steps_ += static_cast<int64_t>(links.size());
    std::erase_if(links, [&](const Instance::SignalLink& l) { return l.other == partner; });
  };
  for (const Instance::SignalLink& l : instance->signal_from_)
    drop_links(l.other->signal_to_, instance);
  for (const Instance::SignalLink& l : instance->signal_to_)
    drop_links(l.other->signal_from_, instance);
  instance->signal_from_.clear();
  instance->signal_to_.clear();
  for (const auto& [from, outlet] : instance->message_from_) {
    auto& connections = from->outlets_[outlet]->connections;
    bookkeeping_steps_ += static_cast<int64_t>(connections.size());
    std::erase_if(connections, [&](const auto& c) { return c.first == instance; });
  }
  instance->message_from_.clear();
  for (auto& outlet : instance->outlets_) {
    for (const auto& [to, inlet] : outlet->connections) {
      bookkeeping_steps_ += static_cast<int64_t>(to->message_from_.size());
      auto& from = to->message_from_;
      const auto found = std::find(
          from.begin(), from.end(),
          std::make_pair(instance, static_cast<int>(&outlet - instance->outlets_.data())));
      if (found != from.end()) from.erase(found);
    }
    outlet->connections.clear();
  }
  instance->feeds_.clear();

  void* record = instance->record_;
  if (record && !instance->released_ && instance->cls_->free_method)
    reinterpret_cast<void (*)(void*)>(instance->cls_->free_method)(record);
  release_record(instance);
  cancel_clocks_of(instance, record);
  members_.erase(instance);
  // Teardown removes the last instance first, so the search from the back is one step there.
  const auto found = std::find_if(instances_.rbegin(), instances_.rend(),
                                  [&](const auto& i) { return i.get() == instance; });
  bookkeeping_steps_ += found - instances_.rbegin() + 1;
  const bool in_chain = instance->cls_->signal_class;
  instances_.erase(std::next(found).base());
  if (in_chain) chain_dirty_ = true;
}

// A clock its object did not free must never run on the freed record.
void Graph::cancel_clocks_of(const Instance* instance, const void* record) {
  auto [first, last] = clocks_by_owner_.equal_range(record);
  for (auto it = first; it != last; ++it) {
    ++bookkeeping_steps_;
    Clock* clock = it->second;
    if (!clock->pending) continue;
    clock->pending = false;
    error("%s: freed with a clock still set", instance->class_name().c_str());
  }
}

bool Graph::contains(const Instance* instance) const { return members_.count(instance) != 0; }

bool Graph::connect(Instance* from, int outlet, Instance* to, int inlet, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why)
      *why = reason;
    else
      console_print(reason);
    return false;
  };
  if (!contains(from) || !contains(to)) return fail("connect: object not in this graph");
  if (outlet < 0 || outlet >= from->outlet_count())
    return fail(from->class_name() + " has no outlet " + std::to_string(outlet));
  if (inlet < 0 || inlet >= to->inlet_count())
    return fail(to->class_name() + " has no inlet " + std::to_string(inlet));
  if (from->outlet_is_signal(outlet)) {
    if (inlet >= to->signal_inlet_count())
      return fail("outlet " + std::to_string(outlet) + " of " + from->class_name() +
                  " sends a signal, which inlet " + std::to_string(inlet) + " of " +
                  to->class_name() + " does not take");
    bookkeeping_steps_ += static_cast<int64_t>(from->signal_to_.size());
    for (const Instance::SignalLink& l : from->signal_to_)
      if (l.other == to && l.outlet == outlet && l.inlet == inlet)
        return fail("connect: already connected");
    from->signal_to_.push_back({to, outlet, inlet});
    to->signal_from_.push_back({from, outlet, inlet});
    chain_dirty_ = true;
  } else {
    auto& connections = from->outlets_[outlet]->connections;
    bookkeeping_steps_ += static_cast<int64_t>(connections.size());
    if (std::find(connections.begin(), connections.end(), std::make_pair(to, inlet)) !=
        connections.end())
      return fail("connect: already connected");
    connections.emplace_back(to, inlet);
    to->message_from_.emplace_back(from, outlet);
  }
  return true;
}

bool Graph::disconnect(Instance* from, int outlet, Instance* to, int inlet) {
  if (!contains(from) || !contains(to) || outlet < 0 || outlet >= from->outlet_count())
    return false;
  auto same = [&](const Instance::SignalLink& l, const Instance* other) {
    return l.other == other && l.outlet == outlet && l.inlet == inlet;
  };
  auto& out = from->signal_to_;
  const auto link =
      std::find_if(out.begin(), out.end(), [&](const auto& l) { return same(l, to); });
  if (link != out.end()) {
    out.erase(link);
    auto& in = to->signal_from_;
    in.erase(std::find_if(in.begin(), in.end(), [&](const auto& l) { return same(l, from); }));
    chain_dirty_ = true;
    return true;
  }
  auto& connections = from->outlets_[outlet]->connections;
  auto it = std::find(connections.begin(), connections.end(), std::make_pair(to, inlet));
  if (it == connections.end()) return false;
  connections.erase(it);
  auto& sources = to->message_from_;
  sources.erase(std::find(sources.begin(), sources.end(), std::make_pair(from, outlet)));
  return true;
}

float* Graph::feed(Instance* to, int inlet) {
  if (!to || !contains(to) || inlet < 0 || inlet >= to->signal_inlet_count()) return nullptr;
  for (auto& [feed_inlet, vector] : to->feeds_)
    if (feed_inlet == inlet) return vector;
  feed_vectors_.push_back(std::make_unique<std::vector<float>>(max_vector_size, 0.0f));
  to->feeds_.emplace_back(inlet, feed_vectors_.back()->data());
  chain_dirty_ = true;
  return to->feeds_.back().second;
}

void Graph::set_sample_rate(double sample_rate) {
  if (!(sample_rate > 0) || !std::isfinite(sample_rate)) {
    console_print("sample rate " + std::to_string(sample_rate) + " refused: it must be positive");
    return;
  }
  sample_rate_ = sample_rate;
  chain_dirty_ = true;
}

void Graph::set_vector_size(int vector_size) {
  if (vector_size < 1 || vector_size > max_vector_size) {
    console_print("vector size " + std::to_string(vector_size) + " refused: it must be 1 to 4096");
    return;
  }
  vector_size_ = vector_size;
  chain_dirty_ = true;
}

void Graph::set_in_place(bool in_place) {
  in_place_ = in_place;
  chain_dirty_ = true;
}

void Graph::set_output_marker(std::optional<float> marker) {
  marker_ = marker;
  chain_dirty_ = true;
}

void Graph::release_chain() {
  chain_words_.clear();
  chain_entries_.clear();
  buffers_.clear();
  descriptors_.clear();
  for (auto& i : instances_) i->outlet_vectors_.clear();
}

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
  chain_ok_ = false;
  const int n = vector_size_;
  t_symbol* const dsp = gensym("dsp");

  std::vector<Instance*> objects;
  std::unordered_map<const Instance*, int> position;
  for (auto& i : instances_) {
    if (i->cls_->signal_class && i->cls_->find(dsp) && !i->released_) {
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
  if (order.size() < objects.size()) {
    std::string names;
    for (size_t k = 0; k < objects.size(); ++k)
      if (waiting[k] > 0) names += (names.empty() ? "" : ", ") + objects[k]->class_name();
    console_print("dsp: signal loop through " + names + "; no signal runs");
    return false;
  }

  buffers_.reserve(16 + 8 * objects.size());
  auto new_buffer = [&]() {
    buffers_.emplace_back(static_cast<size_t>(n), 0.0f);
    return buffers_.back().data();
  };
  float* zeros = new_buffer();

  building_ = true;
  for (Instance* object : order) {
    // Where each signal inlet's samples come from: outlets of objects already in the chain
    // (connection order), then a feed.
    const int inlets = object->signal_inlets_;
    std::vector<std::vector<float*>> sources(static_cast<size_t>(inlets));
    bookkeeping_steps_ += static_cast<int64_t>(object->signal_from_.size());
    for (const Instance::SignalLink& l : object->signal_from_) {
      if (l.inlet >= inlets) continue;
      const float* v = l.other->outlet_vector(l.outlet);
      if (v) sources[l.inlet].push_back(const_cast<float*>(v));
    }
    for (const auto& [inlet, vector] : object->feeds_)
      if (inlet < inlets) sources[inlet].push_back(vector);

    instance_in_dsp() = nullptr;
    std::vector<float*> inlet_vectors(static_cast<size_t>(inlets));
    for (int k = 0; k < inlets; ++k) {
      auto& from = sources[k];
      if (!in_place_ && from.size() <= 1) {
        inlet_vectors[k] = from.empty() ? zeros : from[0];
        continue;
      }
      // An inlet vector of its own: in place (the object may write its outlet into it), or
      // the sum of several sources.
      float* own = new_buffer();
      inlet_vectors[k] = own;
      if (from.empty()) {
        const t_int args[] = {reinterpret_cast<t_int>(own), n};
        add_chain_entry(zero_vector, 2, args);
      } else if (from.size() == 1) {
        const t_int args[] = {reinterpret_cast<t_int>(own), reinterpret_cast<t_int>(from[0]), n};
        add_chain_entry(copy_vector, 3, args);
      } else {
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
    object->outlet_vectors_.assign(object->outlets_.size(), nullptr);
    for (size_t o = 0, j = 0; o < object->outlets_.size(); ++o) {
      if (!object->outlets_[o]->signal) continue;
      float* v;
      if (in_place_ && j < inlet_vectors.size()) {
        v = inlet_vectors[j];
      } else {
        v = new_buffer();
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
    std::vector<t_signal*> pointers;
    for (t_signal& s : signals) pointers.push_back(&s);

    const t_class::Handler* h = object->cls_->find(dsp);
    instance_in_dsp() = object;
    object->current_inlet_ = 0;
    using dsp_method = void (*)(void*, t_signal**, int16_t*);
    reinterpret_cast<dsp_method>(h->function)(object->record_, pointers.data(), flags.data());
    instance_in_dsp() = nullptr;
  }
  building_ = false;
  chain_ok_ = true;
  return true;
}

void Graph::run(int vectors) {
  GraphScope scope(this);
  for (int v = 0; v < vectors; ++v) {
    run_vector();
    run_due_clocks();
  }
}

void Graph::run_vector() {
  if (concurrent_) vectors_begun.fetch_add(1);
  if (dsp_on_ && chain_dirty_) build_chain();
  if (dsp_on_ && chain_ok_) {
    t_int* words = chain_words_.data();
    if (!profiling_) {
      bad_returns_ += run_routines(words, chain_entries_.data(), chain_entries_.size());
    } else {
      for (const ChainEntry& entry : chain_entries_) {
        const auto start = std::chrono::steady_clock::now();
        bad_returns_ += run_routines(words, &entry, 1);
        if (entry.owner)
          perform_seconds_ +=
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
  }
  samples_run_ += vector_size_;
  if (vector_hook_) vector_hook_();
}

void Graph::run_concurrently(int64_t vectors, const std::function<void(int64_t)>& message_step) {
  GraphScope scope(this);
  if (chain_dirty_ && dsp_on_) build_chain();  // on this thread, before the chain thread starts
  concurrent_ = true;
  chain_threads.fetch_add(1);
  std::atomic<int64_t> done = 0;
  std::atomic<bool> stop = false, finished = false;
  std::exception_ptr chain_failure;  // what the chain thread threw (the vector hook may)
  std::thread chain([&] {
    GraphScope chain_scope(this);
    try {
      for (int64_t v = 0; v < vectors && !stop; ++v) {
        run_vector();
        done.store(v + 1);
      }
    } catch (...) {
      chain_failure = std::current_exception();
    }
    // Counted off here, not after the join: the message side may be waiting for a vector that
    // will never begin.
    chain_threads.fetch_sub(1);
    finished = true;
  });
  // An exception on either side (an allocation that fails) stops both and reaches the caller.
  auto finish = [&] {
    stop = true;
    chain.join();
    concurrent_ = false;
  };
  try {
    while (!finished) {
      message_step(done.load());
      run_due_clocks();
      std::this_thread::yield();
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (chain_failure) std::rethrow_exception(chain_failure);
  message_step(done.load());
  run_due_clocks();
}

bool chain_thread_running() { return chain_threads.load() > 0; }

void wait_for_next_vector() {
  const uint64_t begun = vectors_begun.load();
  while (chain_threads.load() > 0 && vectors_begun.load() == begun) std::this_thread::yield();
}

void Graph::set_dsp(bool on) {
  if (on && !dsp_on_) chain_dirty_ = true;
  dsp_on_ = on;
}

double Graph::now_ms() const { return static_cast<double>(samples_run_) * 1000.0 / sample_rate_; }

void Graph::record_outlet_message(const Instance* from, int outlet, t_symbol* s, long argc,
                                  const t_atom* argv) {
  std::string text = s->s_name;
  for (long k = 0; k < argc; ++k) text.append(" ").append(atom_text(argv[k]));
  outlet_messages_.push_back({from, outlet, std::move(text), now_ms()});
}

}  // namespace standin

void dsp_add(t_perfroutine routine, int32_t count, ...) {
  standin::Graph* graph = standin::current_graph();
  if (!graph || !graph->building()) {
    error("dsp_add: called outside a dsp method; ignored");
    return;
  }
  if (!routine || count < 0 || count > standin::max_perform_arguments) {
    error("dsp_add: %d arguments refused", count);
    return;
  }
  std::vector<t_int> arguments(static_cast<size_t>(count));
  va_list args;
  va_start(args, count);
  for (t_int& a : arguments) a = va_arg(args, t_int);
  va_end(args);
  graph->add_chain_entry(routine, count, arguments.data());
}

float sys_getsr() {
  standin::Graph* graph = standin::current_graph();
  return static_cast<float>(graph ? graph->sample_rate() : 44100.0);
}
