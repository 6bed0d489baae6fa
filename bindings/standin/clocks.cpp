// Clocks: routines that objects ask to run later, on the message side, in logical time.
#include <cmath>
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

}  // namespace

Graph::Clock* Graph::new_clock(void* owner, method routine) {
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
  auto [first, last] = clocks_by_owner_.equal_range(clock->owner);
  for (auto it = first; it != last; ++it, ++bookkeeping_steps_) {
    if (it->second != clock) continue;
    clocks_by_owner_.erase(it);
    break;
  }
  live_clocks().erase(clock);
  // The last clock takes the freed one's place; the order of the list does not matter, as
  // clocks run by due time and by when they were set.
  if (slot + 1 != clocks_.size()) {
    clocks_[slot] = std::move(clocks_.back());
    clocks_[slot]->slot = slot;
  }
  clocks_.pop_back();
  count_clock(-1);
}

void Graph::delay_clock(Clock* clock, double ms) {
  const double delay = ms > 0 && std::isfinite(ms) ? ms : (ms > 0 ? 1e300 : 0.0);
  clock->due_ms = now_ms() + delay;
  clock->sequence = ++clock_sequence_;
  clock->pending = true;
  if (!concurrent_) clock_requests_.push_back({clock->owner, ms, now_ms()});
}

void Graph::run_due_clocks() {
  GraphScope scope(this);
  for (int runs = 0; runs < max_clock_runs_per_step; ++runs) {
    Clock* next = nullptr;
    const double now = now_ms();
    for (auto& c : clocks_) {
      if (!c->pending || c->due_ms > now) continue;
      if (!next || c->due_ms < next->due_ms ||
          (c->due_ms == next->due_ms && c->sequence < next->sequence))
        next = c.get();
    }
    if (!next) return;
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
