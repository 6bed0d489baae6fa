/*
 * Wraps one host graph so that a test can feed, run and record it one vector at a time. Tests
 * queue samples as feeds; fill_feeds copies the next stretch into the graph's inlet vectors, the
 * graph runs, and the outlet vectors are appended to recorded_, which output and joined read.
 * Feeds and recordings are keyed by box pointer, so a box should leave through remove, which
 * clears both.
 */
#include "harness.h"

namespace dp::test {

namespace {
// Plug-ins come from the build's own folder, whatever folder a test runs in.
void add_plugin_folder_once() {
  static const bool added = [] {
    standin::add_search_path(DP_PLUGIN_DIR);
    return true;
  }();
  (void)added;
}
}  // namespace

// Both baselines are read after the graph is built, since graph_ is declared first, so later
// differences leave out whatever building it printed or took.
Harness::Harness(double sample_rate, int vector_size)
    : graph_(std::make_unique<standin::Graph>(sample_rate, vector_size)),
      console_start_(standin::console_lines().size()),
      memory_start_(standin::memory_balance()) {
  add_plugin_folder_once();
}

Harness::~Harness() = default;

Instance* Harness::try_create(std::string_view box_text) { return graph_->create(box_text); }

// A failed box is reported with the console lines since the harness began, but the test goes on
// and gets null back.
Instance* Harness::create(std::string_view box_text) {
  Instance* instance = graph_->create(box_text);
  if (!instance) {
    std::string lines;
    for (const std::string& line : console_since_start()) lines += "\n  " + line;
    ADD_FAILURE() << "could not create \"" << box_text << "\"; console:" << lines;
  }
  return instance;
}

// Feeds go before the box does, because each holds a pointer into a vector that is stable only
// until removal. Dropping the recordings also keeps a later box at the same address from
// inheriting old samples.
void Harness::remove(Instance* instance) {
  std::erase_if(feeds_, [&](const Feed& f) { return f.to == instance; });
  for (auto it = recorded_.begin(); it != recorded_.end();) {
    if (it->first.first == instance)
      it = recorded_.erase(it);
    else
      ++it;
  }
  graph_->remove(instance);
}

// A new signal replaces the inlet's old feed and starts at its first sample.
void Harness::signal(Instance* to, int inlet, std::vector<float> samples) {
  std::erase_if(feeds_, [&](const Feed& f) { return f.to == to && f.inlet == inlet; });
  float* vector = graph_->feed(to, inlet);
  if (!vector) {
    ADD_FAILURE() << "inlet " << inlet << " of " << (to ? to->class_name() : "null")
                  << " takes no signal";
    return;
  }
  feeds_.push_back({to, inlet, std::move(samples), false, 0, vector});
}

void Harness::constant(Instance* to, int inlet, float value) {
  signal(to, inlet, {value});
  // signal adds no feed when the inlet takes none, so the last feed is checked before it is
  // marked.
  if (!feeds_.empty() && feeds_.back().to == to && feeds_.back().inlet == inlet)
    feeds_.back().constant = true;
}

void Harness::connect(Instance* from, int outlet, Instance* to, int inlet) {
  std::string why;
  if (!graph_->connect(from, outlet, to, inlet, &why)) ADD_FAILURE() << "connect: " << why;
}

void Harness::send(Instance* to, int inlet, std::string_view message) {
  to->send_text(inlet, message);
}
void Harness::send_float(Instance* to, int inlet, double value) { to->send_float(inlet, value); }
void Harness::send_int(Instance* to, int inlet, int32_t value) { to->send_int(inlet, value); }
void Harness::send_bang(Instance* to, int inlet) { to->send_bang(inlet); }

void Harness::set_in_place(bool in_place) { graph_->set_in_place(in_place); }
void Harness::set_vector_size(int vector_size) { graph_->set_vector_size(vector_size); }
void Harness::set_sample_rate(double sample_rate) { graph_->set_sample_rate(sample_rate); }
void Harness::set_marker(float marker) { graph_->set_output_marker(marker); }
void Harness::set_disabled(Instance* instance, bool disabled) { instance->set_disabled(disabled); }
void Harness::rebuild() { graph_->mark_chain_dirty(); }

// With {1, 2, 3} and a vector of 64, the first fill writes the three samples and 61 zeros;
// position then stays at 3 and later fills are all zeros.
void Harness::fill_feeds() {
  const int n = graph_->vector_size();
  for (Feed& f : feeds_) {
    for (int i = 0; i < n; ++i) {
      if (f.constant)
        f.vector[i] = f.samples[0];
      else
        f.vector[i] = f.position < f.samples.size() ? f.samples[f.position++] : 0.0f;
    }
  }
}

// Asking for 100 samples at a vector size of 64 runs two vectors, 128 samples; zero runs none.
int Harness::run(int samples) {
  int vectors = 0;
  for (int done = 0; done < samples; done += graph_->vector_size()) {
    fill_feeds();
    graph_->run(1);
    record_vector();
    ++vectors;
  }
  return vectors;
}

int Harness::run_concurrently(int samples, const std::function<void(int64_t)>& messages) {
  const int n = graph_->vector_size();
  // Rounds up as run does: (100 + 63) / 64 = 2.
  const int vectors = (samples + n - 1) / n;
  graph_->build_chain();
  // The outlets to record, found now: the message side may remove boxes meanwhile.
  std::vector<std::pair<std::vector<float>*, const float*>> recorded;
  // Pointers to the map's values stay valid while other entries are added.
  for (const auto& instance : graph_->instances())
    for (int o = 0; o < instance->outlet_count(); ++o)
      if (const float* v = instance->outlet_vector(o))
        recorded.emplace_back(&recorded_[{instance.get(), o}], v);
  // The first vector is filled here; the hook records one and then fills the next.
  fill_feeds();
  graph_->set_vector_hook([&] {
    for (auto& [kept, v] : recorded) kept->insert(kept->end(), v, v + n);
    fill_feeds();
  });
  graph_->run_concurrently(vectors, messages);
  // The hook captures locals by reference, so it must not outlive this call.
  graph_->set_vector_hook(nullptr);
  return vectors;
}

void Harness::record_vector() {
  const int n = graph_->vector_size();
  for (const auto& instance : graph_->instances()) {
    for (int o = 0; o < instance->outlet_count(); ++o) {
      const float* v = instance->outlet_vector(o);
      if (!v) continue;
      auto& kept = recorded_[{instance.get(), o}];
      kept.insert(kept.end(), v, v + n);
    }
  }
}

// An outlet with nothing recorded gets a new empty entry. The reference sees samples from later
// runs, until clear_outputs or remove erases the entry.
const std::vector<float>& Harness::output(Instance* instance, int outlet) {
  return recorded_[{instance, outlet}];
}

std::vector<double> Harness::joined(Instance* instance, int plain_outlet) {
  const std::vector<float>& plain = output(instance, plain_outlet);
  const std::vector<float>& hires = output(instance, plain_outlet + 1);
  // The shorter recording sets the length.
  std::vector<double> values(std::min(plain.size(), hires.size()));
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<double>(hires[i]) + static_cast<double>(plain[i]);
  return values;
}

void Harness::clear_outputs() { recorded_.clear(); }

std::vector<std::string> Harness::console_since_start() const {
  const auto& lines = standin::console_lines();
  if (console_start_ >= lines.size()) return {};
  return {lines.begin() + static_cast<long>(console_start_), lines.end()};
}

standin::MemoryBalance Harness::memory_change() const {
  standin::MemoryBalance now = standin::memory_balance();
  return {now.bytes - memory_start_.bytes, now.blocks - memory_start_.blocks,
          now.records - memory_start_.records, now.clocks - memory_start_.clocks};
}

}  // namespace dp::test
