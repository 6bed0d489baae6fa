// Every external loads by name from the package folder and makes its box without a word.
#include <gtest/gtest.h>

#include "pd_render.h"

namespace dp::pdtest {
namespace {

TEST(PdLoad, EveryObjectLoadsByName) {
  const std::vector<std::string> boxes = {
      "dp.buffer~ b 10 2", "dp.plus~",     "dp.minus~ 1", "dp.times~ 2",  "dp.div~ 3",
      "dp.pow~ 2",         "dp.sqrt~",     "dp.wrap~",    "dp.quantize~", "dp.rampsmooth~ 3",
      "dp.phasor~ 1",      "dp.count~",    "dp.line~",    "dp.biquad~",   "dp.filtercoeff~",
      "dp.index~ b",       "dp.play~ b 2", "dp.wave~ b",  "dp.poke~ b"};
  std::string text = "#N canvas 0 0 800 600 10;\n";
  for (const std::string& b : boxes) text += "#X obj 10 10 " + b + ";\n";
  text +=
      "#X obj 300 10 loadbang;\n#X msg 300 40 \\; pd dsp 1 \\; pd dsp 0 \\; pd quit;\n"
      "#X connect " +
      std::to_string(boxes.size()) + " 0 " + std::to_string(boxes.size() + 1) + " 0;\n";
  const Result r = run_pd_text(text);
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.console.find("error"), std::string::npos) << r.console;
  EXPECT_EQ(r.console.find("couldn't create"), std::string::npos) << r.console;
}

}  // namespace
}  // namespace dp::pdtest
