#include "render.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "buffers.h"
#include "builtins/dac.h"
#include "csv_writer.h"
#include "patch.h"
#include "plot.h"
#include "replacing_file.h"
#include "runtime.h"
#include "sound_file.h"

namespace standin::cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double progress_after_seconds = 2.0;
constexpr double progress_every_seconds = 0.2;

// A recorded signal outlet: one CSV column.
struct Column {
  std::string name;  // BOX:OUTLET, with BOX as the command line wrote it
  Instance* instance;
  int outlet;
};

// A signal inlet of a dac~ box and the output channel (from 1) it feeds.
struct DacInput {
  Instance* instance;
  int inlet;
  int channel;
  const float* samples = nullptr;  // once the chain is built
};

struct PendingSend {
  const Send* send;
  Instance* instance;
  int inlet;
  int64_t vector;  // index of the first vector that starts at or after the send's time
};

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g s", seconds);
  return text;
}

bool find_target(const std::vector<LoadedBox>& loaded, const char* option, const Port& port,
                 const LoadedBox** found, Failure* failure) {
  const LoadedBox* box = find_box(loaded, port.box);
  if (!box) {
    *failure = usage_failure(std::string(option) + " " + port.text + ": the patch has no box " +
                             port.box + " (a box is named by its varname, or by its id)");
    return false;
  }
  if (!box->instance) {
    *failure = usage_failure(std::string(option) + " " + port.text + ": " +
                             describe_box(*box->box) + " is not an object");
    return false;
  }
  *found = box;
  return true;
}

bool resolve_records(const RenderOptions& options, const std::vector<LoadedBox>& loaded,
                     std::vector<Column>* columns, Failure* failure) {
  for (const Port& port : options.records) {
    const LoadedBox* box;
    if (!find_target(loaded, "--record", port, &box, failure)) return false;
    Instance* instance = box->instance;
    const std::string where = "--record " + port.text + ": " + describe_box(*box->box);
    if (port.number) {
      const int outlet = *port.number;
      if (outlet < 0 || outlet >= instance->outlet_count()) {
        *failure = usage_failure(where + " has no outlet " + port.text.substr(port.box.size() + 1));
        return false;
      }
      if (!instance->outlet_is_signal(outlet)) {
        *failure = usage_failure(where + ": outlet " + std::to_string(outlet) +
                                 " sends messages, not a signal");
        return false;
      }
      columns->push_back({port.box + ":" + std::to_string(outlet), instance, outlet});
      continue;
    }
    bool any = false;
    for (int outlet = 0; outlet < instance->outlet_count(); ++outlet) {
      if (!instance->outlet_is_signal(outlet)) continue;
      columns->push_back({port.box + ":" + std::to_string(outlet), instance, outlet});
      any = true;
    }
    if (!any) {
      *failure = usage_failure(where + " has no signal outlets");
      return false;
    }
  }
  return true;
}

bool resolve_sends(const RenderOptions& options, const std::vector<LoadedBox>& loaded,
                   std::vector<PendingSend>* pending, Failure* failure) {
  for (const Send& send : options.sends) {
    const int64_t sample = first_sample_at(send.time, options.sample_rate);
    const int64_t vector = (sample + options.vector_size - 1) / options.vector_size;
    if (send.kind == Send::Kind::dsp) {
      pending->push_back({&send, nullptr, 0, vector});
      continue;
    }
    const LoadedBox* box;
    const char* option = send.kind == Send::Kind::message   ? "--send"
                         : send.kind == Send::Kind::disable ? "--disable"
                                                            : "--enable";
    if (!find_target(loaded, option, send.target, &box, failure)) return false;
    if (send.kind != Send::Kind::message) {
      if (!box->instance->is_signal_object()) {
        *failure = usage_failure(std::string(option) + " " + send.time.text + " " +
                                 send.target.text + ": " + describe_box(*box->box) +
                                 " is not a signal object, which alone can be disabled");
        return false;
      }
      pending->push_back({&send, box->instance, 0, vector});
      continue;
    }
    const int inlet = send.target.number.value_or(0);
    if (inlet < 0 || inlet >= box->instance->inlet_count()) {
      *failure = usage_failure("--send " + send.time.text + " " + send.target.text + ": " +
                               describe_box(*box->box) + " has no inlet " +
                               send.target.text.substr(send.target.box.size() + 1));
      return false;
    }
    pending->push_back({&send, box->instance, inlet, vector});
  }
  // Sends due before the same vector keep their command-line order (their order in options).
  std::sort(pending->begin(), pending->end(), [](const PendingSend& a, const PendingSend& b) {
    return a.vector != b.vector ? a.vector < b.vector : a.send < b.send;
  });
  return true;
}

