/*
 * Fills the caller's table with the addresses of same-named global functions.
 */
#include "media/SoundCodecs.h"

// C linkage keeps the exported name unmangled for lookup by name.
extern "C" __attribute__((visibility("default"))) void vavo_sound_codecs_v1(media::SoundCodecCalls* calls) {
#define VAVO_SOUND_CODEC_FILL(name) calls->name = &::name;
  VAVO_SOUND_CODEC_CALLS(VAVO_SOUND_CODEC_FILL)
#undef VAVO_SOUND_CODEC_FILL
}
