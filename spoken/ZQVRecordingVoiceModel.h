#pragma once
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

// The record of one voice file: where it came from and where it lies on the device.
// Plain creation gives a record whose fields are all empty. The WAV slot holds the recording (or any
// directly playable file), the converted slot ("Amr") the AMR or MP3 made from it or downloaded.
struct ZQVRecordingVoiceModel {
  std::string url;              // source URL; after an upload, the address the server returned
  std::string voicAmrFileName;  // file name of the converted slot
  std::string voicAmrPath;      // full path of the converted slot
  std::string voiceTime;        // length in seconds, as text
  std::string attachId{};       // the server's id of the attachment
  std::string voicWavPath{};    // full path of the WAV file in Documents/wavPath
  std::string voicWavFileName{};

  bool operator==(const ZQVRecordingVoiceModel&) const = default;

  // Reads "attachId", "url" and "length" (milliseconds, kept as whole seconds) where present.
  static std::shared_ptr<ZQVRecordingVoiceModel> initWithDictionary(const sys::Json& dictionary);
  // Nothing is unset in this record: every field is a text from the start.
  void fillUp() {}
  // Encodes the WAV recording into a new AMR file in Documents/downLoad, unless the converted slot
  // already names an existing file. False when nothing could be encoded.
  bool wavToAmr();
  // "%.0f.%@": the time in milliseconds since 1 January 2001 and the extension.
  static std::string newVoiceFileName(const std::string& extension);
};