// The option as written, for warnings.
std::string send_text(const Send& send) {
  switch (send.kind) {
    case Send::Kind::dsp:
      return "--dsp " + send.time.text + " " + send.message;
    case Send::Kind::disable:
      return "--disable " + send.time.text + " " + send.target.text;
    case Send::Kind::enable:
      return "--enable " + send.time.text + " " + send.target.text;
    case Send::Kind::message:
      break;
  }
  return "--send " + send.time.text + " " + send.target.text + " \"" + send.message + "\"";
}

// A message written as in a message box: commas separate messages, sent one after the other.
// The other kinds switch the chain or a box.
void deliver(const PendingSend& send, Graph& graph) {
  switch (send.send->kind) {
    case Send::Kind::dsp:
      graph.set_dsp(send.send->message == "1");
      return;
    case Send::Kind::disable:
    case Send::Kind::enable:
      send.instance->set_disabled(send.send->kind == Send::Kind::disable);
      return;
    case Send::Kind::message:
      break;
  }
  const std::vector<t_atom> atoms = parse_atoms(send.send->message);
  t_symbol* const comma = gensym(",");
  t_symbol* const dblclick = gensym("dblclick");
  auto is = [](const t_atom& a, t_symbol* s) { return a.a_type == A_SYM && a.a_w.w_sym == s; };
  auto start = atoms.begin();
  while (true) {
    const auto end =
        std::find_if(start, atoms.end(), [&](const t_atom& a) { return is(a, comma); });
    // "dblclick" is no message a box can be sent: it stands for a double-click on the box.
    if (end - start == 1 && is(*start, dblclick))
      send.instance->double_click();
    else if (end != start)
      send.instance->send_atoms(send.inlet, std::vector<t_atom>(start, end));
    if (end == atoms.end()) return;
    start = end + 1;  // past the comma
  }
}

// The progress line: shown on a terminal once a render has taken a while, renewed a few times
// a second.
class Progress {
 public:
  Progress(Terminal& terminal, int64_t total_frames, double sample_rate)
      : terminal_(terminal), total_(total_frames), sample_rate_(sample_rate) {}

  void update(int64_t vector, int64_t done) {
    if (!terminal_.is_terminal() || (vector & 63) != 0) return;
    const auto now = Clock::now();
    if (std::chrono::duration<double>(now - start_).count() < progress_after_seconds ||
        std::chrono::duration<double>(now - last_).count() < progress_every_seconds)
      return;
    last_ = now;
    char text[160];
    std::snprintf(text, sizeof text, "dphost: rendering: %s of %s (%.0f%%)",
                  seconds_text(static_cast<double>(done) / sample_rate_).c_str(),
                  seconds_text(static_cast<double>(total_) / sample_rate_).c_str(),
                  100.0 * static_cast<double>(done) / static_cast<double>(total_));
    terminal_.show_progress(text);
  }

 private:
  Terminal& terminal_;
  const int64_t total_;
  const double sample_rate_;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point last_ = start_;
};

