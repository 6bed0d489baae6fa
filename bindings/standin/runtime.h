// The stand-in host as seen by its own programs (the test harness and dphost): plug-in search,
// the console, host memory, atoms, and graphs of object instances with their signal chain.
//
// Everything here runs on one thread, except Graph::run_concurrently, which runs the chain on
// a thread of its own while the caller's thread is the message side. Object code never sees
// these types; it calls the host operations of framework/host.h, which this library implements.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host.h"
#include "calls.h"
#include "object.h"

// An outlet of an instance: its kind and its message connections.
namespace standin {
class Instance;
class Graph;
}  // namespace standin
struct t_outlet {
  standin::Instance* owner = nullptr;
  bool signal = false;
  std::vector<std::pair<standin::Instance*, int>> connections;  // message connections
};

namespace standin {

// ---- plug-ins -----------------------------------------------------------------------------------

// The file extension of the stand-in host's plug-ins: "dp.plus~" loads from "dp.plus~.mxl".
inline constexpr const char* plugin_extension = ".mxl";

// Folders searched, in order, for "<object name><extension>".
void add_search_path(const std::string& folder);
const std::vector<std::string>& search_paths();
// The folder of the patch being run (set by the program that loads it; empty for none), and
// the path a relative file name a box or message gives is read from: beside the patch, then in
// the search folders; with no patch, the current folder first. A name found nowhere comes back
// as it is.
void set_patch_folder(const std::string& folder);
const std::string& patch_folder();
std::string find_file(const std::string& file);
// The class for an object name: a host class, an already loaded plug-in, or a plug-in loaded
// now. On failure returns null and says why in *why (one line naming the file).
t_class* find_class(const std::string& name, std::string* why);
// Names of the plug-ins found on the search path, sorted.
std::vector<std::string> list_plugins();

// Host classes (sig~, dac~, buffer~, ...) register like plug-ins: the function runs once, on the
// first use of the name, and makes the setup/addmess calls that a plug-in's main would make.
void register_host_class(const std::string& name, std::function<void()> main);
// Names of the host classes, sorted.
std::vector<std::string> host_class_names();

// Message output for host classes (plug-ins only send bang, through outlet_bang).
void outlet_anything(t_outlet* outlet, t_symbol* selector, long count, const t_atom* atoms);
void outlet_float(t_outlet* outlet, double value);
void outlet_int(t_outlet* outlet, int32_t value);
// The instance that a record belongs to (null for a record the host does not know).
Instance* instance_of(const t_object* record);

// ---- console ------------------------------------------------------------------------------------

// Every console line is kept (for tests) and handed to the sink, if one is set.
void set_console_sink(std::function<void(const std::string&)> sink);
const std::vector<std::string>& console_lines();
void clear_console();
// Prints a line on the console as the host itself.
void console_print(const std::string& line);

// ---- files a patch writes -----------------------------------------------------------------------

// A patch may ask the host to write files (buffer~'s write message). With a reason given, every
// such write is refused with a console line ending in that reason (for rendering patches one
// did not write); an empty reason allows them again (the default). What the program itself
// writes (dphost's outputs and --save) is not a patch's write.
void refuse_patch_writes(std::string reason);
// The reason patch writes are refused, or null when they are allowed.
const char* patch_writes_refused();

// ---- host memory --------------------------------------------------------------------------------

struct MemoryBalance {
  int64_t bytes = 0;  // taken with t_getbytes and not yet given back
  int64_t blocks = 0;
  int64_t records = 0;  // object records alive (newobject, not yet released)
  int64_t clocks = 0;   // clocks alive
  bool operator==(const MemoryBalance&) const = default;
};
MemoryBalance memory_balance();

// ---- atoms --------------------------------------------------------------------------------------

// Words of box or message text become atoms as the host reads them: a word that reads wholly as
// a number becomes an int (integer form within the int32 range) or a float (any other number,
// exponent forms included, rounded to float32); every other word becomes a symbol. A comma or
// semicolon, attached or not, is a word of its own. A double-quoted stretch ("two words") is
// part of one symbol, spaces, commas and semicolons included, and a backslash makes the next
// character plain (\, \; \$ \" \\): a word with a quoted or escaped part is always a symbol.
// Such a word that would otherwise be a separator or $1 to $9 keeps its backslash ("\,"), so
// that a message box can tell it from one; the message box sends it without.
std::vector<t_atom> parse_atoms(std::string_view text);
using dp::handlers::atom_text;  // host_common/: shared with the Pd binding
using dp::handlers::atoms_text;
t_atom make_int(int32_t v);
t_atom make_float(float v);
t_atom make_symbol(const char* text);
// An int or a float (its value as a double: atom_getfloatarg).
using dp::handlers::is_number;

// ---- graphs -------------------------------------------------------------------------------------

// The most signal inlets an object can have. An object that asks z_dsp_setup for more (or for
// a negative number) is not created, with one console line.
inline constexpr int max_signal_inlets = dp::core::kMaxSignalInlets;

// One object instance in a graph: a plug-in object or one of the host's own classes. Its class,
// record and inlets are the core's (dp::core::Object); the rest is where it lives in the graph.
class Instance : public dp::core::Object {
 public:
  Graph& graph() const { return *graph_; }

