// The package: package-info.json says what the host's package manager reads, and an install
// lays the folder out as the host's packages are: externals/, help/, docs/refpages/, examples/.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using dp::test::read_whole_file;
using dp::test::run_program;
using dp::test::ScratchFolder;

// Checks the package metadata in the source tree, then a real install of the build. The metadata
// test parses the JSON and looks up its fields; the install test has CMake fill a scratch folder
// and compares what landed there with the plug-ins in the build folder. names_in makes that
// possible by reducing a folder to bare names, so files of different kinds compare as equal sets.
std::set<std::string> names_in(const fs::path& folder, const std::string& extension) {
  std::set<std::string> names;
  std::error_code ec;
  // With an error code a missing folder yields an empty set instead of an exception, so the
  // caller's expectation reports it.
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().string().ends_with(extension)) {
      const std::string name = e.path().filename().string();
      // Cutting by length removes a double extension whole: dp.count~.maxref.xml becomes
      // dp.count~, where stem() would leave dp.count~.maxref.
      names.insert(name.substr(0, name.size() - extension.size()));
    }
  return names;
}

TEST(Package, InfoNamesThePackageAndThePlatformsBuilt) {
  const auto info = nlohmann::json::parse(read_whole_file(DP_SOURCE_DIR "/package-info.json"));
  EXPECT_EQ(info.at("name"), "dp");
  for (const char* key : {"version", "description", "author"})
    EXPECT_FALSE(info.at(key).get<std::string>().empty()) << key;
  EXPECT_FALSE(info.at("tags").empty());
  ASSERT_TRUE(info.at("os").contains("linux"));
  EXPECT_FALSE(info.at("os").at("linux").at("platform").empty());
  EXPECT_TRUE(
      fs::exists(fs::path(DP_SOURCE_DIR "/help") / info.at("homepatcher").get<std::string>()));
}

TEST(Package, InstallLaysOutAFolderWhosePlugInsAndHelpPatchesWork) {
  ScratchFolder scratch;
  const fs::path package = scratch.path() / "dp";
  const auto install = run_program(
      DP_CMAKE_COMMAND,
      {"--install", DP_BUILD_DIR, "--component", "package", "--prefix", package.string()},
      scratch.path());
  ASSERT_EQ(install.status, 0) << install.err;
  EXPECT_TRUE(fs::exists(package / "package-info.json"));

  const std::set<std::string> plugins = names_in(DP_BIN_DIR, ".mxl");
  // Without this stop, an empty build folder would equal empty installed folders and the
  // comparisons below would pass on nothing.
  ASSERT_FALSE(plugins.empty());
  EXPECT_EQ(names_in(package / "externals", ".mxl"), plugins);
  EXPECT_EQ(names_in(package / "help", ".maxhelp"), plugins);
  EXPECT_EQ(names_in(package / "docs" / "refpages", ".maxref.xml"), plugins);
  EXPECT_FALSE(names_in(package / "examples", ".maxpat").empty());

  // The installed plug-ins are found before the build's own: a help patch renders with them.
  const auto render = run_program(DP_BIN_DIR "/dphost",
                                  {"render", (package / "help" / "dp.count~.maxhelp").string(),
                                   "--path", (package / "externals").string(), "--duration", "10"},
                                  scratch.path());
  EXPECT_EQ(render.status, 0) << render.err;
}

}  // namespace
