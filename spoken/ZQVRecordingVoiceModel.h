#pragma once
#include <string>

// The record of one voice file: where it came from and where it lies on the device.
// Plain creation gives a record whose fields are all empty.
struct ZQVRecordingVoiceModel {
  std::string url;              // source URL
  std::string voicAmrFileName;  // file name
  std::string voicAmrPath;      // full path of the file
  std::string voiceTime;        // length in seconds, as text

  bool operator==(const ZQVRecordingVoiceModel&) const = default;
};
