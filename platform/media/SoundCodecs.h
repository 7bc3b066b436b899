#pragma once
#include <lame/lame.h>
#include <mpg123.h>
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <filesystem>
#include <optional>
#include <string>

#include "sys/Error.h"

namespace media {

// The calls of the sound codec libraries the media layer uses (LAME, opencore-amr, mpg123), each under
// its library's own name. Only the codec code includes this: the libraries' headers come with it.
struct SoundCodecCalls {
#define VAVO_SOUND_CODEC_CALLS(X)                                                                        \
  X(lame_init) X(lame_close) X(lame_set_in_samplerate) X(lame_set_num_channels) X(lame_set_VBR)          \
  X(lame_set_quality) X(lame_set_VBR_mean_bitrate_kbps) X(lame_set_VBR_min_bitrate_kbps)                 \
  X(lame_set_VBR_max_bitrate_kbps) X(lame_init_params) X(lame_encode_buffer_interleaved)                 \
  X(lame_encode_buffer) X(lame_encode_flush)                                                             \
  X(Encoder_Interface_init) X(Encoder_Interface_exit) X(Encoder_Interface_Encode)                        \
  X(Decoder_Interface_init) X(Decoder_Interface_exit) X(Decoder_Interface_Decode)                        \
  X(mpg123_init) X(mpg123_new) X(mpg123_param) X(mpg123_replace_reader_handle) X(mpg123_open_handle)     \
  X(mpg123_getformat) X(mpg123_format_none) X(mpg123_format) X(mpg123_scan) X(mpg123_length)             \
  X(mpg123_close) X(mpg123_delete) X(mpg123_read) X(mpg123_plain_strerror) X(mpg123_seek)
#define VAVO_SOUND_CODEC_MEMBER(name) decltype(&::name) name = nullptr;
  VAVO_SOUND_CODEC_CALLS(VAVO_SOUND_CODEC_MEMBER)
#undef VAVO_SOUND_CODEC_MEMBER
};

// LAME, opencore-amr and mpg123 are needed only to record, play or convert speech: they live in a
// module beside the program (libvavo_sound_codecs.so), loaded the first time a sound is coded.
class SoundCodecs {
 public:
  // The module's file name, and the one function it exports (filling in a SoundCodecCalls).
  static constexpr const char* kModuleName = "libvavo_sound_codecs.so";
  static constexpr const char* kEntry = "vavo_sound_codecs_v1";

  // Points the loader at another file (nothing: back to the module beside the program, or in the
  // folder VAVO_MODULE_DIR names). A module loaded before stays in the process.
  static void setModuleFile(std::optional<std::filesystem::path> file);

  // The codecs' calls, loading the module on the first call (it stays loaded for the process); null,
  // with the reason in `why`, when it cannot be loaded (the next call tries again). From any thread.
  static const SoundCodecCalls* calls(std::string* why = nullptr);
};

// SoundCodecs::calls for the codec code: when the module cannot be loaded, null with a media error
// (kCodecFailed) saying why in `error`.
const SoundCodecCalls* soundCodecs(sys::Error* error);

using SoundCodecsEntry = void (*)(SoundCodecCalls* calls);

}  // namespace media
