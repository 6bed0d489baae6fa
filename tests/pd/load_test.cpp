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
    // the tests' own externals stay out
    EXPECT_NE(name, std::string("probe~") + DP_PD_SUFFIX);
    EXPECT_NE(name, std::string("inlets~") + DP_PD_SUFFIX);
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

// The ways Pd users name a package, and the one that does not work: the package folder dp/ on
// the search path (Preferences > Path or -path) and plain names; the folder holding dp/ on the
// path and names with the folder ([dp/dp.phasor~]); dp/ in one of Pd's own folders (here
// ~/pd-externals) and [declare -path dp] in a patch anywhere. [declare -path dp] looks beside the
// patch and in Pd's own folders, not in folders added to the path, so it fails there.
TEST(PdLoad, PackageNamedAsPdUsersDo) {
  namespace fs = std::filesystem;
  const fs::path package = fs::canonical(DP_PD_EXTERNALS_DIR);
  const std::string home = scratch_folder() + "/home";
  fs::create_directories(home + "/pd-externals");
  fs::create_symlink(package, home + "/pd-externals/dp");
  const std::string patch = scratch_folder() + "/elsewhere.pd";
  auto write_patch = [&](const std::string& declare, const std::string& prefix) {
    std::ofstream(patch) << "#N canvas 0 0 400 300 10;\n" << declare << "#X obj 10 10 " << prefix
                         << "dp.phasor~ 1;\n#X obj 10 40 " << prefix << "dp.buffer~ named 10;\n"
                         << "#X obj 10 70 " << prefix << "dp.index~ named;\n"
                         << "#X obj 100 10 loadbang;\n#X msg 100 40 \\; pd quit;\n"
                         << "#X connect 3 0 4 0;\n";
  };
  struct Case {
    const char* how;
    std::string declare, prefix, options, environment;
    bool loads;
  };
  const std::string declare = "#X declare -path dp;\n";
  const Case cases[] = {
      {"dp/ on the path", "", "", "-path '" + package.string() + "'", "", true},
      {"its folder on the path, dp/ in the names", "", "dp/",
       "-path '" + package.parent_path().string() + "'", "", true},
      {"in ~/pd-externals, declared", declare, "", "", "HOME='" + home + "' ", true},
      {"in ~/pd-externals, dp/ in the names", "", "dp/", "", "HOME='" + home + "' ", true},
      {"its folder on the path, declared", declare, "",
       "-path '" + package.parent_path().string() + "'", "", false},
  };
  for (const Case& c : cases) {
    write_patch(c.declare, c.prefix);
    const Result r = run_pd_file(patch, c.options, 60, c.environment);
    EXPECT_EQ(r.status, 0) << c.how << "\n" << r.console;
    EXPECT_EQ(r.console.find("couldn't create") == std::string::npos, c.loads) << c.how << "\n"
                                                                                << r.console;
  }
}

}  // namespace
}  // namespace dp::pdtest
