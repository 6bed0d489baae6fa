/*
 * Turns one patch description into a Pd patch and a dphost patch, runs each program through the
 * shell and returns the recorded outlets so that first_difference can compare them bit for bit.
 * The Pd patch drives itself: loadbang turns DSP on, sends the messages and arms the recording,
 * then a delay leads to writing the tables and quitting. The caller's boxes are written first, so
 * their indices serve as box numbers in connections. With a double-precision Pd the outlet beside
 * a plain one is recorded too, and the float32 half is worked out from both after the run.
 */
#include "pd_render.h"

#include <sndfile.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "wide_signals.h"

namespace fs = std::filesystem;

namespace dp::pdtest {
namespace {

// Reads until the program closes its output and only then reaps it, so a long console log cannot
// fill the pipe and stall the program. The status is the exit code, or -1 when the pipe could not
// be opened or the program did not exit by itself, as after a signal.
std::string run_command(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    *status = -1;
    return output;
  }
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
  const int raw = pclose(pipe);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

// Single quotes keep the shell from touching spaces, semicolons and dollar signs in paths and
// messages; the text must hold no single quote of its own.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The Pd the build found or was given; DP_TEST_PD in the environment names another, to run
// externals built against one Pd's headers in another Pd.
std::string pd_program() {
  // A variable that is set but empty counts as not set.
  const char* other = std::getenv("DP_TEST_PD");
  return other && *other ? other : DP_PD_PROGRAM;
}

// One counter serves all stems, so a name does not repeat within a run: the first render in Pd
// takes pd1.wav and then patch2.pd.
std::string next_file(const std::string& stem, const std::string& extension) {
  static int counter = 0;
  return scratch_folder() + "/" + stem + std::to_string(++counter) + extension;
}

constexpr bool wide_pd = DP_PD_FLOATSIZE == 64;

// In a double-precision Pd a number is written as the exact decimal of its float32 value, so
// that every box and message gets the numbers it gets in a float32 Pd and in dphost.
std::string float32_numbers(const std::string& text) {
  // Splitting on whitespace also turns runs of blanks into single spaces.
  std::istringstream words(text);
  std::string out;
  for (std::string word; words >> word;) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // Only a word that is a number from end to end is rewritten: "0.1" becomes
    // 0.10000000149011612, while "1," or a class name stays. strtod also accepts "inf" and "nan",
    // which the finite test leaves as the words they are.
    if (!word.empty() && end == word.c_str() + word.size() && std::isfinite(value)) {
      char exact[40];
      // 17 significant digits are enough for a double to be read back exactly, so no second
      // rounding creeps in.
      std::snprintf(exact, sizeof exact, "%.17g", static_cast<double>(static_cast<float>(value)));
      word = exact;
    }
    out += (out.empty() ? "" : " ") + word;
  }
  return out;
}

// Box text for Pd: the class name translated, and Pd's own escapes for its special characters.
std::string pd_text(const std::string& text) {
  std::string t = wide_pd ? float32_numbers(text) : text;
  if (t.rfind("buffer~", 0) == 0) t = "dp." + t;
  std::string escaped;
  for (char c : t) {
    // A bare semicolon would end the record in the patch file. "a;b" becomes "a \; b", with spaces
    // so that the separator does not stick to its neighbours.
    if (c == ';' || c == ',')
      escaped += std::string(" \\") + c + " ";  // a separator of its own
    else if (c == '$')
      escaped += "\\$";
    else
      escaped += c;
  }
  return escaped;
}

// The recording: float32 samples, or doubles from a double-precision Pd.
std::vector<std::vector<double>> read_tracks(const std::string& file, size_t tracks, int frames) {
  // The result is empty when the file cannot be opened or has another number of channels than
  // asked for; a file shorter than `frames` gives shorter tracks instead.
  std::vector<std::vector<double>> result(tracks);
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (!sound) return {};
  std::vector<double> all(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  sf_readf_double(sound, all.data(), info.frames);
  sf_close(sound);
  if (static_cast<size_t>(info.channels) != tracks) return {};
  // The file's samples are interleaved: with 3 tracks, frame 2 of track 1 is at 2 * 3 + 1 = 7.
  for (size_t t = 0; t < tracks; ++t)
    for (sf_count_t f = 0; f < info.frames && f < frames; ++f)
      result[t].push_back(all[static_cast<size_t>(f) * tracks + t]);
  return result;
}

// Which signal outlets of a box are halves of pairs, from their help texts as dphost lists them
// (all single for anything dphost does not know).
std::vector<dp::wide::Role> outlet_roles(const std::string& box_text) {
  // Kept by class name for the whole program, so dphost is started once per class however many
  // boxes and tests use it. A class without outlets listed is remembered as well, with no roles.
  static std::map<std::string, std::vector<dp::wide::Role>> known;
  const std::string name = box_text.substr(0, box_text.find(' '));
  auto found = known.find(name);
  if (found != known.end()) return found->second;
  int status = 0;
  std::istringstream info(
      run_command(quoted(DP_DPHOST_PROGRAM) + " info " + quoted(name), &status));
  std::vector<std::string> texts;
  bool in_outlets = false;
  for (std::string line; std::getline(info, line);) {
    // Unindented lines are section headings and indented ones their entries, so entries are
    // collected from the "outlets:" heading until the next heading.
    if (line.rfind("  ", 0) != 0) {
      in_outlets = line == "outlets:";
      continue;
    }
    if (!in_outlets) continue;
    std::istringstream fields(line);
    int index = 0;
    fields >> index;
    std::string text;
    // What follows the index is kept whole, spaces included, because the roles are worked out from
    // the full help text.
    std::getline(fields >> std::ws, text);
    texts.push_back(text);
  }
  // These point into `texts`, which must not change from here until the roles are filled in.
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  std::vector<dp::wide::Role> roles(texts.size());
  dp::wide::roles_from_texts(pointers.data(), static_cast<int>(pointers.size()), roles.data());
  return known[name] = roles;
}

// "@CANVAS@" in a patch's text becomes the receive name of its own canvas.
std::string with_canvas_name(std::string text, const std::string& file) {
  // For a file patch3.pd this is pd-patch3.pd, so the file's name has to be settled before its
  // text is written.
  const std::string canvas = "pd-" + fs::path(file).filename().string();
  for (size_t at; (at = text.find("@CANVAS@")) != std::string::npos;) text.replace(at, 8, canvas);
  return text;
}

}  // namespace

// Removed when the program ends.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "dp-pd-test-XXXXXX").string();
    // mkdtemp puts the real name into the pattern itself. If it fails, `path` stays empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchFolder() {
    // With an error code remove_all reports a failure there instead of throwing out of a
    // destructor.
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

std::string scratch_folder() {
  static const ScratchFolder folder;
  return folder.path;
}

// `timeout` stops a Pd that does not quit by itself and then exits with 124, which ends up in the
// status. The environment words stand before `timeout`, and Pd inherits them through it. `options`
// goes to the shell as it is, so callers quote their own paths.
Result run_pd_file(const std::string& file, const std::string& options, int seconds,
                   const std::string& environment) {
  Result r;
  r.console =
      run_command(environment + "timeout " + std::to_string(seconds) + " " + quoted(pd_program()) +
                      " -nogui -noaudio -batch -stderr " + options + " -open " + quoted(file),
                  &r.status);
  return r;
}

Result run_pd_text(const std::string& text, int seconds, const std::string& environment) {
  const std::string file = next_file("patch", ".pd");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // Pd opens it.
  std::ofstream(file) << with_canvas_name(text, file);
  return run_pd_file(
      file, "-r 44100 -path " + quoted(DP_PD_EXTERNALS) + " -path " + quoted(DP_PD_FIXTURES),
      seconds, environment);
}

std::string message_patch(const std::string& box, const std::vector<Message>& messages, double ms,
                          const std::string& more) {
  std::ostringstream pd;
  pd << "#N canvas 0 0 800 600 10;\n#X obj 10 10 " << pd_text(box) << ";\n";
  for (const Message& m : messages) pd << "#X msg 10 40 " << pd_text(m.text) << ";\n";
  const size_t count = messages.size();
  // After the messages: the one that starts it all, a trigger for the messages in order, the
  // wait and the quit; then `more`.
  pd << "#X obj 200 10 loadbang;\n#X obj 200 40 t b";
  for (size_t i = 0; i < count; ++i) pd << " b";
  pd << ";\n#X obj 200 70 delay " << ms << ";\n#X msg 200 100 \\; pd quit;\n" << more;
  // Box 0 is the tested one and the messages follow it. With two messages, loadbang is 3, the
  // trigger 4, the delay 5 and the quit 6, so the first box in `more` is 7.
  const size_t loadbang = count + 1, trigger = count + 2, wait = count + 3, quit = count + 4;
  pd << "#X connect " << loadbang << " 0 " << trigger << " 0;\n";
  // A trigger sends right to left: its rightmost outlet goes first.
  pd << "#X connect " << trigger << " 0 " << wait << " 0;\n";
  for (size_t i = 0; i < count; ++i) {
    // With two messages, outlet 2 fires first and bangs message box 1, outlet 1 then bangs box 2,
    // and outlet 0 starts the delay last.
    pd << "#X connect " << trigger << " " << (count - i) << " " << (1 + i) << " 0;\n";
    pd << "#X connect " << (1 + i) << " 0 0 " << messages[i].inlet << ";\n";
  }
  pd << "#X connect " << wait << " 0 " << quit << " 0;\n";
  return pd.str();
}

std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

Result run_in_pd(const Patch& patch, int frames, double sample_rate, double extra_ms,
                 const std::string& environment) {
  const std::string wav = next_file("pd", ".wav");
  std::ostringstream pd;
  pd << "#N canvas 0 0 800 600 10;\n";
  int index = 0;
  // Pd numbers boxes in the order they appear in the file, so each box has to go through here for
  // the returned number to be right. Connections are gathered apart and written after the last
  // box.
  auto add = [&](const std::string& line) {
    pd << "#X " << line << ";\n";
    return index++;
  };
  for (const std::string& b : patch.boxes)
    add("obj 10 " + std::to_string(10 + 20 * index) + " " + pd_text(b));
  // These skip pd_text: their numbers are not rounded to float32, and any escapes are up to the
  // caller.
  for (const std::string& b : patch.pd_extra_boxes) add(b);
  std::vector<std::string> connects;
  for (const auto& l : patch.lines)
    connects.push_back(std::to_string(l.from) + " " + std::to_string(l.outlet) + " " +
                       std::to_string(l.to) + " " + std::to_string(l.inlet));
  for (const std::string& l : patch.pd_extra_lines) connects.push_back(l);
  // Messages: each behind a receive that the start message bangs, after "pd dsp 1".
  const int start = add("obj 300 10 r dp_test_start");
  for (const auto& s : patch.sends) {
    const int m = add("msg 300 40 " + pd_text(s.message));
    connects.push_back(std::to_string(start) + " 0 " + std::to_string(m) + " 0");
    connects.push_back(std::to_string(m) + " 0 " + std::to_string(s.to) + " " +
                       std::to_string(s.inlet));
  }
  // A double-precision Pd's plain outlet carries its pair joined: its hi-res companion is
  // recorded too, so that the plain half can be recovered from the two.
  std::vector<Patch::Port> recorded = patch.recorded;
  // The index in `recorded` of the track holding the hi-res half, or -1 where the track needs
  // none.
  std::vector<int> companion(recorded.size(), -1);
  if (wide_pd) {
    for (size_t t = 0; t < patch.recorded.size(); ++t) {
      const Patch::Port port = patch.recorded[t];
      // Extra boxes exist only on the Pd side, so dphost is not asked about them and their tracks
      // are simply cast to float32.
      if (port.box >= static_cast<int>(patch.boxes.size())) continue;
      const std::vector<dp::wide::Role> roles = outlet_roles(patch.boxes[port.box]);
      if (port.outlet + 1 >= static_cast<int>(roles.size()) ||
          roles[port.outlet] != dp::wide::Role::plain)
        continue;
      // Companions go behind the requested ports, which keep their places. Recording outlets 0 and
      // 1 of a box with one pair gives three tracks: 0 finds its companion at index 2, and 1 has
      // none.
      companion[t] = static_cast<int>(recorded.size());
      recorded.push_back({port.box, port.outlet + 1});
    }
  }
  const int arm = add("obj 400 10 r dp_test_arm");
  std::string tables;
  for (size_t t = 0; t < recorded.size(); ++t) {
    const std::string name = "dp_test_track" + std::to_string(t);
    add("obj 400 40 table " + name + " " + std::to_string(frames));
    const int w = add("obj 400 70 tabwrite~ " + name);
    connects.push_back(std::to_string(arm) + " 0 " + std::to_string(w) + " 0");
    connects.push_back(std::to_string(recorded[t].box) + " " + std::to_string(recorded[t].outlet) +
                       " " + std::to_string(w) + " 0");
    tables += " " + name;
  }
  // 4410 frames at 44100 Hz give 100 + 5 = 105 ms. The margin matters because Pd computes whole
  // vectors: 4410 frames take 69 vectors of 64, a little over 100 ms.
  const double ms = frames * 1000.0 / sample_rate + 5 + extra_ms;
  const int go = add("obj 500 10 loadbang");
  // The order counts: DSP is on before the messages go out, and the recording is armed after them,
  // all in one logical instant, so the first recorded sample already reflects the messages.
  const int begin = add("msg 500 40 \\; pd dsp 1 \\; dp_test_start bang \\; dp_test_arm bang");
  const int wait = add("obj 500 70 delay " + std::to_string(ms));
  // 8-byte samples keep a double-precision Pd's values whole. The tables are named in the order of
  // `recorded`, which makes channel t of the file track t.
  const int write =
      add(std::string("msg 500 100 write -bytes ") + (wide_pd ? "8 " : "4 ") + wav + tables);
  const int filer = add("obj 500 130 soundfiler");
  const int quit = add("msg 500 160 \\; pd dsp 0 \\; pd quit");
  const int order = add("obj 500 190 t b b");
  connects.push_back(std::to_string(go) + " 0 " + std::to_string(order) + " 0");
  connects.push_back(std::to_string(order) + " 1 " + std::to_string(begin) + " 0");
  connects.push_back(std::to_string(order) + " 0 " + std::to_string(wait) + " 0");
  // Fires from right to left: the messages at the end, then the write, then the quit, so Pd does
  // not leave before the recording is on disk.
  const int after = add("obj 500 220 t b b b");
  connects.push_back(std::to_string(wait) + " 0 " + std::to_string(after) + " 0");
  if (!patch.pd_at_end.empty()) {
    std::string text = "msg 500 250";
    for (const std::string& m : patch.pd_at_end) text += " \\; " + m;
    const int at_end = add(text);
    connects.push_back(std::to_string(after) + " 2 " + std::to_string(at_end) + " 0");
  }
  if (!patch.recorded.empty())
    connects.push_back(std::to_string(after) + " 1 " + std::to_string(write) + " 0");
  connects.push_back(std::to_string(write) + " 0 " + std::to_string(filer) + " 0");
  connects.push_back(std::to_string(after) + " 0 " + std::to_string(quit) + " 0");
  for (const std::string& c : connects) pd << "#X connect " << c << ";\n";

  const std::string file = next_file("patch", ".pd");
  std::ofstream(file) << with_canvas_name(pd.str(), file);
  Result r = run_pd_file(file,
                         "-r " + std::to_string(static_cast<int>(sample_rate)) + " -path " +
                             quoted(DP_PD_EXTERNALS) + " -path " + quoted(DP_PD_FIXTURES),
                         120, environment);
  if (patch.recorded.empty()) return r;
  r.wide = read_tracks(wav, recorded.size(), frames);
  // Without a readable recording `tracks` stays empty too; the status and console are left to tell
  // why.
  if (r.wide.empty()) return r;
  for (size_t t = 0; t < patch.recorded.size(); ++t) {
    const std::vector<double>& v = r.wide[t];
    std::vector<float> track(v.size());
    for (size_t f = 0; f < v.size(); ++f) {
      // In a float32 Pd the samples were float32 to begin with, so the cast gives back the same
      // bits.
      track[f] = companion[t] < 0 ? static_cast<float>(v[f])
                                  : dp::wide::recovered_plain(
                                        v[f], r.wide[static_cast<size_t>(companion[t])][f]);
    }
    r.tracks.push_back(std::move(track));
  }
  // The companions can go only now, since the loop above reads them; `wide` then matches `tracks`
  // one to one.
  r.wide.resize(patch.recorded.size());
  return r;
}

Result run_in_dphost(const Patch& patch, int frames, double sample_rate,
                     const std::vector<std::string>& options) {
  std::ostringstream json;
  json << "{\"patcher\": {\"boxes\": [";
  for (size_t i = 0; i < patch.boxes.size(); ++i) {
    std::string text;
    for (char c : patch.boxes[i]) {
      // Quotes and backslashes are the characters escaped for JSON; box text is expected to hold
      // no control characters.
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    json << (i ? ", " : "") << "{\"box\": {\"id\": \"obj-" << i
         << "\", \"maxclass\": \"newobj\", \"text\": \"" << text << "\"}}";
  }
  json << "], \"lines\": [";
  for (size_t i = 0; i < patch.lines.size(); ++i) {
    const auto& l = patch.lines[i];
    json << (i ? ", " : "") << "{\"patchline\": {\"source\": [\"obj-" << l.from << "\", "
         << l.outlet << "], \"destination\": [\"obj-" << l.to << "\", " << l.inlet << "]}}";
  }
  json << "]}}\n";
  const std::string file = next_file("patch", ".maxpat");
  std::ofstream(file) << json.str();
  const std::string csv = next_file("host", ".csv");
  // The duration is given in frames, not in seconds, and the rate as a whole number, as for Pd.
  std::string command = quoted(DP_DPHOST_PROGRAM) + " render " + quoted(file) + " --sr " +
                        std::to_string(static_cast<int>(sample_rate)) + " --duration " +
                        std::to_string(frames);
  if (!patch.recorded.empty()) command += " --csv " + quoted(csv);
  for (const std::string& o : options) command += " " + o;
  for (const auto& p : patch.recorded)
    command += " --record obj-" + std::to_string(p.box) + ":" + std::to_string(p.outlet);
  for (const auto& s : patch.sends)
    command += " --send 0 obj-" + std::to_string(s.to) + ":" + std::to_string(s.inlet) + " " +
               quoted(s.message);
  Result r;
  r.console = run_command(command, &r.status);
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);  // the header
  // One track per recorded outlet exists even if dphost wrote no file, so the number of tracks
  // does not show a failed render; the status does.
  r.tracks.assign(patch.recorded.size(), {});
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string field;
    std::getline(fields, field, ',');  // the frame
    for (auto& track : r.tracks) {
      std::getline(fields, field, ',');
      // Parsed straight to float32, avoiding a second rounding by way of double.
      track.push_back(std::strtof(field.c_str(), nullptr));
    }
  }
  return r;
}

