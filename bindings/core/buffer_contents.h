// What both hosts' buffer classes (the stand-in host's buffer~, Pd's dp.buffer~) do to a
// buffer's contents: sample memory of an exact size, resizing, durations in frames, and sound
// files read into new memory or written from a buffer (libsndfile). The classes keep their
// records, names, console lines and file lookup; these report failures as a reason to print.
#pragma once

#include <cstdint>
#include <string>

#include "buffer.h"

namespace dp::buffers {

// The objects index elements with 32-bit frame numbers and element offsets; keeping every
// buffer below 2^31 samples in all keeps any frame × channel count + channel inside int32.
inline constexpr int64_t kMaxSamples = INT32_MAX;

// New sample memory of exactly frames × channels floats, zeroed; null (and a reason) when the
// size is out of range or the memory cannot be had.
float* allocate_samples(int64_t frames, int64_t channels, std::string* why);

// Swaps in new contents with a new stamp; the old memory is freed. The caller has checked the
// in-use count.
void replace_contents(t_buffer& b, float* samples, int32_t frames, int32_t channels);
// A new stamp for contents changed in place.
uint32_t new_stamp();

// Frames for a duration at a rate, rounded to the nearest frame; negative or NaN durations
// give 0. Returns -1 beyond the largest buffer.
int64_t frames_for_ms(double ms, double rate);

// Resizes to `frames`, keeping the frames that both sizes have and zeroing the rest; false
// (and a reason) when the size cannot be had. The caller has checked the in-use count.
bool resize_contents(t_buffer& b, int64_t frames, std::string* why);

// False, with "FILE: cannot be read: not a regular file ..." in *why, for what exists and is
// not a regular file: opening a FIFO waits for a writer for ever, and a device never ends.
bool is_regular_file_or_missing(const char* path, const std::string& file, std::string* why);

// Reads the whole sound file at `path` into new contents of b (refusing what is not a regular
// file); returns its rate, or 0 (and a
// reason, naming `file` as the user gave it) when it cannot be read. The caller has checked
// the in-use count.
int read_sound_file(t_buffer& b, const char* path, const std::string& file, std::string* why);

// The sound file format for a file name's extension; float32 WAV for anything not listed.
int sound_file_format(const char* path);

// Writes b at `rate` to `path`, in the format its extension names (float32 WAV for any other).
bool write_sound_file(const t_buffer& b, double rate, const char* path, const std::string& file,
                      std::string* why);

}  // namespace dp::buffers
