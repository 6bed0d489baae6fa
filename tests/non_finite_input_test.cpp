// One bad sample or message must not break an object for good: after a NaN or an infinity, once
// the inputs are finite again, every output of dp.phasor~, dp.line~, dp.count~,
// dp.rampsmooth~, dp.biquad~ and dp.filtercoeff~ is finite within one vector, with no chain
// rebuild. And for finite inputs the outputs keep every bit they had before their state was
// guarded: a hash of long runs is compared with the one the objects gave then.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace {

using dp::test::Harness;
using standin::Instance;

constexpr int kVector = 64;
constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_f = std::numeric_limits<float>::infinity();

struct Case {
  const char* what;
  const char* box;
  // Feeds finite inputs; then, with `bad`, makes one input or message non-finite. Returns the
  // sample from which every input is finite again.
  std::function<int(Harness&, Instance*, float bad)> spoil;
};

std::vector<Case> cases() {
  // Frequency 440 Hz, one bad sample at 10, as the plain or the hi-res half.
  auto phasor_sample = [](int half) {
    return [half](Harness& h, Instance* x, float bad) {
      std::vector<float> f(4 * kVector, half == 0 ? 440.0f : 0.0f);
      h.constant(x, 1 - half, half == 0 ? 0.0f : 440.0f);
      f[10] = bad;
      h.signal(x, half, f);
      return 11;
    };
  };
  return {
      {"phasor frequency sample", "dp.phasor~", phasor_sample(0)},
      {"phasor hi-res frequency sample", "dp.phasor~", phasor_sample(1)},
      {"phasor frequency number", "dp.phasor~ 440",
       [](Harness& h, Instance* x, float bad) {
         h.send_float(x, 0, bad);
         h.run(kVector);
         h.send_float(x, 0, 440.0);
         return kVector;
       }},
      {"phasor phase number", "dp.phasor~ 440",
       [](Harness& h, Instance* x, float bad) {
         h.run(kVector);
         h.send_float(x, 2, bad);
         return kVector;
       }},
      {"line jump, then a ramp", "dp.line~",
       [](Harness& h, Instance* x, float bad) {
         h.send_float(x, 0, bad);
         h.run(kVector);
         h.send(x, 0, "list 5 1000");
         return kVector;
       }},
      {"line ramp, then a ramp", "dp.line~",
       [](Harness& h, Instance* x, float bad) {
         h.send_float(x, 1, 0.5);
         h.send_float(x, 0, bad);
         h.run(kVector);
         h.send(x, 0, "list -5 1000");
         return kVector;
       }},
      {"count start", "dp.count~",
       [](Harness& h, Instance* x, float bad) {
         h.send_float(x, 0, bad);
         h.run(kVector);
         h.send_float(x, 0, 3.0);
         return kVector;
       }},
      {"rampsmooth input", "dp.rampsmooth~ 1000",
       [](Harness& h, Instance* x, float bad) {
         std::vector<float> in(4 * kVector, 2.0f);
         in[10] = bad;
         h.signal(x, 0, in);
         return 11;
       }},
      {"biquad input", "dp.biquad~ 0.0675 0.135 0.0675 -1.143 0.4128",
       [](Harness& h, Instance* x, float bad) {
         std::vector<float> in(4 * kVector, 0.5f);
         in[10] = bad;
         h.signal(x, 0, in);
         return 11;
       }},
      {"biquad feedback coefficient", "dp.biquad~ 0.0675 0.135 0.0675 -1.143 0.4128",
       [](Harness& h, Instance* x, float bad) {
         h.constant(x, 0, 0.5f);
         h.send_float(x, 8, bad);
         h.run(kVector);
         h.send_float(x, 8, -1.143);
         return kVector;
       }},
      {"filtercoeff frequency sample, sampled once for good", "dp.filtercoeff~ lowpass -1",
       [](Harness& h, Instance* x, float bad) {
         std::vector<float> f(4 * kVector, 1000.0f);
         f[0] = bad;
         h.signal(x, 0, f);
         return 1;
       }},
      {"filtercoeff Q sample, resampled", "dp.filtercoeff~ bandpass 20",
       [](Harness& h, Instance* x, float bad) {
         std::vector<float> q(4 * kVector, 0.7f);
         q[21] = bad;
         h.constant(x, 0, 1000.0f);
         h.signal(x, 4, q);
         return 22;
       }},
  };
}

// Every signal outlet's samples after the case's inputs and 8 vectors.
std::vector<std::vector<float>> outputs(const Case& c, float value) {
  Harness h(44100, kVector);
  Instance* x = h.create(c.box);
  c.spoil(h, x, value);
  h.run(8 * kVector);
  std::vector<std::vector<float>> all;
  for (int outlet = 0; outlet < x->outlet_count(); ++outlet) {
    if (x->outlet_is_signal(outlet)) all.push_back(h.output(x, outlet));
  }
  return all;
}

TEST(NonFiniteInput, OutputsAreFiniteWithinOneVectorOfFiniteInput) {
  for (const Case& c : cases()) {
    for (float bad : {nan_f, inf_f, -inf_f}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(bad));
      Harness h(44100, kVector);
      Instance* x = h.create(c.box);
      const size_t finite_from = static_cast<size_t>(c.spoil(h, x, bad) + kVector);
      h.run(4 * kVector);
      for (int outlet = 0; outlet < x->outlet_count(); ++outlet) {
        if (!x->outlet_is_signal(outlet)) continue;
        const std::vector<float>& out = h.output(x, outlet);
        ASSERT_GE(out.size(), finite_from + kVector);
        for (size_t i = finite_from; i < out.size(); ++i) {
          ASSERT_TRUE(std::isfinite(out[i])) << "outlet " << outlet << " sample " << i;
        }
      }
    }
  }
}

// The same runs with finite values where the bad ones were: FNV-1a of every output bit, as the
// objects gave them before their state was guarded against non-finite values.
TEST(NonFiniteInput, FiniteInputsKeepTheirBits) {
  // Two a case, in the order of cases(), for the values 1.5 and -700.25.
  const uint64_t before[] = {
      9182545771364881543u,  13615008775830320985u, 5877784168607000090u,  4317834579613823141u,
      14870567864244307191u, 1244822325476304188u,  8206601159506000985u,  12120328300916850207u,
      6019280022312577913u,  4282127499957147784u,  26516139367164226u,    8808123978906372747u,
      6833688743428390181u,  907035770410114341u,   4924033653547344663u,  14253025448500040992u,
      14977122891838468938u, 11247611517601120431u, 12464019734541038175u, 692383829262906712u,
      8351985105983157541u,  15116127943123907365u, 11997982702190870458u, 14768310681358929715u};
  const std::vector<Case> all = cases();
  for (size_t k = 0; k < all.size(); ++k) {
    for (float value : {1.5f, -700.25f}) {
      uint64_t hash = 14695981039346656037u;
      for (const std::vector<float>& out : outputs(all[k], value)) {
        for (float sample : out) {
          hash = (hash ^ dp::test::bits(sample)) * 1099511628211u;
        }
      }
      const size_t at = 2 * k + (value < 0);
      ASSERT_LT(at, std::size(before));
      EXPECT_EQ(hash, before[at]) << all[k].what << " " << value;
    }
  }
}

}  // namespace
