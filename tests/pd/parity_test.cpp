// Both hosts answer the same messages with the same console lines: every object, every inlet,
// and each kind of message a patch may send, in dphost and in Pd, compared line for line. The
// two bindings share their dispatch, so a difference here is a host's adapter changing a
// message on its way in.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "pd_render.h"

namespace dp::pdtest {
namespace {

// Box text for each object, with the arguments it needs to be created.
const std::vector<std::string> objects = {
    "dp.plus~",   "dp.minus~",     "dp.times~",      "dp.div~",        "dp.pow~",
    "dp.sqrt~",   "dp.quantize~",  "dp.wrap~",       "dp.phasor~",     "dp.line~",
    "dp.count~",  "dp.rampsmooth~", "dp.biquad~",    "dp.filtercoeff~", "dp.play~ ptbl",
    "dp.wave~ ptbl", "dp.index~ ptbl", "dp.poke~ ptbl",
};

// One message of each kind: no atoms, an int, a float, one- and two-number lists, a symbol, a
// selector no object has, and one some objects have.
const std::vector<std::string> messages = {"bang",     "1",     "1.5", "list 1",
                                           "list 1 2", "symbol x", "foo", "set"};

// What `dphost info` says of an object: its inlets (whether each takes signals) and whether it
// has a number handler.
struct Description {
  std::vector<bool> signal_inlets;
  bool takes_numbers = false;
};

Description describe(const std::string& object) {
  const std::string name = object.substr(0, object.find(' '));
  FILE* out = popen((std::string(DP_DPHOST_PROGRAM) + " info " + name).c_str(), "r");
  if (!out) return {};
  std::string text;
  char chunk[4096];
  while (size_t n = fread(chunk, 1, sizeof chunk, out)) text.append(chunk, n);
  pclose(out);
  std::istringstream lines(text);
  std::string line, section;
  Description d;
  while (std::getline(lines, line)) {
    if (line.rfind("  ", 0) != 0) {
      section = line;
    } else if (section == "inlets:") {
      d.signal_inlets.push_back(line.find("(signal") != std::string::npos);
    } else if (section == "messages:" && (line == "  int" || line == "  float")) {
      d.takes_numbers = true;
    }
  }
  return d;
}

// In Pd a number at a signal inlet of an object with no number handler is a constant signal
// there, as for Pd's own objects; the other host has no such thing and says it does not
// understand the number. Those rows are Pd's own behaviour, not a difference of dispatch.
bool is_constant_signal_in_pd(const Description& d, int inlet, const std::string& message) {
  const bool number = message == "1" || message == "1.5" || message == "list 1";
  return number && !d.takes_numbers && d.signal_inlets[static_cast<size_t>(inlet)];
}

// The lines an object printed, in order: dphost's console without the box it names at the end
// (Pd's console finds the box instead), Pd's errors without their "error: " prefix (Pd's own
// lines, such as its start-up, do not name the object).
std::vector<std::string> object_lines(const std::string& console, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(console);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    line.erase(0, prefix.size());
    const std::string box = " (box obj-0)";
    if (line.ends_with(box)) line.erase(line.size() - box.size());
    if (line.rfind("dp.", 0) == 0 || line.rfind("line~", 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST(PdParity, EveryInletAnswersEveryMessageAsOnTheOtherHost) {
  for (const std::string& object : objects) {
    const Description d = describe(object);
    const int inlets = static_cast<int>(d.signal_inlets.size());
    ASSERT_GT(inlets, 0) << object;
    Patch p;
    p.box(object);
    std::vector<Message> sent;
    for (int inlet = 0; inlet < inlets; ++inlet) {
      for (const std::string& m : messages) {
        if (is_constant_signal_in_pd(d, inlet, m)) continue;
        p.send(0, inlet, m);
        sent.push_back({m, inlet});
      }
    }
    const Result host = run_in_dphost(p, 64);
    const Result pd = run_pd_text(message_patch(object, sent));
    ASSERT_EQ(pd.status, 0) << object << "\n" << pd.console;
    const auto in_host = object_lines(host.console, "");
    const auto in_pd = object_lines(pd.console, "error: ");
    EXPECT_GT(in_host.size(), static_cast<size_t>(inlets)) << object << ": too few lines to compare";
    EXPECT_EQ(in_host, in_pd) << object << "\n--- dphost:\n" << host.console << "--- Pd:\n"
                              << pd.console;
  }
}

}  // namespace
}  // namespace dp::pdtest
