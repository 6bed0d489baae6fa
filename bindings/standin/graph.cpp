// Graphs: creating, removing and connecting instances, and the settings the chain is built with.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "classes.h"
#include "graph_internal.h"
#include "memory_accounts.h"

namespace standin {
namespace {

// Feed vectors are allocated at this length, so one handed out earlier still fits after any vector
// size that set_vector_size accepts.
constexpr int max_vector_size = 4096;

// Per thread, so a scope opened on one thread leaves the current graph of another alone; null
// outside every GraphScope.
thread_local Graph* current = nullptr;

}  // namespace

// Scopes nest: each one restores what it found, so a call into object code that leads to another
// graph's scope comes back with the outer graph current.
GraphScope::GraphScope(Graph* graph) : previous_(current) { current = graph; }
GraphScope::~GraphScope() { current = previous_; }
Graph* current_graph() { return current; }

// Unusable settings are replaced here, while the setters below refuse them and keep the old value:
// a NaN rate becomes 44100, a vector size of 0 becomes 1 and 10000 becomes 4096.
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
  // Emptied together with the lists it mirrors; the removals that follow then find no link to look
  // up.
  links_.clear();
  while (!instances_.empty()) remove(instances_.back().get());
  while (!clocks_.empty()) free_clock(clocks_.back().get());  // clocks their objects leaked
}

// Splits the text into a name and its arguments: "foo 1 2" becomes create("foo", {1, 2}). Text
// that is empty or starts with a number is reported on the console and gives null.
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
  // Opened before the class lookup, because both a class's main and the object's new method may
  // run below, and clock_new fails when no graph is current.
  GraphScope scope(this);
  std::string why;
  t_class* cls = find_class(name, &why);
  if (!cls) {
    console_print(why);
    return nullptr;
  }
  auto instance = std::make_unique<Instance>(*this, cls);
  if (!dp::core::construct(instance.get(), arguments)) {
    // The reason is on the console; clocks its new method set go with the record.
    if (instance->record) cancel_clocks_of(instance.get(), instance->record);
    // The instance was not yet in members_ or instances_, so letting the unique_ptr destroy it,
    // which releases its record, is all the undoing needed.
    return nullptr;
  }
  // Membership starts only after construction succeeds, so connect and remove refuse an instance
  // whose new method is still running.
  members_.insert(instance.get());
  if (cls->signal_class) chain_dirty_ = true;
  instances_.push_back(std::move(instance));
  return instances_.back().get();
}

