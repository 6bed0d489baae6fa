// Running a patch in the real Pd and the same patch in dphost, for the Pd binding's tests.
//
//   dp::pdtest::Patch p;
//   int osc = p.box("dp.phasor~ 440");           // box text, as on the other host
//   p.record(osc, 0);                            // an outlet recorded from the first sample
//   p.send(osc, 2, "0.25");                      // sent once the chain is built, before the first
//                                                // vector (dphost: --send 0)
//   auto pd = dp::pdtest::run_in_pd(p, 4410);    // 4410 frames at 44100 Hz, vectors of 64
//   auto host = dp::pdtest::run_in_dphost(p, 4410);
//
// `buffer~` boxes become `dp.buffer~` in Pd. Pd runs as `pd -nogui -noaudio -batch`, records
// with tabwrite~ into tables and writes them with soundfiler as float32, so what is compared is
// every bit of every sample.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dp::pdtest {

struct Patch {
  struct Line {
    int from, outlet, to, inlet;
  };
  struct Send {
    int to, inlet;
    std::string message;
  };
  struct Port {
    int box, outlet;
  };
  std::vector<std::string> boxes;
  std::vector<Line> lines;
  std::vector<Send> sends;
  std::vector<Port> recorded;
  // Pd text added as it is after the boxes (boxes numbered on from boxes.size()), with its own
  // "#X connect" lines; for what only the Pd side of a test does. "@CANVAS@" is the receive
  // name of the patch's canvas; "r dp_test_start" gets a bang once DSP is on.
  std::vector<std::string> pd_extra_boxes;
  std::vector<std::string> pd_extra_lines;
  // Messages to named receivers (as after a ";" in a message box) that Pd sends after the
  // render, before it writes the recording: "tbl write /tmp/x.wav".
  std::vector<std::string> pd_at_end;

  int box(const std::string& text) {
    boxes.push_back(text);
    return static_cast<int>(boxes.size()) - 1;
  }
  void connect(int from, int outlet, int to, int inlet) {
    lines.push_back({from, outlet, to, inlet});
  }
  void send(int to, int inlet, const std::string& message) {
    sends.push_back({to, inlet, message});
  }
  void record(int box_index, int outlet) { recorded.push_back({box_index, outlet}); }
};

struct Result {
  int status = -1;                         // the program's exit status
  std::string console;                     // what it printed
  std::vector<std::vector<float>> tracks;  // one per recorded outlet, in order
  // Pd only: the recorded outlets as Pd had them. In a double-precision Pd a plain outlet
  // carries its pair joined, and its track above is the plain half recovered from it and the
  // hi-res outlet beside it.
  std::vector<std::vector<double>> wide;
};

// The float size of the Pd the tests run in (32, or 64 for a double-precision Pd).
inline constexpr int pd_float_size = DP_PD_FLOATSIZE;

// Runs for `frames` frames plus the time a table write and quitting take (a few ms).
// extra_ms: more logical time to wait before writing the tables (for messages sent later).
Result run_in_pd(const Patch& patch, int frames, double sample_rate = 44100, double extra_ms = 0,
                 const std::string& environment = "");
Result run_in_dphost(const Patch& patch, int frames, double sample_rate = 44100,
                     const std::vector<std::string>& options = {});

// Runs a patch file in Pd in batch mode with more command-line options, for at most `seconds`.
Result run_pd_file(const std::string& file, const std::string& options, int seconds = 60,
                   const std::string& environment = "");

// Runs a Pd patch file's text as it is, in batch mode, for at most `seconds` of wall time.
// "@CANVAS@" in the text is the receive name of the patch's own canvas ("pd-<file>.pd").
// environment: "NAME=VALUE " words put before the command.
Result run_pd_text(const std::string& text, int seconds = 60, const std::string& environment = "");

// A patch of one box (box 0) that gets each message at its inlet when the patch loads, in
// order, then after `ms` of logical time quits. `more` is Pd text added after those boxes
// (box numbers continue from 1 + messages.size()) and may connect to box 0.
struct Message {
  std::string text;  // as typed into a message box; commas and semicolons are escaped here
  int inlet;
};
std::string message_patch(const std::string& box, const std::vector<Message>& messages,
                          double ms = 10, const std::string& more = "");

// The lines of text that contain `part`, in order.
std::vector<std::string> lines_with(const std::string& text, const std::string& part);

// Bits of the two float32 samples differ: the first frame and track where, or -1 for none.
struct Difference {
  int track = -1;
  long frame = -1;
  float pd = 0, host = 0;
};
Difference first_difference(const Result& pd, const Result& host);

// A folder of the test's own, made once per program, for the patches and files it writes.
std::string scratch_folder();

}  // namespace dp::pdtest
