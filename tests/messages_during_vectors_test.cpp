// Messages that arrive while a vector is being computed, as when a host runs messages on a
// thread of their own: a second thread runs an object's perform routine on its record without
// pause while this one sends messages. Whatever the last message changed must show in the next
// vector (nothing is lost to a vector that copied its state before the message and wrote it back
// after), and no vector may read outside the object's memory (a list that shrinks dp.line~'s
// queue while a ramp ends; the sanitizer builds catch a stale count).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "biquad.h"
#include "count.h"
#include "filtercoeff.h"
#include "harness/harness.h"
#include "line.h"
#include "phasor.h"
#include "rampsmooth.h"

namespace {

using dp::test::Harness;
using standin::Instance;

constexpr int kVector = 64;

t_int word(const void* p) { return reinterpret_cast<t_int>(p); }

// Runs routine(w) over and over on another thread from construction until stop().
class PerformThread {
 public:
  PerformThread(t_perfroutine routine, std::vector<t_int> w) : routine_(routine), w_(std::move(w)) {
    thread_ = std::thread([this] {
      while (!stop_.load(std::memory_order_relaxed)) {
        routine_(w_.data());
        vectors_.fetch_add(1, std::memory_order_relaxed);
      }
    });
    // The messages must meet a running routine.
    while (vectors_.load(std::memory_order_relaxed) < 4) std::this_thread::yield();
  }
  ~PerformThread() { stop(); }
  void stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  // One more vector on this thread, once stopped.
  void run_once() { routine_(w_.data()); }