// Takes an instance out in a fixed order: its links at both ends, its free method, its record, its
// clocks, and last the instance itself. A pointer that is not in this graph is ignored.
void Graph::remove(Instance* instance) {
  if (!contains(instance)) return;
  GraphScope scope(this);
  // Only the connections of this instance are visited, and in each partner's lists only the
  // entries that lead back here.
  auto drop_links = [&](std::vector<Instance::SignalLink>& links, const Instance* partner) {
    bookkeeping_steps_ += static_cast<int64_t>(links.size());
    std::erase_if(links, [&](const Instance::SignalLink& l) { return l.other == partner; });
  };
  // The partner's opposite list is edited, never the one being walked, so an instance connected to
  // itself is handled too: its own signal_to_ loses the entry before the next loop reads it.
  for (const Instance::SignalLink& l : instance->signal_from_) {
    drop_links(l.other->signal_to_, instance);
    links_.erase({l.other, l.outlet, instance, l.inlet});
  }
  for (const Instance::SignalLink& l : instance->signal_to_) {
    drop_links(l.other->signal_from_, instance);
    links_.erase({instance, l.outlet, l.other, l.inlet});
  }
  instance->signal_from_.clear();
  instance->signal_to_.clear();
  for (const auto& [from, outlet] : instance->message_from_) {
    auto& connections = from->outlets_[outlet]->connections;
    bookkeeping_steps_ += static_cast<int64_t>(connections.size());
    // message_from_ holds no inlet numbers, so the links_ keys are built from the connections
    // found here. Two links from one outlet to inlets 0 and 1 leave two equal entries in
    // message_from_; the first pass erases both connections and the second finds none.
    std::erase_if(connections, [&](const auto& c) {
      if (c.first != instance) return false;
      links_.erase({from, outlet, instance, c.second});
      return true;
    });
  }
  instance->message_from_.clear();
  for (auto& outlet : instance->outlets_) {
    // The position in outlets_ is the outlet number that receivers stored in message_from_; the
    // third outlet gives 2.
    const int number = static_cast<int>(&outlet - instance->outlets_.data());
    for (const auto& [to, inlet] : outlet->connections) {
      links_.erase({instance, number, to, inlet});
      bookkeeping_steps_ += static_cast<int64_t>(to->message_from_.size());
      auto& from = to->message_from_;
      const auto found = std::find(
          from.begin(), from.end(),
          std::make_pair(instance, number));
      // One entry goes per connection, matching the one that connect added for it.
      if (found != from.end()) from.erase(found);
    }
    outlet->connections.clear();
  }
  // Only the instance's references go; the vectors themselves stay in feed_vectors_.
  instance->feeds_.clear();

  // Kept aside because the address is still needed, purely as a lookup key, once the record has
  // been released.
  void* record = instance->record;
  if (record && !instance->released && instance->cls->free_method)
    reinterpret_cast<void (*)(void*)>(instance->cls->free_method)(record);
  dp::core::release_record(instance);
  // Comes after the free method, so that clocks the object freed itself are already gone and raise
  // no error.
  cancel_clocks_of(instance, record);
  members_.erase(instance);
  // Teardown removes the last instance first, so the search from the back is one step there.
  const auto found = std::find_if(instances_.rbegin(), instances_.rend(),
                                  [&](const auto& i) { return i.get() == instance; });
  bookkeeping_steps_ += found - instances_.rbegin() + 1;
  // Read now, since the erase below destroys the instance.
  const bool in_chain = instance->cls->signal_class;
  // Turns the reverse iterator into a forward one to the same element: with three instances and
  // the last one found, this is index 2.
  instances_.erase(std::next(found).base());
  if (in_chain) chain_dirty_ = true;
}

// A clock its object did not free must never run on the freed record.
void Graph::cancel_clocks_of(const Instance* instance, const void* record) {
  auto [first, last] = clocks_by_owner_.equal_range(record);
  for (auto it = first; it != last; ++it) {
    ++bookkeeping_steps_;
    Clock* clock = it->second;
    // A clock that is not set is left without a message. Either way the clock stays in the graph's
    // lists until free_clock; clearing pending is enough to void its entries in the due list.
    if (!clock->pending) continue;
    clock->pending = false;
    error("%s: freed with a clock still set", instance->class_name().c_str());
  }
}

// Compares addresses without reading through the pointer, so a pointer to a removed instance may
// be asked about, though a newer instance at the same address would match.
bool Graph::contains(const Instance* instance) const { return members_.count(instance) != 0; }

// Makes every check before changing anything, so a refused connection leaves the graph as it was.
// The reason goes to why when given, otherwise to the console.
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
    // Signal inlets are numbered first: with 2 signal inlets out of 3, a signal may go to inlets 0
    // and 1 but not to 2.
    if (inlet >= to->signal_inlet_count())
      return fail("outlet " + std::to_string(outlet) + " of " + from->class_name() +
                  " sends a signal, which inlet " + std::to_string(inlet) + " of " +
                  to->class_name() + " does not take");
    ++bookkeeping_steps_;
    // The insert is both the duplicate check and the record of the link, which spares a search
    // through the lists.
    if (!links_.insert({from, outlet, to, inlet}).second) return fail("connect: already connected");
    from->signal_to_.push_back({to, outlet, inlet});
    to->signal_from_.push_back({from, outlet, inlet});
    chain_dirty_ = true;
  } else {
    auto& connections = from->outlets_[outlet]->connections;
    ++bookkeeping_steps_;
    if (!links_.insert({from, outlet, to, inlet}).second) return fail("connect: already connected");
    // outlet_anything sends in the order of this list, so the order of connecting is the order of
    // delivery.
    connections.emplace_back(to, inlet);
    to->message_from_.emplace_back(from, outlet);
  }
  return true;
}

