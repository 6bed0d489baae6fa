// dphost's command line: the subcommand and its options, checked before anything is loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"

namespace standin::cli {

// A time as written on the command line: "4410" (samples), "100ms", "2.5s".
struct Time {
  enum class Unit { samples, milliseconds, seconds };
  double value = 0;
  Unit unit = Unit::samples;
  std::string text;  // as written, for messages
};
std::optional<Time> parse_time(std::string_view text);
// The first whole sample at or after the time. A time within a billionth (relative) of a whole
// sample is that sample, so that "100ms" at 44100 Hz is sample 4410 whatever the rounding of
// the conversion.
int64_t first_sample_at(const Time& time, double sample_rate);

// A box, or one inlet or outlet of it: "BOX" or "BOX:N". The box is a varname or an id.
struct Port {
  std::string box;
  std::optional<int> number;
  std::string text;  // as written
};
Port parse_port(std::string_view text);

// Something done at a time of the render: a message sent to a box (--send), the signal chain
// switched off or on (--dsp), or a box disabled or enabled (--disable, --enable).
struct Send {
  enum class Kind { message, dsp, disable, enable };
  Time time;
  Port target;          // the box (and inlet) for a message, disable or enable
  std::string message;  // the message; for dsp, "0" or "1"
  Kind kind = Kind::message;
};

// --load NAME=FILE or --save NAME=FILE: a buffer~ of the patch and a sound file.
struct BufferFile {
  std::string buffer;
  std::string file;
  std::string text;  // as written
};

struct RenderOptions {
  std::string patch;
  double sample_rate = 44100.0;
  int vector_size = 64;
  Time duration{1.0, Time::Unit::seconds, "1s"};
  std::optional<std::string> out;  // sound file of the dac~ channels
  std::optional<std::string> csv;  // "-" for standard output
  std::optional<std::string> plot;  // picture of the recording, .png or .svg
  bool join = false;                // plot a pair's halves as their sum
  std::vector<Port> records;
  std::vector<Send> sends;        // --send, --dsp, --disable and --enable, in command-line order
  std::vector<BufferFile> loads;  // read into buffers before the first vector, in order
  std::vector<BufferFile> saves;  // written from buffers after the last vector, in order
  bool profile = false;
  bool threaded_messages = false;  // messages and clocks on a thread beside the chain's
  bool no_patch_writes = false;    // buffer~ write and any other write a patch asks for refused
  // Called after each vector with the number of vectors done (on the chain thread with
  // threaded_messages): for the fuzzer, which stops a render there as a signal would.
  std::function<void(int64_t)> after_vector;
};

struct Command {
  enum class Kind { render, info, list, help, version };
  Kind kind = Kind::help;
  std::vector<std::string> paths;  // --path, in order
  RenderOptions render;
  std::string object;  // info: the object name, or a box text with its arguments
};

// The whole command line (argv[0] excluded). False with a usage failure when it is wrong.
bool parse_command_line(const std::vector<std::string>& arguments, Command* command,
                        Failure* failure);

// The usage text printed by "dphost --help".
const char* usage_text();

}  // namespace standin::cli