// Searches track by track, so the answer is the first differing frame of the lowest differing
// track, which need not be the earliest in time. Bits are compared, so 0.0 and -0.0 differ.
Difference first_difference(const Result& pd, const Result& host) {
  Difference d;
  for (size_t t = 0; t < pd.tracks.size() && t < host.tracks.size(); ++t) {
    const auto& a = pd.tracks[t];
    const auto& b = host.tracks[t];
    for (size_t f = 0; f < a.size() || f < b.size(); ++f) {
      // dphost's CSV writes every NaN as "nan", so NaNs match whatever their payload.
      const bool same =
          f < a.size() && f < b.size() &&
          (std::memcmp(&a[f], &b[f], sizeof(float)) == 0 || (std::isnan(a[f]) && std::isnan(b[f])));
      if (!same) {
        d.track = static_cast<int>(t);
        d.frame = static_cast<long>(f);
        // A track that ended early shows as NaN: with 100 frames from Pd and 90 from dphost, all
        // alike so far, the difference is at frame 90 with `host` NaN.
        d.pd = f < a.size() ? a[f] : NAN;
        d.host = f < b.size() ? b[f] : NAN;
        return d;
      }
    }
  }
  // When the shared tracks agree but the counts do not, `track` is 0 while `frame` stays -1, so
  // test `track` to learn whether anything differed.
  if (pd.tracks.size() != host.tracks.size()) d.track = 0;
  return d;
}

}  // namespace dp::pdtest
