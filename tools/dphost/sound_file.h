// The sound file of the dac~ channels, written through libsndfile as the render runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "failure.h"
#include "replacing_file.h"

typedef struct sf_private_tag SNDFILE;

namespace standin::cli {

// The format for a file name's extension: .wav (float32), .aif/.aiff (float32), .flac (24-bit).
// False for any other extension.
bool sound_format_for(const std::string& file, int* format);
extern const char* const sound_format_advice;

class SoundFile {
 public:
  SoundFile() = default;
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  // Begins the file as named, for `channels` channels at the sample rate (rounded to whole
  // hertz, as sound files hold it), refusing a length of `frames` the format cannot hold. The
  // frames go to a temporary file beside it, which replaces the named file at close().
  bool open(const std::string& file, int channels, double sample_rate, int64_t frames,
            Failure* failure);
  // `frames` interleaved frames, gathered and written in large blocks.
  void write(const float* interleaved, int frames);
  bool failed() const { return failed_; }
  // Completes the file; false when anything could not be written, in which case the named
  // file is left as it was.
  bool finish(Failure* failure);
  // Puts the completed file in place of the named one.
  bool commit(Failure* failure);

 private:
  void write_pending();
  std::string file_;
  SNDFILE* sound_ = nullptr;
  bool finished_ = false;
  dp::files::ReplacingFile output_;
  int channels_ = 0;
  bool integer_samples_ = false;
  std::vector<float> pending_;  // interleaved frames not yet written
  bool failed_ = false;
  std::string why_;
};

}  // namespace standin::cli