  int outlet_count() const { return static_cast<int>(outlets_.size()); }
  int signal_inlet_count() const { return signal_inlets; }
  bool outlet_is_signal(int outlet) const;

  // Delivers a message at an inlet, as a connection or a message box would.
  void send(int inlet, t_symbol* selector, const std::vector<t_atom>& atoms);
  void send_bang(int inlet);
  void send_int(int inlet, int32_t value);
  void send_float(int inlet, double value);
  // A message written as in a message box: "bang", "3.5", "set tbl 0 100", "list 1 2".
  void send_text(int inlet, std::string_view text);
  // The same message as atoms: a word first is the selector, one number is int or float,
  // several are a list, none is bang.
  void send_atoms(int inlet, std::vector<t_atom> atoms);

  // The help text of an inlet (which = ASSIST_INLET) or outlet; nullopt when the object
  // writes none.
  std::optional<std::string> assist(int which, int index);
  // Double-click on the box: calls the object's "dblclick" method, if it has one.
  bool double_click();

  // Whether the object is a signal object (the only kind that can be disabled).
  bool is_signal_object() const;
  void set_disabled(bool disabled);
  // The outlet's samples of the last vector run.
  const float* outlet_vector(int outlet) const;

  // How console lines printed while this box's code runs name it ("obj-3", "obj-7/obj-1"), set
  // by the program that made the box from a patch; empty names nothing.
  std::string box_label;

  // For the host: ---------------------------------------------------------------------------
  Instance(Graph& graph, t_class* cls);
  ~Instance();
  Graph* graph_;
  std::vector<std::unique_ptr<t_outlet>> outlets_;  // left to right
  std::vector<float*> outlet_vectors_;              // signal outlets by outlet number, once built
  // Connections to and from this instance, in the order they were made, so that removing it
  // and building the chain visit only its own connections.
  struct SignalLink {
    Instance* other;
    int outlet;
    int inlet;
  };
  std::vector<SignalLink> signal_from_;  // into this instance: other is the source
  std::vector<SignalLink> signal_to_;    // out of this instance: other is the destination
  std::vector<std::pair<Instance*, int>> message_from_;  // (source, its outlet), one per link
  std::vector<std::pair<int, float*>> feeds_;            // (inlet, vector) from Graph::feed
};

struct ClockRequest {
  const void* owner;
  double delay_ms;
  double time_ms;  // logical time of the request
};

struct OutletMessage {
  const Instance* from;
  int outlet;
  std::string text;  // selector and atoms, as in a message box
  double time_ms;
};

class Graph {
 public:
  explicit Graph(double sample_rate = 44100.0, int vector_size = 64);
  ~Graph();
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  // Creates an object from box text ("dp.plus~ 3.5"). On failure prints the reason on the
  // console, creates nothing and returns null.
  Instance* create(std::string_view box_text);
  Instance* create(const std::string& class_name, const std::vector<t_atom>& arguments);
  // Frees an instance (its free method runs) and removes its connections: the work is the
  // number of its connections and of the connections of the boxes it is connected to.
  void remove(Instance* instance);
  // Frees every instance, last created first, as the destructor does: the work is the number of
  // instances and connections.
  void clear();

