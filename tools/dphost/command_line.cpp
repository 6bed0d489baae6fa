/*
 * Turns the command line of dphost into a filled Command, or into a Failure carrying a usage
 * message. The small parsers for numbers, times and ports take the whole text or refuse it, and
 * parse_command_line builds on them in three stages: the command name, then one pass over the
 * options, then the checks that need several options at once. Times keep the unit they were
 * written in until first_sample_at converts them with a sample rate, so the order of the options
 * on the line does not matter. Nothing is run or opened here.
 */
#include "command_line.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "plot.h"
#include "sound_file.h"

namespace standin::cli {
namespace {

// A number in plain decimal or exponent form; "inf", "nan" and hexadecimal forms are refused.
std::optional<double> parse_number(std::string_view text) {
  // The character test lets odd arrangements such as "1.2.3" through; they fail below, where the
  // parse stops at the second point and does not reach the end.
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
    return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value too large for a double comes back as an error, so "1e999" is refused. A leading plus
  // sign is refused too, since from_chars does not take one, while the plus in "1e+5" is fine.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// A whole number that fits an int, with an optional minus sign. "64.0" and "64x" are refused
// because the parse must end at the last character, and a number beyond the int range is refused
// as an error. Range limits are left to the caller.
std::optional<int> parse_whole(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Renders of more samples than this are refused: about 290 days at 44100 Hz.
constexpr double max_samples = 1099511627776.0;  // 2^40

// The highest rate --sr accepts, in hertz; its error message spells out the same number, so change
// both together.
constexpr double max_sample_rate = 1e7;

}  // namespace

// Splits off the unit, then reads what is left as a number: "2.5s" gives 2.5 and seconds, while
// "4410" has no suffix and leaves the unit at its default. A suffix alone leaves an empty number
// and is refused, as is a negative value; zero is accepted. The original text is kept for
// messages.
std::optional<Time> parse_time(std::string_view text) {
  Time time;
  time.text = std::string(text);
  std::string_view number = text;
  // "ms" has to be tried before "s", as it ends in "s" too: with the tests swapped, "100ms" would
  // become "100m" and be refused.
  if (number.ends_with("ms")) {
    time.unit = Time::Unit::milliseconds;
    number.remove_suffix(2);
  } else if (number.ends_with("s")) {
    time.unit = Time::Unit::seconds;
    number.remove_suffix(1);
  }
  const std::optional<double> value = parse_number(number);
  if (!value || *value < 0) return std::nullopt;
  time.value = *value;
  return time;
}

// Gives the index of the first sample at or after the time, so fractions round up: 0.5 ms at 44100
// Hz is 22.05 samples and gives 23. Expects a time from parse_time, which is finite and not
// negative.
int64_t first_sample_at(const Time& time, double sample_rate) {
  double samples = time.value;
  if (time.unit == Time::Unit::milliseconds) samples = time.value * sample_rate / 1000.0;
  if (time.unit == Time::Unit::seconds) samples = time.value * sample_rate;
  // Huge times are cut to the limit before the cast, because converting a double outside the
  // int64_t range is undefined. Written as a negated "less than", the test also catches a product
  // that overflowed to infinity.
  if (!(samples < max_samples)) return static_cast<int64_t>(max_samples);
  const double nearest = std::round(samples);
  // Rounding in the multiplication can leave a whole result slightly too high, and ceil would then
  // add a sample: 4410.0000000001 would give 4411. A result within one part in 1e9 of a whole
  // number (at least 1e-9 samples) is therefore taken as that number.
  if (std::fabs(samples - nearest) <= 1e-9 * std::max(1.0, samples)) samples = nearest;
  return static_cast<int64_t>(std::ceil(samples));
}

// Never fails: text without a usable number is a box name as a whole. "obj-3:1" gives box "obj-3"
// and number 1, and "a:b:2" gives box "a:b" and number 2, since the last colon counts. "a:", "a:x"
// and ":2" stay whole and leave the number unset.
Port parse_port(std::string_view text) {
  Port port;
  port.text = std::string(text);
  port.box = port.text;
  const size_t colon = text.rfind(':');
  if (colon != std::string_view::npos && colon > 0) {
    const std::string_view digits = text.substr(colon + 1);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
      port.number = parse_whole(digits);
      if (!port.number) port.number = -1;  // too large to be any inlet or outlet
      port.box = std::string(text.substr(0, colon));
    }
  }
  return port;
}

// Returns true with the command filled in, or false with the failure set; after a false the
// command may be half filled. An option that is not given leaves its field as the caller passed
// it.
bool parse_command_line(const std::vector<std::string>& arguments, Command* command,
                        Failure* failure) {
  auto fail = [&](std::string message) {
    *failure = usage_failure(std::move(message) + " (dphost --help shows the usage)");
    return false;
  };
  if (arguments.empty()) return fail("no command given");
  const std::string& name = arguments[0];
  // Help and version return at once, so whatever follows them on the line is not examined.
  if (name == "--help" || name == "-h" || name == "help") {
    command->kind = Command::Kind::help;
    return true;
  }
  if (name == "--version") {
    command->kind = Command::Kind::version;
    return true;
  }
  if (name == "render")
    command->kind = Command::Kind::render;
  else if (name == "info")
    command->kind = Command::Kind::info;
  else if (name == "list")
    command->kind = Command::Kind::list;
  else
    return fail("unknown command \"" + name + "\"; the commands are render, info and list");

  // When an option is repeated, the last value wins for single settings such as --sr or --out,
  // while paths, records, sends, loads and saves collect in the order given.
  RenderOptions& render = command->render;
  std::vector<std::string> positional;
  for (size_t k = 1; k < arguments.size(); ++k) {
    const std::string& option = arguments[k];
    // The values an option takes: the next `count` arguments.
    auto values = [&](size_t count) -> const std::string* {
      // Returns null when too few arguments remain and otherwise moves k past the values, so the
      // loop does not read them as options. With 5 arguments, a --send at index 2 would need index
      // 5 and gets null. Values are not checked for a leading dash, which lets "--csv -" through.
      if (k + count >= arguments.size()) return nullptr;
      const std::string* first = &arguments[k + 1];
      k += count;
      return first;
    };
    // A new render option must be named here as well as in the chain below, or the info and list
    // commands would accept it silently.
    const bool render_only = option == "--sr" || option == "--vs" || option == "--duration" ||
                             option == "--out" || option == "--csv" || option == "--record" ||
                             option == "--send" || option == "--profile" || option == "--load" ||
                             option == "--save" || option == "--plot" || option == "--join" ||
                             option == "--dsp" || option == "--disable" || option == "--enable" ||
                             option == "--threaded-messages" || option == "--no-patch-writes";
    if (render_only && command->kind != Command::Kind::render)
      return fail(option + " is an option of dphost render");

    // Help after a command replaces that command and skips the final checks, so "render --help"
    // works without a patch.
    if (option == "--help" || option == "-h") {
      command->kind = Command::Kind::help;
      return true;
    } else if (option == "--path") {
      const std::string* v = values(1);
      if (!v) return fail("--path needs a folder");
      command->paths.push_back(*v);
    } else if (option == "--sr") {
      const std::string* v = values(1);
      if (!v) return fail("--sr needs a sample rate in hertz");
      const std::optional<double> rate = parse_number(*v);
      if (!rate || !(*rate >= 1 && *rate <= max_sample_rate))
        return fail("--sr " + *v +
                    ": the sample rate must be a number of hertz from 1 to 10000000");
      render.sample_rate = *rate;
    } else if (option == "--vs") {
      const std::string* v = values(1);
      if (!v) return fail("--vs needs a vector size");
      const std::optional<int> size = parse_whole(*v);
      if (!size || *size < 1 || *size > 4096)
        return fail("--vs " + *v + ": the vector size must be a whole number from 1 to 4096");
      render.vector_size = *size;
    } else if (option == "--duration") {
      const std::string* v = values(1);
      if (!v) return fail("--duration needs a time");
      const std::optional<Time> time = parse_time(*v);
      if (!time)
        return fail(
            "--duration " + *v +
            ": a time is a number of samples, or a number with ms or s (4410, 100ms, 2.5s)");
      // Only stored here; the length check waits until the sample rate is final, as --sr may come
      // later.
      render.duration = *time;
    } else if (option == "--out") {
      const std::string* v = values(1);
      if (!v) return fail("--out needs a file name");
      render.out = *v;
    } else if (option == "--csv") {
      const std::string* v = values(1);
      if (!v) return fail("--csv needs a file name, or - for standard output");
      render.csv = *v;
    } else if (option == "--record") {
      const std::string* v = values(1);
      if (!v) return fail("--record needs a box: BOX or BOX:OUTLET");
      render.records.push_back(parse_port(*v));
    } else if (option == "--send") {
      const std::string* v = values(3);
      if (!v) return fail("--send needs a time, a box and a message: --send T BOX[:INLET] MESSAGE");
      const std::optional<Time> time = parse_time(v[0]);
      if (!time)
        return fail(
            "--send " + v[0] +
            ": a time is a number of samples, or a number with ms or s (4410, 100ms, 2.5s)");
      // The message is a single argument, so one of several words has to be quoted in the shell.
      if (v[2].find_first_not_of(" \t") == std::string::npos)
        return fail("--send " + v[0] + " " + v[1] + ": the message is empty");
      if (v[2].find(';') != std::string::npos)
        return fail("--send " + v[0] + " " + v[1] +
                    ": semicolons (messages to named receivers) are not supported");
      // --send, --dsp, --disable and --enable share this one list, which stays in command-line
      // order and is not sorted by time.
      render.sends.push_back({*time, parse_port(v[1]), v[2]});
    } else if (option == "--dsp") {
      const std::string* v = values(2);
      if (!v) return fail("--dsp needs a time and 0 or 1: --dsp T 0|1");
      const std::optional<Time> time = parse_time(v[0]);
      if (!time)
        return fail(
            "--dsp " + v[0] +
            ": a time is a number of samples, or a number with ms or s (4410, 100ms, 2.5s)");
      if (v[1] != "0" && v[1] != "1")
        return fail("--dsp " + v[0] + " " + v[1] +
                    ": the signal chain is switched 0 (off) or 1 (on)");
      // The switch concerns no box, so the port is empty and the "0" or "1" travels as the message
      // text.
      render.sends.push_back({*time, Port{}, v[1], Send::Kind::dsp});
    } else if (option == "--disable" || option == "--enable") {
      const std::string* v = values(2);
      if (!v) return fail(option + " needs a time and a box: " + option + " T BOX");
      const std::optional<Time> time = parse_time(v[0]);
      if (!time)
        return fail(
            option + " " + v[0] +
            ": a time is a number of samples, or a number with ms or s (4410, 100ms, 2.5s)");
      const Port box = parse_port(v[1]);
      // Any number after the colon counts, even one too large, which parse_port marks as -1.
      if (box.number) return fail(option + " " + v[0] + " " + v[1] + ": name a box, not an inlet");
      render.sends.push_back(
          {*time, box, "", option == "--disable" ? Send::Kind::disable : Send::Kind::enable});
    } else if (option == "--load" || option == "--save") {
      const std::string* v = values(1);
      // The first equals sign splits the value, so "a=b=c.wav" means buffer "a" and file
      // "b=c.wav". Both sides must be non-empty.
      const size_t equals = v ? v->find('=') : std::string::npos;
      if (!v || equals == 0 || equals == std::string::npos || equals + 1 == v->size())
        return fail(option + " needs a buffer name and a file: " + option + " NAME=FILE");
      // The third field repeats the option as it was typed.
      BufferFile b{v->substr(0, equals), v->substr(equals + 1), option + " " + *v};
      (option == "--load" ? render.loads : render.saves).push_back(std::move(b));
    } else if (option == "--plot") {
      const std::string* v = values(1);
      if (!v) return fail("--plot needs a file name (.png or .svg)");
      if (!plot_format_known(*v))
        return fail("--plot " + *v + ": a plot is written as .png or .svg");
      render.plot = *v;
    } else if (option == "--join") {
      render.join = true;
    } else if (option == "--profile") {
      render.profile = true;
    } else if (option == "--threaded-messages") {
      render.threaded_messages = true;
    } else if (option == "--no-patch-writes") {
      render.no_patch_writes = true;
    } else if (option.starts_with("--") ||
               (option.size() > 1 && option[0] == '-' &&
                std::isalpha(static_cast<unsigned char>(option[1])))) {
      // "-~" and "- 2." are the host's classes -~ and -, for info.
      return fail("unknown option " + option);
    } else {
      // A lone "-" and texts such as "-~" or "-3" also arrive here, since only a letter after a
      // single dash makes an option.
      positional.push_back(option);
    }
  }

  // These checks combine options and positional arguments, so they have to wait until the whole
  // line is read.
  switch (command->kind) {
    case Command::Kind::render:
      if (positional.empty()) return fail("dphost render needs a patch file");
      if (positional.size() > 1)
        return fail("one patch at a time; extra argument " + positional[1]);
      render.patch = positional[0];
      // An overlong duration comes back from first_sample_at cut to exactly max_samples, which is
      // why the comparison includes equality.
      if (first_sample_at(render.duration, render.sample_rate) >= static_cast<int64_t>(max_samples))
        return fail("--duration " + render.duration.text +
                    ": too long; a render is at most 2^40 samples (about 290 days at 44100 Hz)");
      if (render.csv && render.records.empty())
        return fail("--csv " + *render.csv + " needs at least one --record BOX to write");
      if (render.plot && render.records.empty())
        return fail("--plot " + *render.plot + " needs at least one --record BOX to draw");
      // Recording and its outputs need each other: the two checks above refuse a CSV or plot
      // without a record, this one a record without either. --out does not count, as it writes the
      // dac~ channels.
      if (!render.records.empty() && !render.csv && !render.plot)
        return fail(
            "--record needs --csv FILE (or --csv -) or --plot FILE to write the "
            "recording to");
      if (render.join && !render.plot) return fail("--join is an option of --plot FILE");
      // Tested before the format, so that "-" gets its own message instead of the advice on file
      // formats.
      if (render.out && *render.out == "-")
        return fail("--out -: a sound file cannot be written to standard output");
      // Only the yes or no matters here; the format number is dropped.
      if (int format; render.out && !sound_format_for(*render.out, &format))
        return fail("--out " + *render.out + ": " + sound_format_advice);
      break;
    case Command::Kind::info:
      if (positional.empty()) return fail("dphost info needs an object name");
      if (positional.size() > 1)
        return fail("one object at a time; extra argument " + positional[1] +
                    " (quote a box text with arguments: \"dp.wrap~ 0 1\")");
      command->object = positional[0];
      break;
    case Command::Kind::list:
      if (!positional.empty()) return fail("dphost list takes no argument; got " + positional[0]);
      break;
    // Both kinds have returned true before this point.
    case Command::Kind::help:
    case Command::Kind::version:
      break;
  }
  return true;
}

// The text is a raw string, so its spacing and line breaks are printed as they stand. It repeats
// limits that the parser enforces, such as the vector size of 1 to 4096, and must be kept in step
// by hand.
const char* usage_text() {
  return R"(usage:
  dphost render PATCH [options]   run a patch and write what it produced
  dphost info OBJECT              an object's inlets, outlets (with their help texts) and messages
  dphost list                     the objects found on the search path
  dphost --version                the version of dphost and of the dp objects

options of render:
  --sr HZ                  sample rate (default 44100)
  --vs N                   vector size, 1 to 4096 (default 64)
  --duration T             how long to run (default 1s)
  --out FILE               write the dac~ channels to a sound file (.wav float32, .aiff, .flac)
  --record BOX[:OUTLET]    record a box's signal outlets (all of them, or one); repeatable
  --csv FILE               write the recording as CSV (- for standard output)
  --plot FILE              draw the recording, one panel per box (.png or .svg)
  --join                   in the plot, draw a pair whose halves are both recorded as their sum
  --send T BOX[:INLET] MESSAGE
                           send MESSAGE (as in a message box) to inlet 0 (or INLET) of BOX
                           before the first vector that starts at or after T; repeatable
  --dsp T 0|1              switch the signal chain off (0) or on (1) before the first vector
                           that starts at or after T; switching on rebuilds the chain
  --disable T BOX, --enable T BOX
                           disable or enable a signal box at T (its perform routine outputs
                           nothing while disabled)
  --load NAME=FILE         replace the contents of buffer~ NAME with a sound file before the
                           first vector (its frames, channels and sample rate); repeatable
  --save NAME=FILE         write buffer~ NAME to a sound file after the last vector; repeatable
  --profile                report the render speed and the time spent in perform routines
  --no-patch-writes        refuse every file the patch itself asks to write (buffer~ write)
  --threaded-messages      run the chain on a thread of its own beside the messages and clocks,
                           as a host does (the render stays the same to the bit)
options of every command:
  --path DIR               one more folder to find plug-ins in (searched before the default);
                           repeatable

A time T is a number of samples (4410), or a number with ms or s (100ms, 2.5s).
A BOX is a box's varname, or its id ("obj-3").
Exit status: 0 success, 1 the patch or a file could not be used, 2 usage error.
)";
}

}  // namespace standin::cli
