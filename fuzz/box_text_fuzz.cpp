// Fuzzes what a user types into a patch: an object's box text and the messages sent to it, with
// any signal values on its inlets, at any vector size and sample rate dphost accepts.
//
// Input layout (every part may be missing; a missing byte reads as 0):
//   byte 0   the class: one of the eighteen plug-ins or six host classes below
//   byte 1   vector size, 1 + b % 64
//   byte 2   bit 0: in-place vectors; bits 1-3: the sample rate, from sample_rates
//   byte 3   which signal inlets are fed from the start, one bit each (the others stay
//            unconnected)
//   then text lines. The first holds the creation arguments; each following line is
//     ~BYTES   signal values for the fed inlets, decoded by signal_value()
//     +B       feed more signal inlets (mask B): the chain is built again
//     ^B       vector size 1 + B % 64
//     !        toggle the disabled flag
//     *        double-click the box
//     .B       run B % 8 vectors more
//     #TEXT    a message to the buffer~ named b
//     -        free buffer~ b (the object keeps its name)
//     =        create buffer~ b again, with another shape (1 ms of 4 channels)
//     ITEXT    anything else: message TEXT to inlet (I - '0') modulo the inlet count
//   One vector runs after every line.
//
// buffer~ b (10 ms of 2 channels), c (empty) and d (3 ms of 1 channel) exist before the object
// is created, so that the buffer objects named after them read and write real memory. Nothing
// makes a buffer~ read or write a file (a "read" or "write" message, a file name in its box
// text): a fuzzer must not touch the file system, and a file's contents are not box text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "buffers.h"
#include "runtime.h"

// Sample memory asked of calloc/malloc beyond this fails as the host would see it fail on a full
// machine (it then refuses the size with a console line); box text may ask for 2^31 samples,
// which is a size the host accepts, not a fault.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