  // Signal outlets connect to signal inlets; message outlets to any inlet. On failure returns
  // false and says why in *why.
  bool connect(Instance* from, int outlet, Instance* to, int inlet, std::string* why = nullptr);
  // A signal connection that may repeat one already made: the inlet then adds the outlet in
  // once more (a send~ bus that one outlet reaches through several send~ boxes of a name).
  bool connect_signal_adding(Instance* from, int outlet, Instance* to, int inlet,
                             std::string* why = nullptr);
  bool disconnect(Instance* from, int outlet, Instance* to, int inlet);

  // A vector the harness fills before each run; it is added into that signal inlet and makes
  // the inlet count as connected.
  float* feed(Instance* to, int inlet);

  void set_sample_rate(double sample_rate);
  void set_vector_size(int vector_size);  // 1 to 4096
  double sample_rate() const { return sample_rate_; }
  int vector_size() const { return vector_size_; }
  // Hand each object the same vector for signal inlet j and signal outlet j, as a real host
  // may.
  void set_in_place(bool in_place);
  // Fill every output vector with this value before its object runs, so that the samples an
  // object did not write show.
  void set_output_marker(std::optional<float> marker);

  // Builds the signal chain: every signal object's dsp method is called, in an order in which
  // each object comes after the objects feeding it. Runs by itself before the first vector
  // after any change. False (and a console line) for a signal loop.
  bool build_chain();
  // The objects on the signal loops the last build refused, in creation order (empty when it
  // built).
  const std::vector<const Instance*>& signal_loop() const { return signal_loop_; }
  void mark_chain_dirty() { chain_dirty_ = true; }
  // Switches the signal chain off or on, as the host's audio switch does. While it is off no
  // perform routine runs, but time passes and clocks run; switching it on rebuilds the chain
  // (every dsp method runs again).
  void set_dsp(bool on);
  bool dsp_on() const { return dsp_on_; }
  // Counts the chain builds, so that a program holding outlet vectors knows to look them up
  // again.
  uint64_t chain_builds() const { return chain_builds_; }
  // Runs vectors; due clocks run between vectors, in logical time.
  void run(int vectors = 1);
  // Runs vectors on a chain thread of its own while the calling thread is the message thread,
  // as in a host whose messages and clocks run beside the audio: the calling thread calls
  // `message_step` with the number of vectors done so far, then runs the clocks due, over and
  // over until the chain thread has run every vector (and once more after it). The vector hook
  // runs on the chain thread. On the message side, only messages, clocks, set_dsp and the
  // removal of boxes that are not signal objects (a buffer~) may be done meanwhile; clock
  // requests are not recorded.
  void run_concurrently(int64_t vectors, const std::function<void(int64_t)>& message_step);
  // The same, reproducibly: the message side runs the clocks due and then `message_step(v)`
  // at each vector boundary v (from 0 to `vectors`) at which anything may be due, while the
  // chain waits there, so that every clock and message lands at the vector it lands at with
  // `run`; between those boundaries the chain runs on by itself. `message_step` returns the
  // next boundary at which it has a message to send (any number past `vectors` for none).
  void run_concurrently_in_step(int64_t vectors,
                                const std::function<int64_t(int64_t)>& message_step);
  // Ends run_concurrently_in_step after the vector running now (from the vector hook, when an
  // output has failed).
  void stop_after_this_vector() { stop_requested_ = true; }

  // Called after every vector (to record outlets or dac~ channels).
  void set_vector_hook(std::function<void()> hook) { vector_hook_ = std::move(hook); }

  double now_ms() const;
  int64_t samples_run() const { return samples_run_; }
  // Runs the clocks due now (between vectors).
  void run_due_clocks();

  const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }
  std::vector<OutletMessage>& outlet_messages() { return outlet_messages_; }
  std::vector<ClockRequest>& clock_requests() { return clock_requests_; }
  // The chain's entries: which instance added which routine (for checks and profiling).
  struct ChainEntry {
    t_perfroutine routine;
    size_t position;
    int32_t count;
    Instance* owner;  // null for the host's own steps
  };
  const std::vector<ChainEntry>& chain() const { return chain_entries_; }
  // Connections, records and clocks visited by connect, remove, build_chain and teardown since
  // the graph was made: the measure of their cost that the tests check grows linearly.
  int64_t bookkeeping_steps() const { return bookkeeping_steps_; }
  // Number of perform routines whose returned position was not the one after their arguments.
  int bad_returns() const { return bad_returns_; }
  // Time spent in object perform routines, when profiling is on (dphost --profile).
  void set_profiling(bool on) { profiling_ = on; }
  double perform_seconds() const { return perform_seconds_; }

