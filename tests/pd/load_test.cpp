// Every external loads by name from the package folder and makes its box without a word.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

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

// Pd loads externals with global symbol scope: each exports its setup function and nothing
// else, so that no external's copy of the binding stands in for another's.
TEST(PdLoad, EachExternalExportsOnlyItsSetupFunction) {
  namespace fs = std::filesystem;
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(DP_PD_EXTERNALS_DIR)) {
    const std::string file = entry.path().filename().string();
    if (!file.ends_with(DP_PD_SUFFIX)) continue;
    const std::string name = file.substr(0, file.size() - std::strlen(DP_PD_SUFFIX));  // dp.plus~
    std::string expected = "setup_";
    for (size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      if (c == '~' && i + 1 == name.size())
        expected += "_tilde";
      else if (c == '.')
        expected += "0x2e";
      else
        expected += c;
    }
    std::string exported;
    FILE* nm = popen(("nm -D --defined-only '" + entry.path().string() + "'").c_str(), "r");
    ASSERT_NE(nm, nullptr);
    char line[512];
    while (std::fgets(line, sizeof line, nm)) {
      std::string symbol = line;
      symbol = symbol.substr(symbol.find_last_of(' ') + 1);
      symbol.erase(symbol.find_last_not_of("\n") + 1);
      exported += symbol + " ";
    }
    EXPECT_EQ(pclose(nm), 0);
    EXPECT_EQ(exported, expected + " ") << name;
    ++checked;
  }
  EXPECT_EQ(checked, 19);
}

// The install target makes one package folder, dp/, with every external and help patch; a
// patch beside it names it with [declare -path dp] and finds the objects and their help.
TEST(PdLoad, InstalledPackageFolderWorksWithDeclare) {
  namespace fs = std::filesystem;
  const std::string prefix = scratch_folder() + "/prefix";
  const std::string command = std::string("'") + DP_CMAKE_COMMAND + "' --install '" + DP_BUILD_DIR +
                              "' --component pd --prefix '" + prefix + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const fs::path package = fs::path(prefix) / DP_PD_INSTALL_DIR;
  ASSERT_EQ(package.filename(), "dp");
  int externals = 0, help = 0;
  for (const auto& entry : fs::directory_iterator(package)) {
    const std::string name = entry.path().filename().string();
    externals += name.ends_with(DP_PD_SUFFIX);
    help += name.size() > 8 && name.substr(name.size() - 8) == "-help.pd";
    EXPECT_NE(name, std::string("probe~") + DP_PD_SUFFIX);  // the tests' own external stays out
  }
  EXPECT_EQ(externals, 19);
  EXPECT_EQ(help, 20);  // one for each external, and dp-help.pd, the library's overview
  EXPECT_TRUE(fs::exists(package / "dp.buffer~-help.pd"));
  EXPECT_TRUE(fs::exists(package / "dp-help.pd"));

  const fs::path patch = package.parent_path() / "uses-dp.pd";
  std::ofstream(patch) << "#N canvas 0 0 400 300 10;\n#X declare -path dp;\n"
                          "#X obj 10 10 dp.phasor~ 1;\n#X obj 10 40 dp.buffer~ x 1;\n"
                          "#X obj 100 10 loadbang;\n#X msg 100 40 \\; pd quit;\n"
                          "#X connect 2 0 3 0;\n";
  // No -path: only the declare finds the package.
  const Result r = run_pd_file(patch.string(), "");
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.console.find("couldn't create"), std::string::npos) << r.console;
}

}  // namespace
}  // namespace dp::pdtest