 private:
  t_perfroutine routine_;
  std::vector<t_int> w_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> vectors_{0};
  std::thread thread_;
};

// Vectors of kVector samples that the test owns.
struct Vectors {
  explicit Vectors(int count, float value = 0.0f)
      : data(static_cast<size_t>(count), std::vector<float>(kVector, value)) {}
  float* operator[](int k) { return data[static_cast<size_t>(k)].data(); }
  std::vector<std::vector<float>> data;
};

template <typename Record>
Record* record_of(Instance* instance) {
  return reinterpret_cast<Record*>(instance->record);
}

void expect_all(const float* plain, const float* hires, double value, const char* what) {
  const dp::test::Pair want = dp::test::split_pair(value);
  for (int i = 0; i < kVector; ++i) {
    ASSERT_EQ(dp::test::bits(plain[i]), dp::test::bits(want.plain)) << what << " sample " << i;
    ASSERT_EQ(dp::test::bits(hires[i]), dp::test::bits(want.hires)) << what << " sample " << i;
  }
}

// Jumps, ramps and lists of every length from 1 to 12 pairs, growing and shrinking the queue,
// with zero and short times so that ramps end (and take from the queue) all the time; the last
// message, a jump to 7, must hold the whole next vector.
TEST(MessagesDuringVectors, LineLosesNoJumpAndReadsOnlyItsQueue) {
  Harness h(44100, kVector);
  auto* line = h.create("dp.line~");
  h.run(kVector);
  Vectors out(2);
  PerformThread perform(dp::line::perform_scalar,
                        {0, word(line->record), word(out[0]), word(out[1]), kVector});
  std::mt19937 random(11);
  for (int k = 0; k < 20000; ++k) {
    switch (k % 4) {
      case 0: {
        std::string list = "list";
        const int pairs = 1 + static_cast<int>(random() % 12);
        for (int p = 0; p < pairs; ++p) {
          list += ' ';
          list += std::to_string(p);
          list += p % 3 == 0 ? " 0" : " 0.05";
        }
        h.send(line, 0, list);
        break;
      }
      case 1:
        h.send_float(line, 1, 0.02);
        h.send_float(line, 0, -3.0);
        break;
      default:
        h.send_float(line, 0, k);
        break;
    }
  }
  h.send_float(line, 0, 7.0);
  perform.stop();
  perform.run_once();
  expect_all(out[0], out[1], 7.0, "after the last jump");
  EXPECT_TRUE(h.console_since_start().empty());
}

// The last message of each object and what the next vector must show.
struct Case {
  const char* box;
  std::function<PerformThread*(Instance*, Vectors&)> start;  // feeds its inputs, starts the thread
  std::function<void(Harness&, Instance*, int k)> message;   // message k of many
  std::function<void(Harness&, Instance*)> last_message;
  std::function<void(Instance*, Vectors&)> check;  // the next vector, once stopped
};

TEST(MessagesDuringVectors, TheLastMessageShowsInTheNextVector) {
  const std::vector<Case> cases = {
      {"dp.phasor~",
       [](Instance* x, Vectors& v) {
         // Frequency 0 from the number, so the phase stands where the last message put it.
         return new PerformThread(dp::phasor::perform_scalar,
                                  {0, word(x->record), word(v[0]), word(v[1]), kVector});
       },
       [](Harness& h, Instance* x, int k) { h.send_float(x, 2, (k % 10) * 0.1); },
       [](Harness& h, Instance* x) { h.send_float(x, 2, 0.25); },
       [](Instance*, Vectors& v) { expect_all(v[0], v[1], 0.25, "phase"); }},
      {"dp.count~",
       [](Instance* x, Vectors& v) {
         return new PerformThread(dp::count::perform_scalar,
                                  {0, word(v[0]), word(v[1]), word(x->record), kVector});
       },
       [](Harness& h, Instance* x, int k) { h.send_float(x, 0, k % 7); },
       [](Harness& h, Instance* x) { h.send(x, 0, "list 1000 1064"); },
       [](Instance*, Vectors& v) {
         // From 1000 up to 1063, then again: a vector of counts however many ran since.
         for (int i = 0; i < kVector; ++i) ASSERT_EQ(v[0][i], 1000.0f + i) << i;
       }},
      {"dp.rampsmooth~",
       [](Instance* x, Vectors& v) {
         // Input 3 throughout: a ramp message restarts a ramp of no height.
         std::fill(v.data[0].begin(), v.data[0].end(), 3.0f);
         return new PerformThread(
             dp::rampsmooth::perform_signal,
             {0, word(x->record), word(v[0]), word(v[1]), word(v[2]), word(v[3]), kVector});
       },
       [](Harness& h, Instance* x, int k) { h.send(x, 0, "ramp " + std::to_string(1 + k % 9)); },
       [](Harness& h, Instance* x) { h.send(x, 0, "ramp 500"); },
       [](Instance* x, Vectors& v) {
         EXPECT_EQ(record_of<dp::rampsmooth::Record>(x)->ramp_length, 500);
         expect_all(v[2], v[3], 3.0, "smoothed");
       }},
      {"dp.biquad~ 1 0 0 -1.8 0.99999",
       [](Instance* x, Vectors& v) {
         // Silent input and nearly undamped poles: the filter rings from its history for the
         // whole run, and only a clear brings it to rest for good.
         record_of<dp::biquad::Record>(x)->y1 = 1.0;
         return new PerformThread(
             dp::biquad::perform_fixed,
             {0, word(v[0]), word(v[1]), word(v[2]), word(v[3]), word(x->record), kVector});
       },
       [](Harness& h, Instance* x, int k) { h.send_float(x, 2, k % 2 ? 1.0 : 0.5); },
       [](Harness& h, Instance* x) { h.send(x, 0, "clear"); },
       [](Instance*, Vectors& v) {
         for (int i = 0; i < kVector; ++i) ASSERT_EQ(v[2][i], 0.0f) << i;
       }},
      {"dp.filtercoeff~ lowpass 3",
       [](Instance* x, Vectors& v) {
         // Gain from a signal, frequency from numbers, resampling every fourth sample.
         record_of<dp::filtercoeff::Record>(x)->parameter_connected[1] = 1;
         std::fill(v.data[2].begin(), v.data[2].end(), 1.0f);
         std::vector<t_int> w = {0};
         for (int j = 0; j < 16; ++j) w.push_back(word(v[j]));
         w.push_back(word(x->record));
         w.push_back(kVector);
         return new PerformThread(dp::filtercoeff::perform_signal_parameters, w);
       },
       [](Harness& h, Instance* x, int k) { h.send_float(x, 0, 100.0 + k); },
       [](Harness& h, Instance* x) {
         h.send_float(x, 0, 2000.0);
         h.send(x, 0, "resamp 63");
       },
       [](Instance* x, Vectors&) {
         const auto* r = record_of<dp::filtercoeff::Record>(x);
         EXPECT_EQ(r->frequency, 2000.0);
         EXPECT_EQ(r->resamp_interval, 63);
         // Restarted, the countdown runs from 63 at each vector's first sample to 0 at its last.
         EXPECT_EQ(r->countdown, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    Harness h(44100, kVector);
    auto* x = h.create(c.box);
    h.run(kVector);
    Vectors v(16);
    std::unique_ptr<PerformThread> perform(c.start(x, v));
    for (int k = 0; k < 2000; ++k) c.message(h, x, k);
    c.last_message(h, x);
    perform->stop();
    perform->run_once();
    c.check(x, v);
    EXPECT_TRUE(h.console_since_start().empty());
  }
}

}  // namespace
