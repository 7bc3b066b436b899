#pragma once
#include <optional>
#include <string>

#include "sys/Error.h"

// Voice files of the chat: recordings are 8 kHz 16-bit mono WAV, sent as AMR-NB (12.2 kbit/s).
class IMVoiceConverter {
 public:
  // The file begins with "#!AMR\n" / "ID3"; false when it cannot be read.
  static bool isAMRFile(const std::string& path);
  static bool isMP3File(const std::string& path);
  // 0 when the target was written, 1 when not (a half-written target is removed).
  static int amrToWav(const std::string& amrPath, const std::string& wavSavePath);
  static int wavToAmr(const std::string& wavPath, const std::string& amrSavePath);
  // The same conversion, telling why it failed.
  static std::optional<sys::Error> wavToAmrReportingError(const std::string& wavPath, const std::string& amrSavePath);
};