// One vector's frames of every dac~ channel, interleaved; channels no dac~ feeds are silent.
void mix_dac_channels(const std::vector<DacInput>& inputs, int channels, int frames,
                      std::vector<float>* interleaved) {
  std::fill(interleaved->begin(), interleaved->end(), 0.0f);
  for (const DacInput& input : inputs) {
    if (!input.samples) continue;
    float* channel = interleaved->data() + (input.channel - 1);
    for (int i = 0; i < frames; ++i) channel[static_cast<size_t>(i) * channels] += input.samples[i];
  }
}

}  // namespace

bool render_patch(const RenderOptions& options, Terminal& terminal, Failure* failure) {
  Patch patch;
  if (!read_patch(options.patch, &patch, failure)) return false;
  if (options.no_patch_writes) refuse_patch_writes("dphost render --no-patch-writes");
  Graph graph(options.sample_rate, options.vector_size);
  std::vector<LoadedBox> loaded;
  if (!load_patch(patch, graph, terminal, &loaded, failure)) return false;

  std::vector<Column> columns;
  if (!resolve_records(options, loaded, &columns, failure)) return false;
  std::vector<PendingSend> sends;
  if (!resolve_sends(options, loaded, &sends, failure)) return false;

  std::vector<DacInput> dac_inputs;
  int channels = 0;
  for (const LoadedBox& box : loaded) {
    if (!box.instance) continue;
    const std::vector<int> numbers = dac_channels(*box.instance);
    for (size_t k = 0; k < numbers.size(); ++k) {
      dac_inputs.push_back({box.instance, static_cast<int>(k), numbers[k]});
      channels = std::max(channels, numbers[k]);
    }
  }

  // A signal loop is found before any file is opened (and truncated). The chain is built again
  // after loadbang, so that the dsp methods see what loadbang set; what they print the first
  // time is kept back, as they print it again.
  terminal.begin_capture();
  const bool built = graph.build_chain();
  const std::vector<std::string> build_lines = terminal.end_capture();
  if (!built) {
    std::string why = build_lines.empty() ? std::string("no reason given") : build_lines.back();
    // The boxes of the loop by the names the command line uses for them.
    std::string boxes;
    for (const LoadedBox& box : loaded)
      if (std::find(graph.signal_loop().begin(), graph.signal_loop().end(), box.instance) !=
          graph.signal_loop().end())
        boxes += (boxes.empty() ? "" : ", ") + box.box->path +
                 (box.box->varname.empty() ? box.box->id : box.box->varname) + " (" +
                 box.instance->class_name() + ")";
    if (!boxes.empty()) why = "a signal loop through " + boxes + "; no signal runs";
    *failure = unusable(patch.file + ": the signal chain cannot be built: " + why);
    return false;
  }

  for (const BufferFile& b : options.saves) {
    if (!find_host_buffer(b.buffer)) {
      *failure = unusable(b.text + ": the patch has no buffer~ " + b.buffer);
      return false;
    }
  }

  const int64_t total_frames = first_sample_at(options.duration, options.sample_rate);
  const int vector_size = options.vector_size;

  if (options.out && dac_inputs.empty()) {
    *failure = unusable(patch.file + ": the patch has no dac~ box, so --out " + *options.out +
                        " would have nothing to write");
    return false;
  }

  // The outputs are begun before anything runs, so that one that cannot be written is found
  // first; each is a temporary file beside its target, which it replaces only when the render
  // has succeeded, so that no failure (a --load file that cannot be read, a full disk) empties
  // the target, and a --load of the file that --out names reads it as it was.
  CsvWriter csv;
  if (options.csv) {
    std::vector<std::string> names;
    for (const Column& c : columns) names.push_back(c.name);
    if (!csv.open(*options.csv, names, failure)) return false;
  }
  std::unique_ptr<SignalPlot> plot;
  if (options.plot) {
    std::vector<PlotColumn> plotted;
    for (const Column& c : columns)
      plotted.push_back(plot_column(c.name.substr(0, c.name.rfind(':')), *c.instance, c.outlet));
    plot = std::make_unique<SignalPlot>(std::move(plotted), total_frames, options.sample_rate,
                                        options.join);
    std::string why;
    if (!plot->can_draw(*options.plot, &why)) {
      *failure = usage_failure("--plot " + *options.plot + ": " + why);
      return false;
    }
  }
  SoundFile sound;
  if (options.out) {
    if (!sound.open(*options.out, channels, options.sample_rate, total_frames, failure))
      return false;
  }
  // The plot and the --save files are written after the last vector, into files begun now, so
  // that a folder that is missing or cannot be written fails before the render.
  dp::files::ReplacingFile plot_output;
  if (options.plot) {
    std::string why;
    if (!plot_output.open(*options.plot, &why)) {
      *failure = unusable("--plot " + *options.plot + ": cannot write the plot: " + why);
      return false;
    }
  }
  // A --save file's temporary name keeps its extension, which gives the format it is written in.
  std::vector<std::unique_ptr<dp::files::ReplacingFile>> save_outputs;
  for (const BufferFile& b : options.saves) {
    save_outputs.push_back(std::make_unique<dp::files::ReplacingFile>());
    std::string why;
    if (!save_outputs.back()->open(b.file, &why, true)) {
      *failure = unusable(b.text + ": " + b.file + ": cannot be written: " + why);
      return false;
    }
  }

  for (const PendingSend& send : sends) {
    if (send.vector * vector_size >= total_frames)
      terminal.print_line("dphost: warning: " + send_text(*send.send) +
                          " is due after the end of the render; it is not sent");
  }

  // The patch has loaded: loadbang boxes fire, then the signal chain is built for the run.
  t_symbol* loadbang = gensym("loadbang");
  for (const LoadedBox& box : loaded)
    if (box.instance && zgetfn(box.instance->record, loadbang))
      box.instance->send(0, loadbang, {});
  // Files named on the command line replace what the patch loaded itself.
  for (const BufferFile& b : options.loads) {
    std::string why;
    if (!load_buffer_file(b.buffer, b.file, &why)) {
      *failure = unusable(b.text + ": " + why);
      return false;
    }
  }
  // A --save the buffer already outgrows is refused before the first vector; it is checked
  // again when written, as the render may resize the buffer.
  for (const BufferFile& b : options.saves) {
    std::string why;
    if (!buffer_fits_file(b.buffer, b.file, &why)) {
      *failure = unusable(b.text + ": " + why);
      return false;
    }
  }
  graph.mark_chain_dirty();
  graph.build_chain();
  graph.set_profiling(options.profile);

  // The vectors are looked up again only after the chain has been rebuilt (--dsp); while the
  // chain is off, every recorded outlet and dac~ channel is silent.
  std::vector<const float*> column_vectors(columns.size());
  const std::vector<float> silence(static_cast<size_t>(vector_size), 0.0f);
  uint64_t vectors_of_build = ~uint64_t{0};
  bool vectors_silent = false;
  auto look_up_vectors = [&]() {
    const bool silent = !graph.dsp_on();
    if (graph.chain_builds() == vectors_of_build && silent == vectors_silent) return;
    vectors_of_build = graph.chain_builds();
    vectors_silent = silent;
    for (size_t k = 0; k < columns.size(); ++k) {
      const float* v = columns[k].instance->outlet_vector(columns[k].outlet);
      column_vectors[k] = silent || !v ? silence.data() : v;
    }
    for (DacInput& input : dac_inputs)
      input.samples = silent ? nullptr : dac_samples(*input.instance, input.inlet);
  };
  std::vector<float> interleaved(static_cast<size_t>(vector_size) * channels);
  Progress progress(terminal, total_frames, options.sample_rate);
  size_t next_send = 0;
  int64_t done = 0;
  // One vector's frames to the outputs (on the chain thread with --threaded-messages).
  auto write_frames = [&] {
    look_up_vectors();
    const int frames = static_cast<int>(std::min<int64_t>(vector_size, total_frames - done));
    if (options.csv) csv.write(column_vectors, frames);
    if (plot) plot->add(column_vectors, frames);
    if (options.out) {
      mix_dac_channels(dac_inputs, channels, frames, &interleaved);
      sound.write(interleaved.data(), frames);
    }
    done += frames;
    if (options.after_vector) options.after_vector((done + vector_size - 1) / vector_size);
  };
  // The host keeps every console line and outlet message for tests; a long render must not.
  auto forget_messages = [&] {
    clear_console();
    graph.outlet_messages().clear();
    graph.clock_requests().clear();
  };
  const auto start = Clock::now();
  if (!options.threaded_messages) {
    for (int64_t vector = 0; done < total_frames; ++vector) {
      while (next_send < sends.size() && sends[next_send].vector <= vector)
        deliver(sends[next_send++], graph);
      graph.run(1);
      write_frames();
      forget_messages();
      progress.update(vector, done);
      if (csv.failed() || sound.failed()) break;  // reported when the files are finished
    }
  } else {
    // The chain runs on a thread of its own and writes the frames; this thread runs the clocks
    // and delivers the sends, at the boundaries where they are due while the chain waits there,
    // so that the render is the one without the option.
    const int64_t vectors = (total_frames + vector_size - 1) / vector_size;
    graph.set_vector_hook([&] {
      write_frames();
      if (csv.failed() || sound.failed()) graph.stop_after_this_vector();
    });
    graph.run_concurrently_in_step(vectors, [&](int64_t boundary) {
      while (next_send < sends.size() && sends[next_send].vector <= boundary)
        deliver(sends[next_send++], graph);
      forget_messages();
      progress.update(boundary & ~int64_t{63}, std::min(boundary * vector_size, total_frames));
      return next_send < sends.size() ? sends[next_send].vector : INT64_MAX;
    });
    graph.set_vector_hook(nullptr);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  terminal.clear_progress();

  // Every output is completed in its temporary file first, and only when all are complete is
  // any put in place: a failure leaves every target as it was.
  if (!csv.finish(failure)) return false;
  if (!sound.finish(failure)) return false;
  if (plot && !plot->write(plot_output, *options.plot, failure)) return false;
  for (size_t k = 0; k < options.saves.size(); ++k) {
    const BufferFile& b = options.saves[k];
    std::string why;
    if (!save_buffer_file(b.buffer, save_outputs[k]->path(), &why)) {
      // The line names the file as the user gave it, not its temporary name.
      const std::string& written = save_outputs[k]->path();
      for (size_t at = why.find(written); at != std::string::npos; at = why.find(written))
        why.replace(at, written.size(), b.file);
      *failure = unusable(b.text + ": " + why);
      return false;
    }
  }
  if (!csv.commit(failure) || !sound.commit(failure)) return false;
  if (plot) {
    std::string why;
    if (!plot_output.commit(&why)) {
      *failure = unusable("--plot " + *options.plot + ": cannot write the plot: " + why);
      return false;
    }
  }
  for (size_t k = 0; k < options.saves.size(); ++k) {
    std::string why;
    if (!save_outputs[k]->commit(&why)) {
      *failure = unusable(options.saves[k].text + ": " + options.saves[k].file +
                          ": cannot be written: " + why);
      return false;
    }
  }

  if (options.profile) {
    const double audio = static_cast<double>(total_frames) / options.sample_rate;
    const double inside = graph.perform_seconds();
    char text[256];
    std::snprintf(text, sizeof text,
                  "dphost: rendered %s of audio in %s of wall time: %.1f times real time; "
                  "%.1f%% of the time in object perform routines, %.1f%% outside them",
                  seconds_text(audio).c_str(), seconds_text(wall).c_str(),
                  wall > 0 ? audio / wall : 0.0, wall > 0 ? 100.0 * inside / wall : 0.0,
                  wall > 0 ? 100.0 * (1.0 - inside / wall) : 0.0);
    terminal.print_line(text);
  }
  return true;
}

}  // namespace standin::cli
