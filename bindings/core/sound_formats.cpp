#include "sound_formats.h"

#include <sndfile.h>

namespace dp::files {
namespace {

// Bytes of header a file of these formats may hold beside its sample data.
constexpr int64_t header_room = 1 << 16;
constexpr int64_t max_32_bit_size = (int64_t{1} << 32) - 1;
constexpr int64_t max_flac_frames = (int64_t{1} << 36) - 1;

int64_t bytes_per_sample(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return 1;
    case SF_FORMAT_PCM_16:
      return 2;
    case SF_FORMAT_PCM_24:
      return 3;
    case SF_FORMAT_DOUBLE:
      return 8;
    default:
      return 4;
  }
}

}  // namespace

bool format_can_hold(int format, int64_t frames, int channels, std::string* why) {
  if (frames <= 0 || channels <= 0) return true;
  const int major = format & SF_FORMAT_TYPEMASK;
  if (major == SF_FORMAT_FLAC) {
    if (frames <= max_flac_frames) return true;
    *why = std::to_string(frames) + " frames are more than a FLAC file can count (" +
           std::to_string(max_flac_frames) + ")";
    return false;
  }
  if (major != SF_FORMAT_AIFF && major != SF_FORMAT_AU) return true;
  const int64_t limit = (max_32_bit_size - header_room) / (bytes_per_sample(format) * channels);
  if (frames <= limit) return true;
  *why = std::to_string(frames) + " frames of " + std::to_string(channels) +
         " channels are more than 4 GB, which this format cannot hold (at most " +
         std::to_string(limit) + " frames; a .wav file holds any length)";
  return false;
}

SNDFILE* open_sound_for_writing(int descriptor, SF_INFO* info) {
  const bool wav = (info->format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV;
  if (wav) info->format = SF_FORMAT_RF64 | (info->format & SF_FORMAT_SUBMASK);
  SNDFILE* sound = sf_open_fd(descriptor, SFM_WRITE, info, SF_FALSE);
  if (sound && wav) sf_command(sound, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
  // A PEAK chunk holds the time it was written, so that two writes of the same samples would
  // differ (AIFF, CAF); without it every format is written the same byte for byte. (The WAV
  // begun as RF64 has none, and the command would give it one.)
  if (sound && !wav) sf_command(sound, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  return sound;
}

}  // namespace dp::files
