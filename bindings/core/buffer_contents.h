// A buffer's contents, for the buffer class (buffer_class.h) and dphost: sample memory of an
// exact size, stamps, durations in frames, and the sound file format a file name asks for.
#pragma once

#include <cstdint>
#include <string>

namespace dp::buffers {

// The objects index elements with 32-bit frame numbers and element offsets; keeping every
// buffer below 2^31 samples in all keeps any frame × channel count + channel inside int32.
inline constexpr int64_t kMaxSamples = INT32_MAX;

// New sample memory of exactly frames × channels floats, zeroed; null (and a reason) when the
// size is out of range or the memory cannot be had.
float* allocate_samples(int64_t frames, int64_t channels, std::string* why);

// A new stamp for contents changed in place.
uint32_t new_stamp();

// Frames for a duration at a rate, rounded to the nearest frame; negative or NaN durations
// give 0. Returns -1 beyond the largest buffer.
int64_t frames_for_ms(double ms, double rate);

// False, with "FILE: cannot be read: not a regular file ..." in *why, for what exists and is
// not a regular file: opening a FIFO waits for a writer for ever, and a device never ends.
bool is_regular_file_or_missing(const char* path, const std::string& file, std::string* why);

// The sound file format for a file name's extension; float32 WAV for anything not listed.
int sound_file_format(const char* path);

}  // namespace dp::buffers
