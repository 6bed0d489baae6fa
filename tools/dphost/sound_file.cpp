/*
 * Streams interleaved float frames into a WAV, AIFF or FLAC file through libsndfile. The calls go
 * open, write for each vector, finish, then commit; samples gather in pending_ and reach the
 * library in large blocks. A failed block is remembered in failed_ and why_, and finish reports
 * it. On an object that was never opened, write, finish and commit do nothing and succeed.
 */
#include "sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "sound_formats.h"

namespace standin::cli {

namespace {
constexpr size_t pending_samples = 1 << 16;  // samples gathered before each write
}  // namespace

const char* const sound_format_advice =
    "the sound file's extension must be .wav, .aiff, .aif or .flac";

bool sound_format_for(const std::string& file, int* format) {
  const size_t dot = file.rfind('.');
  const size_t slash = file.rfind('/');
  // A dot before the last slash belongs to a folder: "out.d/take" has its dot at 3 and its slash
  // at 5, so it has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = file.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "wav")
    *format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  else if (extension == "aif" || extension == "aiff")
    *format = SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
  else if (extension == "flac")
    *format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  else
    return false;
  return true;
}

SoundFile::~SoundFile() {
  // Reached with an open handle only when finish was not; samples still in pending_ are dropped.
  if (sound_) sf_close(sound_);
}

bool SoundFile::open(const std::string& file, int channels, double sample_rate, int64_t frames,
                     Failure* failure) {
  file_ = file;
  int format = 0;
  if (!sound_format_for(file, &format)) {
    *failure = usage_failure(file + ": " + sound_format_advice);
    return false;
  }
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = static_cast<int>(std::lround(sample_rate));
  info.format = format;
  if (!sf_format_check(&info)) {
    *failure = unusable(file + ": this format cannot hold " + std::to_string(channels) +
                        " channels at " + std::to_string(info.samplerate) + " Hz");
    return false;
  }
  std::string why;
  // Both format checks come before output_ is opened, so a refusal leaves nothing to discard.
  if (!dp::files::format_can_hold(format, frames, channels, &why)) {
    *failure = unusable(file + ": cannot write the sound file: " + why);
    return false;
  }
  // The file is opened here, as named: libsndfile would take "-" for standard output.
  if (!output_.open(file, &why)) {
    *failure = unusable(file + ": cannot write the sound file: " + why);
    return false;
  }
  sound_ = dp::files::open_sound_for_writing(output_.descriptor(), &info);
  if (!sound_) {
    *failure = unusable(file + ": cannot write the sound file: " + sf_strerror(nullptr));
    output_.discard();
    return false;
  }
  channels_ = channels;
  // write appends a whole vector before it tests the size, hence the room for 4096 frames beyond
  // the limit.
  pending_.reserve(pending_samples + 4096 * static_cast<size_t>(channels));
  integer_samples_ = (format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT;
  // Without clipping, values beyond full scale would wrap round to the opposite sign.
  if (integer_samples_) sf_command(sound_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return true;
}

void SoundFile::write(const float* interleaved, int frames) {
  if (!sound_ || failed_ || frames <= 0) return;
  pending_.insert(pending_.end(), interleaved,
                  interleaved + static_cast<size_t>(frames) * channels_);
  // With 2 channels and 64 frames a call adds 128 samples, so every 512th call writes a block.
  if (pending_.size() >= pending_samples) write_pending();
}

void SoundFile::write_pending() {
  if (pending_.empty() || failed_) return;
  if (integer_samples_) {
    // Integer samples hold -1 to 1; a NaN has no integer form and is written as silence.
    for (float& v : pending_)
      if (std::isnan(v)) v = 0.0f;
  }
  // Exact, as write appends whole frames only.
  const sf_count_t frames = static_cast<sf_count_t>(pending_.size() / channels_);
  if (sf_writef_float(sound_, pending_.data(), frames) != frames) {
    failed_ = true;
    why_ = sf_strerror(sound_);
  }
  pending_.clear();
}

bool SoundFile::finish(Failure* failure) {
  if (!sound_) return true;
  write_pending();
  // The handle is closed even after a failed write, whose reason is kept over the closing error.
  if (sf_close(sound_) != 0 && !failed_) {
    failed_ = true;
    why_ = "closing failed";
  }
  // Keeps the destructor from closing the handle twice.
  sound_ = nullptr;
  if (failed_) {
    output_.discard();
    *failure = unusable(file_ + ": the sound file could not be written completely: " + why_);
    return false;
  }
  finished_ = true;
  return true;
}

bool SoundFile::commit(Failure* failure) {
  if (!finished_) return true;
  if (output_.commit(&why_)) return true;
  *failure = unusable(file_ + ": the sound file could not be written completely: " + why_);
  return false;
}

}  // namespace standin::cli
