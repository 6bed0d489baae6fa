// A buffer's contents: memory, stamps, durations, file formats.
#include "buffer_contents.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace dp::buffers {
namespace {

// One counter for every buffer of the process, so that a buffer created where a freed one lay
// never repeats the stamp an object kept of the old one.
uint32_t next_stamp = 1;

}  // namespace

int sound_file_format(const char* path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".aif" || ext == ".aiff" || ext == ".aifc") return SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
  if (ext == ".flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;  // FLAC holds integers only
  if (ext == ".caf") return SF_FORMAT_CAF | SF_FORMAT_FLOAT;
  if (ext == ".w64") return SF_FORMAT_W64 | SF_FORMAT_FLOAT;
  if (ext == ".au" || ext == ".snd") return SF_FORMAT_AU | SF_FORMAT_FLOAT;
  return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
}

float* allocate_samples(int64_t frames, int64_t channels, std::string* why) {
  if (frames < 0 || channels < 1 || frames > kMaxSamples || channels > kMaxSamples ||
      frames * channels > kMaxSamples) {
    *why = std::to_string(frames) + " frames of " + std::to_string(channels) +
           " channels is more than 2147483647 samples";
    return nullptr;
  }
  const size_t count = static_cast<size_t>(frames * channels);
  // An empty buffer still gets a unique pointer of no usable bytes, so that even a read of it
  // is caught by the address sanitizer.
  auto* samples =
      static_cast<float*>(count == 0 ? std::malloc(0) : std::calloc(count, sizeof(float)));
  if (!samples) *why = "out of memory for " + std::to_string(count) + " samples";
  return samples;
}

uint32_t new_stamp() { return next_stamp++; }

bool is_regular_file_or_missing(const char* path, const std::string& file, std::string* why) {
  struct stat status {};
  if (::stat(path, &status) != 0 || S_ISREG(status.st_mode)) return true;
  const char* kind = S_ISFIFO(status.st_mode)  ? "a FIFO"
                     : S_ISDIR(status.st_mode) ? "a folder"
                     : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                                                                           : "not a file";
  *why = file + ": cannot be read: not a regular file (" + kind + ")";
  return false;
}

int64_t frames_for_ms(double ms, double rate) {
  const double frames = ms * rate / 1000.0;
  if (!(frames > 0)) return 0;
  if (frames >= static_cast<double>(kMaxSamples)) return -1;
  return static_cast<int64_t>(std::floor(frames + 0.5));
}

}  // namespace dp::buffers