// Like connect, except that repeating an existing signal link is accepted: the link is stored once
// more at both ends, while links_ keeps its single entry. Everything else, bad arguments included,
// falls through to connect.
bool Graph::connect_signal_adding(Instance* from, int outlet, Instance* to, int inlet,
                                  std::string* why) {
  if (contains(from) && contains(to) && outlet >= 0 && outlet < from->outlet_count() &&
      from->outlet_is_signal(outlet) && inlet >= 0 && inlet < to->signal_inlet_count() &&
      links_.count({from, outlet, to, inlet})) {
    ++bookkeeping_steps_;
    from->signal_to_.push_back({to, outlet, inlet});
    to->signal_from_.push_back({from, outlet, inlet});
    chain_dirty_ = true;
    return true;
  }
  return connect(from, outlet, to, inlet, why);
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
    links_.erase({from, outlet, to, inlet});
    auto& in = to->signal_from_;
    // The find cannot miss, because signal links are added to both ends together.
    in.erase(std::find_if(in.begin(), in.end(), [&](const auto& l) { return same(l, from); }));
    chain_dirty_ = true;
    return true;
  }
  auto& connections = from->outlets_[outlet]->connections;
  auto it = std::find(connections.begin(), connections.end(), std::make_pair(to, inlet));
  if (it == connections.end()) return false;
  connections.erase(it);
  links_.erase({from, outlet, to, inlet});
  auto& sources = to->message_from_;
  // Entries carry no inlet, so when one outlet feeds several inlets of the same receiver they are
  // equal and it does not matter which one goes.
  sources.erase(std::find(sources.begin(), sources.end(), std::make_pair(from, outlet)));
  return true;
}

// Gives the vector that feeds a signal inlet, making it on first use; later calls for the same
// inlet return the same pointer. Null if the instance is not in this graph or the inlet takes no
// signal.
float* Graph::feed(Instance* to, int inlet) {
  if (!to || !contains(to) || inlet < 0 || inlet >= to->signal_inlet_count()) return nullptr;
  for (auto& [feed_inlet, vector] : to->feeds_)
    if (feed_inlet == inlet) return vector;
  // Each vector is held by its own pointer and never resized here, so growing feed_vectors_ does
  // not move samples already handed out. It starts as silence.
  feed_vectors_.push_back(std::make_unique<std::vector<float>>(max_vector_size, 0.0f));
  to->feeds_.emplace_back(inlet, feed_vectors_.back()->data());
  chain_dirty_ = true;
  return to->feeds_.back().second;
}

void Graph::set_sample_rate(double sample_rate) {
  // Written as a negation so that NaN, which fails every comparison, is refused as well.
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

void Graph::record_outlet_message(const Instance* from, int outlet, t_symbol* s, long argc,
                                  const t_atom* argv) {
  // The text is the selector followed by each atom after a space; a bang without atoms is just
  // "bang".
  std::string text = s->s_name;
  for (long k = 0; k < argc; ++k) text.append(" ").append(atom_text(argv[k]));
  outlet_messages_.push_back({from, outlet, std::move(text), now_ms()});
}

}  // namespace standin

float sys_getsr() {
  // Without a current graph the answer is 44100, the same fallback the constructor uses.
  standin::Graph* graph = standin::current_graph();
  return static_cast<float>(graph ? graph->sample_rate() : 44100.0);
}