  // For the host: ---------------------------------------------------------------------------
  void add_chain_entry(t_perfroutine routine, int32_t count, const t_int* arguments);
  void record_outlet_message(const Instance* from, int outlet, t_symbol* s, long argc,
                             const t_atom* argv);
  struct Clock;
  struct DueEntry;
  class ChainSetClocks;
  Clock* new_clock(void* owner, method routine);
  void free_clock(Clock* clock);
  void delay_clock(Clock* clock, double ms);

 private:
  bool contains(const Instance* instance) const;
  void release_chain();
  void cancel_clocks_of(const Instance* instance, const void* record);
  void run_vector();
  // The first vector boundary after `after`, and at most `last`, whose time is `ms` or later.
  int64_t first_vector_at(double ms, int64_t after, int64_t last) const;
  double sample_rate_;
  int vector_size_;
  bool in_place_ = false;
  std::optional<float> marker_;
  std::atomic<bool> chain_dirty_ = true;
  std::atomic<bool> dsp_on_ = true;
  std::atomic<bool> concurrent_ = false;
  std::atomic<bool> stop_requested_ = false;
  std::vector<const Instance*> signal_loop_;
  uint64_t chain_builds_ = 0;
  bool chain_ok_ = false;
  std::vector<std::unique_ptr<Instance>> instances_;
  std::unordered_set<const Instance*> members_;
  // Every connection (signal or message), so that a duplicate is found in one step however
  // wide the fan of an outlet.
  struct Link {
    const Instance* from;
    int outlet;
    const Instance* to;
    int inlet;
    bool operator==(const Link&) const = default;
  };
  struct LinkHash {
    size_t operator()(const Link& l) const {
      const size_t a = std::hash<const void*>()(l.from) ^ (static_cast<size_t>(l.outlet) << 1);
      const size_t b = std::hash<const void*>()(l.to) ^ (static_cast<size_t>(l.inlet) << 1);
      return a * 0x9E3779B97F4A7C15ull ^ b;
    }
  };
  std::unordered_set<Link, LinkHash> links_;
  std::vector<std::unique_ptr<std::vector<float>>> feed_vectors_;
  int64_t bookkeeping_steps_ = 0;
  std::vector<std::vector<float>> buffers_;         // every vector the chain uses
  std::vector<std::vector<t_signal>> descriptors_;  // what each dsp method was handed
  bool building_ = false;

 public:
  bool building() const { return building_; }

 private:
  std::vector<t_int> chain_words_;
  std::vector<ChainEntry> chain_entries_;
  std::vector<OutletMessage> outlet_messages_;
  std::vector<ClockRequest> clock_requests_;
  std::vector<std::unique_ptr<Clock>> clocks_;  // Clock::slot is the position here
  std::unordered_multimap<const void*, Clock*> clocks_by_owner_;
  // The clocks' settings by due time, then sequence (a heap whose first entry is the earliest);
  // stale entries are dropped when they come first, or all at once when they outnumber the rest.
  std::vector<DueEntry> due_;
  std::unique_ptr<ChainSetClocks> chain_set_clocks_;
  void take_chain_set_clocks();
  void add_due(Clock* clock);
  void drop_stale_due();
  std::optional<double> earliest_due_ms();
  std::atomic<int64_t> samples_run_ = 0;
  int bad_returns_ = 0;
  bool profiling_ = false;
  double perform_seconds_ = 0;
  std::function<void()> vector_hook_;
};

// The graph whose objects are being created, messaged, built or run: the host operations that
// need one (sys_getsr, dsp_add, clock_new) use it.
Graph* current_graph();

// Whether a chain thread (Graph::run_concurrently) is running anywhere in the process.
bool chain_thread_running();
// On the message side: returns once the running chain thread has begun a vector after this
// call (at once when none runs), so that no perform routine still holds anything it looked up
// before the call. One chain thread at a time is supported.
void wait_for_next_vector();

}  // namespace standin
