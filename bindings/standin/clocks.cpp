// Clocks: routines that objects ask to run later, on the message side, in logical time.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "graph_internal.h"
#include "memory_accounts.h"

namespace standin {
namespace {

// Every live clock, so that a pointer handed to clock_delay or freeobject can be checked.
std::unordered_set<const void*>& live_clocks() {
  static auto* kept = new std::unordered_set<const void*>;
  return *kept;
}

constexpr int max_clock_runs_per_step = 100000;  // a clock that keeps re-setting itself to 0
constexpr double infinity = std::numeric_limits<double>::infinity();

std::atomic<uint64_t> next_sequence = 0;

}  // namespace

bool& running_chain() {
  thread_local bool running = false;
  return running;
}

Graph::Clock* Graph::new_clock(void* owner, method routine) {
  if (!chain_set_clocks_) chain_set_clocks_ = std::make_unique<ChainSetClocks>();
  auto clock = std::make_unique<Clock>();
  clock->graph = this;
  clock->owner = owner;
  clock->routine = routine;
  Clock* result = clock.get();
  result->slot = clocks_.size();
  clocks_.push_back(std::move(clock));
  clocks_by_owner_.emplace(owner, result);
  live_clocks().insert(result);
  count_clock(1);
  return result;
}

void Graph::free_clock(Clock* clock) {
  const size_t slot = clock->slot;
  if (slot >= clocks_.size() || clocks_[slot].get() != clock) return;
  take_chain_set_clocks();  // none of them may name this clock once it is gone
  auto [first, last] = clocks_by_owner_.equal_range(clock->owner);
  for (auto it = first; it != last; ++it, ++bookkeeping_steps_) {
    if (it->second != clock) continue;
    clocks_by_owner_.erase(it);
    break;
  }
  live_clocks().erase(clock);
  // Its entries in the due list no longer count: a clock of the same address is set with
  // another sequence.
  clock->pending = false;
  // The last clock takes the freed one's place; the order of the list does not matter, as
  // clocks run by due time and by when they were set.
  if (slot + 1 != clocks_.size()) {
    clocks_[slot] = std::move(clocks_.back());
    clocks_[slot]->slot = slot;
  }
  clocks_.pop_back();
  count_clock(-1);
  if (clocks_.empty()) due_.clear();
}

void Graph::delay_clock(Clock* clock, double ms) {
  // A time beyond every double, or infinite, is never.
  const double delay = ms > 0 && std::isfinite(ms) ? ms : (ms > 0 ? infinity : 0.0);
  clock->due_ms = now_ms() + delay;
  clock->sequence = next_sequence.fetch_add(1) + 1;
  clock->pending = true;
  if (running_chain()) {
    chain_set_clocks_->push(clock);  // when full, the message side looks at every clock
  } else {
    add_due(clock);
  }
  if (!concurrent_) clock_requests_.push_back({clock->owner, ms, now_ms()});
}

namespace {

// The due list is a heap whose top is the earliest setting, the first set among equals.
bool later(const Graph::DueEntry& a, const Graph::DueEntry& b) {
  return a.due_ms != b.due_ms ? a.due_ms > b.due_ms : a.sequence > b.sequence;
}

}  // namespace

void Graph::add_due(Clock* clock) {
  if (std::isinf(clock->due_ms.load())) return;  // never due
  due_.push_back({clock->due_ms, clock->sequence, clock});
  std::push_heap(due_.begin(), due_.end(), later);
  // Stale entries (clocks set again before they ran) are thrown out when they are most of the
  // list, so that the list stays within twice the clocks it holds.
  if (due_.size() > 64 && due_.size() > 2 * clocks_.size()) drop_stale_due();
}

void Graph::drop_stale_due() {
  std::erase_if(due_, [](const DueEntry& e) {
    return !live_clocks().count(e.clock) || !e.clock->pending || e.clock->sequence != e.sequence;
  });
  std::make_heap(due_.begin(), due_.end(), later);
}

void Graph::take_chain_set_clocks() {
  if (!chain_set_clocks_) return;
  chain_set_clocks_->drain([&](Clock* clock) {
    if (live_clocks().count(clock) && clock->pending) add_due(clock);
  });
  if (chain_set_clocks_->take_overflow())
    for (auto& c : clocks_)
      if (c->pending) add_due(c.get());
}

std::optional<double> Graph::earliest_due_ms() {
  take_chain_set_clocks();
  while (!due_.empty()) {
    const DueEntry& e = due_.front();
    if (live_clocks().count(e.clock) && e.clock->pending && e.clock->sequence == e.sequence)
      return e.due_ms;
    std::pop_heap(due_.begin(), due_.end(), later);
    due_.pop_back();
  }
  return std::nullopt;
}

void Graph::run_due_clocks() {
  GraphScope scope(this);
  for (int runs = 0; runs < max_clock_runs_per_step; ++runs) {
    const std::optional<double> due = earliest_due_ms();
    if (!due || *due > now_ms()) return;
    Clock* next = due_.front().clock;
    std::pop_heap(due_.begin(), due_.end(), later);
    due_.pop_back();
    next->pending = false;
    reinterpret_cast<void (*)(void*)>(next->routine)(next->owner);
  }
  console_print("clocks: too many clock runs at one time; the rest run after the next vector");
}

}  // namespace standin

using standin::Graph;

t_clock* clock_new(void* owner, method routine) {
  Graph* graph = standin::current_graph();
  if (!graph || !routine) {
    error("clock_new: no graph is running, or no routine; no clock");
    return nullptr;
  }
  return reinterpret_cast<t_clock*>(graph->new_clock(owner, routine));
}

void clock_delay(t_clock* clock, double ms) {
  auto* c = reinterpret_cast<Graph::Clock*>(clock);
  if (!c || !standin::live_clocks().count(c)) {
    error("clock_delay: not a clock");
    return;
  }
  c->graph->delay_clock(c, ms);
}

void freeobject(void* object) {
  auto* c = static_cast<Graph::Clock*>(object);
  if (!c || !standin::live_clocks().count(c)) {
    error("freeobject: %p is not an object the host handed out", object);
    return;
  }
  c->graph->free_clock(c);
}
