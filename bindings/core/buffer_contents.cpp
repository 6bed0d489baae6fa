// A buffer's contents, for both hosts' buffer classes.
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

void replace_contents(t_buffer& b, float* samples, int32_t frames, int32_t channels) {
  b.b_valid = 0;
  float* old = b.b_samples;
  b.b_samples = samples;
  b.b_frames = frames;
  b.b_nchans = channels;
  b.b_modtime = new_stamp();
  b.b_valid = 1;
  std::free(old);
}

uint32_t new_stamp() { return next_stamp++; }

int64_t frames_for_ms(double ms, double rate) {
  const double frames = ms * rate / 1000.0;
  if (!(frames > 0)) return 0;
  if (frames >= static_cast<double>(kMaxSamples)) return -1;
  return static_cast<int64_t>(std::floor(frames + 0.5));
}

bool resize_contents(t_buffer& b, int64_t frames, std::string* why) {
  const int32_t channels = b.b_nchans;
  float* samples = frames < 0 ? nullptr : allocate_samples(frames, channels, why);
  if (!samples) {
    if (frames < 0) *why = "more than 2147483647 samples";
    return false;
  }
  const int64_t kept = std::min<int64_t>(frames, b.b_frames);
  if (kept > 0)
    std::memcpy(samples, b.b_samples, static_cast<size_t>(kept * channels) * sizeof(float));
  replace_contents(b, samples, static_cast<int32_t>(frames), channels);
  return true;
}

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

int read_sound_file(t_buffer& b, const char* path, const std::string& file, std::string* why) {
  if (!is_regular_file_or_missing(path, file, why)) return 0;
  SF_INFO info{};
  SNDFILE* sound = sf_open(path, SFM_READ, &info);
  if (!sound) {
    *why = file + ": cannot be read: " + sf_strerror(nullptr);
    return 0;
  }
  std::string reason;
  float* samples = allocate_samples(info.frames, info.channels, &reason);
  if (!samples || info.samplerate <= 0) {
    sf_close(sound);
    std::free(samples);
    *why = file + ": cannot be read: " + (samples ? "no sample rate" : reason);
    return 0;
  }
  const sf_count_t read = sf_readf_float(sound, samples, info.frames);
  sf_close(sound);
  int64_t frames = info.frames;
  if (read < info.frames) {
    // A file shorter than its header says: keep what was there, at its exact size.
    frames = std::max<sf_count_t>(read, 0);
    float* shorter = allocate_samples(frames, info.channels, &reason);
    if (!shorter) {
      std::free(samples);
      *why = file + ": cannot be read: " + reason;
      return 0;
    }
    std::memcpy(shorter, samples, static_cast<size_t>(frames * info.channels) * sizeof(float));
    std::free(samples);
    samples = shorter;
  }
  replace_contents(b, samples, static_cast<int32_t>(frames), info.channels);
  return info.samplerate;
}

bool write_sound_file(const t_buffer& b, double rate, const char* path, const std::string& file,
                      std::string* why) {
  SF_INFO info{};
  // A header holds a whole number of hertz, at least 1.
  info.samplerate = static_cast<int>(std::lround(std::min(rate, 2147483647.0)));
  info.channels = b.b_nchans;
  info.format = sound_file_format(path);
  if (info.samplerate < 1) info.samplerate = 1;
  SNDFILE* sound = sf_open(path, SFM_WRITE, &info);
  if (!sound) {
    *why = file + ": cannot be written: " + sf_strerror(nullptr);
    return false;
  }
  // Integer formats clip values beyond -1 to 1 instead of wrapping them round.
  sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const sf_count_t frames = b.b_frames;
  const sf_count_t written = frames > 0 ? sf_writef_float(sound, b.b_samples, frames) : 0;
  const int closed = sf_close(sound);
  if (written != frames || closed != 0) {
    *why = file + ": cannot be written: " + sf_strerror(nullptr);
    return false;
  }
  return true;
}

}  // namespace dp::buffers
