// The named sample buffer class, as every binding that has one registers it (the stand-in host's
// buffer~, Pd's dp.buffer~): its state, creation arguments `NAME [FILE] [DURATION_MS]
// [CHANNELS]`, the handlers read, write, size, sizeinsamps, clear and sr, the summary line, and
// the contents protocol the buffer objects rely on. The binding says where the buffer view
// lives, how a name is bound and found, where files are looked for, and how lines are printed.
//
// Every change of the contents keeps readers out while it is made: the valid flag is cleared,
// the in-use count waited down to zero (when readers can run beside the message side), the
// change made, the stamp renewed and the flag set again, so that a perform routine never reads
// memory being freed or changed. A reader that finds the flag clear plays silence for that
// vector. With no reader running beside, a raised in-use count cannot fall: a change that frees
// memory (read, size, sizeinsamps) is then refused with a console line rather than waited for;
// clear and sr, which free nothing, go ahead.
//
// Writing goes to a temporary file beside the target, which replaces it only once complete
// (a failed write leaves the old file as it was); WAV begins as RF64 and becomes plain WAV when
// it fits; a length the format cannot hold is refused before anything is written; the line
// names the real cause.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "buffer.h"
#include "host.h"

namespace dp::core::buffers {

struct BufferState {
  void* record = nullptr;    // the binding's record of the buffer object
  t_buffer* view = nullptr;  // what the readers cast the bound object to
  t_symbol* name = nullptr;
  bool bound = false;        // whether the name finds this buffer
  double sample_rate = 0;    // the buffer's own rate, in hertz
  int64_t dblclicks = 0;
  // Set by dp.poke~'s perform routine, read on the message side.
  std::atomic<int64_t> dirties = 0;
  std::atomic<bool> dirty = false;  // written by a signal object since last read or written
};

// Registers the class (setup and its handlers); the binding's main then adds its own.
void register_buffer_class();

// What the handlers do, for the binding's own entries (dphost's --load and --save, Pd's view
// methods). The reads and writes say why they failed in *why, one line naming `file`.
bool read_file(BufferState& state, const std::string& file, std::string* why);
bool write_file(BufferState& state, const std::string& file, std::string* why);
// Whether write_file could write the buffer as it is now to that file's format.
bool fits_file(const BufferState& state, const std::string& file, std::string* why);
// Resizes to `frames` (negative: more than a buffer holds), keeping the frames both sizes have
// and zeroing the rest; false, with a console line naming `what`, when it cannot.
bool resize(BufferState& state, int64_t frames, const char* what);
// Called by dp.poke~ from its perform routine: no allocation, no lock, no console.
void mark_dirty(BufferState& state);
// "NAME: 441 frames, 2 channels, 44100 Hz, 10.00 ms[, changed by a signal object]", printed.
void print_summary(BufferState& state);
// The in-use count is raised: a reader holds the contents now.
bool in_use(const BufferState& state);
// Around a change made by the binding itself (Pd's fromarray): readers kept out, a new stamp.
void begin_change(BufferState& state);
void end_change(BufferState& state);

}  // namespace dp::core::buffers

// ---- what the binding supplies ------------------------------------------------------------------

namespace dp::core::buffer_binding {

// The class name, first word of every console line: "buffer~", "dp.buffer~".
extern const char* const class_name;
// The size of the binding's record (the class's record size).
int32_t record_size();
// In the new method: the record's state, constructed, with its view set up (zeroed, in-use
// count 0) where the binding keeps it.
buffers::BufferState* open(void* record);
buffers::BufferState* state_of(void* record);
// In the free method, once the samples are freed: what open made is given back.
void close(void* record);
// Makes the name find the view; false when the name is taken. unbind undoes it.
bool bind(buffers::BufferState& state);
void unbind(buffers::BufferState& state);
// Whether a perform routine may hold the in-use count now, on another thread (a chain thread).
bool readers_beside();
// Returns once every reader that may have found the buffer by its name has finished a vector.
void wait_for_readers();
// The path of a file to read: true with *path, or false with the reason in *why.
bool find_for_reading(void* record, const std::string& file, std::string* path, std::string* why);
// Why the host refuses every write a patch asks for (a `write` message), or null when it allows
// them.
const char* write_refused();
// The path a file named in a message is written to.
std::string path_for_writing(void* record, const std::string& file);
// A console line that is not an error (the summary).
void print(const std::string& line);

}  // namespace dp::core::buffer_binding
