// Checks shared by the object tests:
//
//   dp::test::expect_pairs(h, line, {0, 0.5, 1}, 64);    // samples 64.. of outlets 0 and 1
//   dp::test::lines_with(h, "no buffer~")                // console lines holding the text
//   dp::test::expect_help_texts(x, {"(signal) Input"}, {"(signal) Output"})
//
// expect_pairs compares exact bits: each expected double is split into its pair as the objects
// split it. It names at most five wrong samples, so that one fault does not flood the log.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace dp::test {

// Every expected sample from sample `first` on, bit for bit on both outlets.
inline void expect_pairs(Harness& h, standin::Instance* object, const std::vector<double>& expected,
                         size_t first = 0) {
  const std::vector<float>& plain = h.output(object, 0);
  const std::vector<float>& hires = h.output(object, 1);
  ASSERT_GE(plain.size(), first + expected.size());
  int mismatches = 0;
  for (size_t k = 0; k < expected.size() && mismatches < 5; ++k) {
    const size_t i = first + k;
    const Pair want = split_pair(expected[k]);
    if (bits(plain[i]) != bits(want.plain) || bits(hires[i]) != bits(want.hires)) {
      ADD_FAILURE() << "sample " << i << ": " << static_cast<double>(hires[i]) + plain[i]
                    << ", expected " << expected[k];
      ++mismatches;
    }
  }
}

// The console lines since the harness began that hold `text`.
inline std::vector<std::string> lines_with(const Harness& h, const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& line : h.console_since_start())
    if (line.find(text) != std::string::npos) found.push_back(line);
  return found;
}

// Each inlet's and outlet's text in order, and no text for the index after the last of each.
inline void expect_help_texts(standin::Instance* object, std::initializer_list<const char*> inlets,
                              std::initializer_list<const char*> outlets) {
  auto expect_side = [object](int which, const char* side,
                              std::initializer_list<const char*> texts) {
    int index = 0;
    for (const char* text : texts) {
      EXPECT_EQ(object->assist(which, index), text) << side << index;
      ++index;
    }
    EXPECT_EQ(object->assist(which, index), std::nullopt) << side << index;
  };
  expect_side(ASSIST_INLET, "inlet ", inlets);
  expect_side(ASSIST_OUTLET, "outlet ", outlets);
}

}  // namespace dp::test
