// What the host's sound file writers (dphost --out, buffer~ write and --save) can hold, and
// how they open a file for writing.
#pragma once

#include <cstdint>
#include <string>

typedef struct sf_private_tag SNDFILE;
struct SF_INFO;

namespace dp::files {

// Whether a file of `format` (libsndfile's major and subtype) can hold `frames` frames of
// `channels` channels. WAV can hold any length, as it is written as RF64 once the data passes
// 4 GB; AIFF and AU have 32-bit sizes; FLAC counts at most 2^36 - 1 frames. False, with the
// reason in *why, for a file the format cannot hold.
bool format_can_hold(int format, int64_t frames, int channels, std::string* why);

// Opens a sound file for writing on a descriptor the caller owns. A WAV file is begun as RF64
// and turned into a plain WAV at close when its data fits in 4 GB, so that a long WAV is never
// written with a size field that has wrapped.
SNDFILE* open_sound_for_writing(int descriptor, SF_INFO* info);

}  // namespace dp::files
