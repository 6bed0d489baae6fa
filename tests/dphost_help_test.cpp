// The help patches under help/: one per object, each renders with dphost without a console
// error, and each shows the object with every inlet and outlet help text the object writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using dp::test::lines_in;
using dp::test::read_whole_file;
using dp::test::run_program;
using dp::test::ScratchFolder;

const std::string dphost = DP_BIN_DIR "/dphost";
const fs::path help_folder = DP_SOURCE_DIR "/help";

// The plug-ins `dphost list` shows; host classes are marked and have no help patch here.
std::vector<std::string> plugin_names() {
  ScratchFolder scratch;
  std::vector<std::string> names;
  for (const std::string& line : lines_in(run_program(dphost, {"list"}, scratch.path()).out))
    if (!line.ends_with(" (host class)")) names.push_back(line);
  return names;
}

fs::path help_file(const std::string& object) { return help_folder / (object + ".maxhelp"); }

struct HelpPatch {
  std::vector<std::string> classes;   // first word of every object box
  std::vector<std::string> comments;  // every comment's text
  std::set<std::string> print_names;  // what each print box starts its console lines with
  bool has_message_box = false;
};

HelpPatch read_help(const fs::path& file) {
  HelpPatch help;
  const nlohmann::json patch = nlohmann::json::parse(read_whole_file(file));
  for (const auto& entry : patch.at("patcher").at("boxes")) {
    const auto& box = entry.at("box");
    const std::string kind = box.at("maxclass");
    const std::string text = box.value("text", "");
    if (kind == "comment") help.comments.push_back(text);
    if (kind == "message") help.has_message_box = true;
    if (kind != "newobj") continue;
    const std::string cls = text.substr(0, text.find(' '));
    help.classes.push_back(cls);
    if (cls == "print") help.print_names.insert(cls == text ? "print" : text.substr(6));
  }
  return help;
}

// The help texts `dphost info` shows for an object, inlets then outlets, without the index.
std::vector<std::string> help_texts(const std::string& object) {
  ScratchFolder scratch;
  std::vector<std::string> texts;
  bool in_list = false;
  for (const std::string& line :
       lines_in(run_program(dphost, {"info", object}, scratch.path()).out)) {
    if (line == "inlets:" || line == "outlets:") {
      in_list = true;
      continue;
    }
    if (!line.starts_with("  ")) in_list = false;
    if (!in_list || line == "  (none)") continue;
    const size_t text = line.find_first_not_of(' ', line.find_first_not_of("0123456789 "));
    if (text != std::string::npos) texts.push_back(line.substr(text));
  }
  return texts;
}

TEST(HelpPatches, EveryObjectHasOneAndEveryOneNamesAnObject) {
  const std::vector<std::string> objects = plugin_names();
  ASSERT_FALSE(objects.empty());
  for (const std::string& object : objects) EXPECT_TRUE(fs::exists(help_file(object))) << object;
  for (const auto& entry : fs::directory_iterator(help_folder)) {
    if (entry.path().extension() != ".maxhelp") continue;
    const std::string object = entry.path().stem().string();
    EXPECT_NE(std::find(objects.begin(), objects.end(), object), objects.end())
        << entry.path() << " is the help of no object";
  }
}

TEST(HelpPatches, EachRendersWithoutAConsoleError) {
  ScratchFolder scratch;
  for (const std::string& object : plugin_names()) {
    SCOPED_TRACE(object);
    const HelpPatch help = read_help(help_file(object));
    const auto run = run_program(dphost, {"render", help_file(object).string(), "--duration", "1s"},
                                 scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // The console carries only what the patch's own print boxes print.
    for (const std::string& line : lines_in(run.err)) {
      const std::string name = line.substr(0, line.find(':'));
      EXPECT_TRUE(help.print_names.count(name)) << "console: " << line;
    }
  }
}

TEST(HelpPatches, EachShowsTheObjectWithLoadbangMessagesAndEveryHelpText) {
  for (const std::string& object : plugin_names()) {
    SCOPED_TRACE(object);
    const HelpPatch help = read_help(help_file(object));
    EXPECT_NE(std::find(help.classes.begin(), help.classes.end(), object), help.classes.end());
    EXPECT_NE(std::find(help.classes.begin(), help.classes.end(), "loadbang"), help.classes.end());
    EXPECT_TRUE(help.has_message_box);
    ASSERT_FALSE(help.comments.empty());
    EXPECT_TRUE(help.comments.front().starts_with(object + ": ")) << help.comments.front();
    // Comments hold the texts as the object writes them, less a trailing blank.
    for (std::string text : help_texts(object)) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      const bool shown =
          std::any_of(help.comments.begin(), help.comments.end(),
                      [&](const std::string& c) { return c.find(text) != std::string::npos; });
      EXPECT_TRUE(shown) << "no comment shows the help text \"" << text << "\"";
    }
  }
}

}  // namespace
