// The records of a box's further channels, when Pd hands the box multichannel signals (Pd 0.54
// and later). Each is made by the object's own new method with the box's creation arguments and
// then given the latest message of each kind the box has had, so that it starts where a new box
// given those messages would; from then on every message to the box reaches every channel, the
// first channel first, and only the first channel's console lines are printed.
#include <algorithm>

#include "adapter.h"

namespace dppd {
namespace {

int quiet_depth = 0;
// Messages kept for channels made later: the latest of each inlet and selector, at most this
// many (the oldest go first).
constexpr size_t max_remembered = 64;

Instance* make_channel(Instance* first) {
  auto* ch = new Instance;
  ch->cls = first->cls;
  ch->box = first->box;
  ch->canvas = first->canvas;
  ch->first = first;
  CurrentScope scope(ch);
  QuietScope quiet;
  if (!dp::core::construct(ch, first->arguments, &first->whole_arguments)) {
    delete ch;
    return nullptr;
  }
  for (const Instance::Message& m : first->latest_messages)
    dp::core::dispatch(ch, m.inlet, m.selector, m.atoms, m.whole ? &m.number : nullptr);
  return ch;
}

void free_channel(Instance* ch) {
  {
    CurrentScope scope(ch);
    QuietScope quiet;
    if (ch->cls->free_method && !ch->released)
      reinterpret_cast<void (*)(void*)>(ch->cls->free_method)(ch->record);
    dp::core::release_record(ch);
  }
  delete ch;
}

}  // namespace

QuietScope::QuietScope() { ++quiet_depth; }
QuietScope::~QuietScope() { --quiet_depth; }
bool console_quiet() { return quiet_depth > 0; }

int set_channel_count(Instance* instance, int count) {
  auto& more = instance->more_channels;
  const size_t wanted = static_cast<size_t>(std::max(count, 1) - 1);
  while (more.size() > wanted) {
    free_channel(more.back());
    more.pop_back();
  }
  while (more.size() < wanted) {
    Instance* ch = make_channel(instance);
    if (!ch) break;
    more.push_back(ch);
  }
  return static_cast<int>(more.size()) + 1;
}

Instance* channel(Instance* instance, int c) {
  return c <= 0 ? instance : instance->more_channels[static_cast<size_t>(c - 1)];
}

void release_channels(Instance* instance) { set_channel_count(instance, 1); }

void remember_message(Instance* instance, const Instance::Message& message) {
  auto& kept = instance->latest_messages;
  kept.erase(std::remove_if(kept.begin(), kept.end(),
                            [&](const Instance::Message& m) {
                              return m.inlet == message.inlet && m.selector == message.selector;
                            }),
             kept.end());
  kept.push_back(message);
  if (kept.size() > max_remembered) kept.erase(kept.begin());
}

}  // namespace dppd