namespace {

const char* const class_names[] = {
    "dp.plus~",  "dp.minus~",      "dp.times~",  "dp.div~",         "dp.pow~",
    "dp.sqrt~",  "dp.quantize~",   "dp.wrap~",   "dp.phasor~",      "dp.line~",
    "dp.count~", "dp.rampsmooth~", "dp.biquad~", "dp.filtercoeff~", "dp.play~",
    "dp.wave~",  "dp.index~",      "dp.poke~",   "buffer~",         "sig~",
    "message",   "print",          "dac~",       "loadbang",
};
constexpr size_t class_count = sizeof class_names / sizeof class_names[0];
constexpr size_t first_host_class = 18;
constexpr size_t buffer_class = 18;

// 1 Hz and 10 MHz are the ends of what dphost's --sr takes.
const double sample_rates[] = {44100, 48000, 1, 10000000, 96000, 8000, 3, 22050};

// Values that break arithmetic that was not written for them.
const float special_values[] = {
    0.0f,
    -0.0f,
    1.0f,
    -1.0f,
    0.5f,
    std::numeric_limits<float>::quiet_NaN(),
    -std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::max(),
    3.0f,  // byte 10 ends the line, so this entry is never read
    std::numeric_limits<float>::min(),
    std::numeric_limits<float>::denorm_min(),
    -std::numeric_limits<float>::denorm_min(),
    1e30f,
    -1e30f,
    16777216.0f,     // 2^24: the last float32 step of 1
    2147483648.0f,   // 2^31: just out of int32
    -2147483648.0f,  // -2^31: the least int32
    -2147483904.0f,  // the float32 below -2^31
    4294967296.0f,
    1e10f,
    0.99999994f,  // the float32 below 1
    1.00000012f,  // the float32 above 1
    1e-7f,
    44100.0f,
    22050.0f,
    -22050.0f,
    441.0f,
    440.0f,
    2.0f,
    -2.0f,
    std::numeric_limits<float>::lowest(),
};
constexpr size_t special_count = sizeof special_values / sizeof special_values[0];

// A byte of a "~" line: the specials, or a raw float32 when the byte is 0xff (its four bytes
// follow), or a small value in quarter steps.
float signal_value(const std::string_view& line, size_t* at) {
  const auto b = static_cast<unsigned char>(line[(*at)++]);
  if (b < special_count) return special_values[b];
  if (b == 0xff && *at + 4 <= line.size()) {
    float raw;
    std::memcpy(&raw, line.data() + *at, 4);
    *at += 4;
    return raw;
  }
  return (static_cast<float>(b) - 128.0f) * 0.25f;
}

bool touches_files(std::string_view message) {
  const std::vector<t_atom> atoms = standin::parse_atoms(message);
  if (atoms.empty() || atoms[0].a_type != A_SYM) return false;
  const std::string_view selector = atoms[0].a_w.w_sym->s_name;
  return selector == "read" || selector == "write";
}

// A symbol after the name is a file that buffer~ reads at creation.
bool names_file(std::string_view buffer_arguments) {
  const std::vector<t_atom> atoms = standin::parse_atoms(buffer_arguments);
  return atoms.size() > 1 && atoms[1].a_type == A_SYM;
}

class Session {
 public:
  Session(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  void run() {
    const size_t chosen = byte(0) % class_count;
    const int vector_size = 1 + byte(1) % 64;
    const uint8_t flags = byte(2);
    const uint8_t fed = byte(3);
    graph_.set_sample_rate(sample_rates[(flags >> 1) & 7]);
    graph_.set_vector_size(vector_size);
    graph_.set_in_place(flags & 1);

    buffer_b_ = graph_.create("buffer~ b 10 2");
    graph_.create("buffer~ c 0 1");
    graph_.create("buffer~ d 3 1");
    fill_buffer("b");
    fill_buffer("d");

    std::vector<std::string_view> lines;
    const std::string_view text(reinterpret_cast<const char*>(data_) + std::min<size_t>(size_, 4),
                                size_ > 4 ? size_ - 4 : 0);
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }

    std::string box = class_names[chosen];
    if (!lines.empty() && !lines[0].empty()) box.append(" ").append(lines[0]);
    if (chosen == buffer_class && !lines.empty() && names_file(lines[0])) return;
    object_ = graph_.create(box);
    if (!object_) return;
    // Every help text the box has, read as the patcher shows it on hover.
    for (int inlet = 0; inlet < object_->inlet_count(); ++inlet)
      object_->assist(ASSIST_INLET, inlet);
    for (int outlet = 0; outlet < object_->outlet_count(); ++outlet)
      object_->assist(ASSIST_OUTLET, outlet);
    feed(fed);
    graph_.run(1);

    for (size_t k = 1; k < lines.size(); ++k) {
      const std::string_view line = lines[k];
      if (line.empty()) {
        graph_.run(1);
        continue;
      }
      const std::string_view rest = line.substr(1);
      const auto argument = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]);
      switch (line[0]) {
        case '~':
          values_.clear();
          for (size_t at = 0; at < rest.size();) values_.push_back(signal_value(rest, &at));
          break;
        case '+':
          feed(argument);
          break;
        case '^':
          graph_.set_vector_size(1 + argument % 64);
          break;
        case '!':
          disabled_ = !disabled_;
          object_->set_disabled(disabled_);
          break;
        case '*':
          object_->double_click();
          break;
        case '.':
          fill_feeds();
          graph_.run(argument % 8);
          break;
        case '#':
          if (buffer_b_ && !touches_files(rest)) buffer_b_->send_text(0, rest);
          break;
        case '-':
          if (buffer_b_) graph_.remove(buffer_b_);
          buffer_b_ = nullptr;
          break;
        case '=':
          if (!buffer_b_) buffer_b_ = graph_.create("buffer~ b 1 4");
          fill_buffer("b");
          break;
        default: {
          const int inlets = object_->inlet_count();
          if (inlets == 0) break;
          if (chosen == buffer_class && touches_files(rest)) break;
          const int inlet = static_cast<int>(static_cast<unsigned char>(line[0] - '0') % inlets);
          object_->send_text(inlet, rest);
        }
      }
      fill_feeds();
      graph_.run(1);
      // A long input must not keep every line it printed.
      standin::clear_console();
      graph_.outlet_messages().clear();
      graph_.clock_requests().clear();
    }
    graph_.remove(object_);
    graph_.run(1);
  }

 private:
  uint8_t byte(size_t k) const { return k < size_ ? data_[k] : 0; }

  void feed(unsigned mask) {
    const int inlets = object_->signal_inlet_count();
    for (int j = 0; j < inlets && j < 8; ++j)
      if (mask & (1u << j)) feeds_.push_back(graph_.feed(object_, j));
    fill_feeds();
  }

  // The values of the last "~" line, dealt out across every fed inlet's vector in turn.
  void fill_feeds() {
    const int n = graph_.vector_size();
    size_t k = 0;
    for (float* vector : feeds_) {
      if (!vector) continue;
      for (int i = 0; i < n; ++i, ++k)
        vector[i] = values_.empty() ? 0.0f : values_[k % values_.size()];
    }
  }

  // Frames of specials and a ramp, so that reads meet non-finite samples too.
  static void fill_buffer(const char* name) {
    t_buffer* b = standin::find_host_buffer(name);
    if (!b || !b->b_samples) return;
    const int64_t count = static_cast<int64_t>(b->b_frames) * b->b_nchans;
    for (int64_t k = 0; k < count; ++k)
      b->b_samples[k] = k % 7 == 3 ? special_values[(k / 7) % special_count]
                                   : static_cast<float>(k) / static_cast<float>(count);
  }

  const uint8_t* data_;
  size_t size_;
  standin::Graph graph_;
  standin::Instance* object_ = nullptr;
  standin::Instance* buffer_b_ = nullptr;
  std::vector<float*> feeds_;
  std::vector<float> values_;
  bool disabled_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  standin::add_search_path(DP_PLUGIN_DIR);
  // DP_FUZZ_CONSOLE=1 shows the console, to see what an input did when it is run again.
  if (std::getenv("DP_FUZZ_CONSOLE"))
    standin::set_console_sink(
        [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  // Every class loads now, so that its coverage counters are known from the first input and a
  // missing plug-in stops the run instead of leaving part of the family unfuzzed.
  for (size_t k = 0; k < first_host_class; ++k) {
    std::string why;
    if (!standin::find_class(class_names[k], &why)) {
      std::fprintf(stderr, "box_text_fuzz: %s\n", why.c_str());
      std::exit(1);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const standin::MemoryBalance before = standin::memory_balance();
  {
    Session session(data, size);
    session.run();
  }
  standin::clear_console();
  // Whatever an object took from the host it gives back when it is freed.
  if (!(standin::memory_balance() == before)) {
    const standin::MemoryBalance after = standin::memory_balance();
    std::fprintf(stderr,
                 "box_text_fuzz: host memory not given back: %lld bytes in %lld blocks, %lld "
                 "records, %lld clocks\n",
                 static_cast<long long>(after.bytes - before.bytes),
                 static_cast<long long>(after.blocks - before.blocks),
                 static_cast<long long>(after.records - before.records),
                 static_cast<long long>(after.clocks - before.clocks));
    std::abort();
  }
  return 0;
}
