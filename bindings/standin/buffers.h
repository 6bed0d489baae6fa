// The host's named sample buffers (buffer~ boxes), as the host's own programs use them.
#pragma once

#include <cstdint>
#include <string>

#include "buffer.h"

namespace standin {

// The buffer~ bound to name, or null.
t_buffer* find_host_buffer(const std::string& name);

// Replaces a buffer's contents with a sound file: its frames, channels and sample rate. False,
// with one line naming the file in *why, when the buffer does not exist or the file cannot be
// read. Never while the buffer's in-use count is raised (the host runs it between vectors).
bool load_buffer_file(const std::string& name, const std::string& file, std::string* why);
// Writes a buffer's contents to a sound file (format from the extension, float32 WAV by
// default). False, with one line naming the file in *why, on failure.
bool save_buffer_file(const std::string& name, const std::string& file, std::string* why);

// Whether save_buffer_file could write the buffer as it is now to that file's format: false,
// with the reason in *why, for a length the format cannot hold (AIFF and AU past 4 GB).
bool buffer_fits_file(const std::string& name, const std::string& file, std::string* why);

// How often a buffer's "dblclick" and "dirty" methods were called, for tests.
struct BufferCalls {
  int64_t dblclicks = 0;
  int64_t dirties = 0;
};
BufferCalls buffer_calls(const std::string& name);

}  // namespace standin
