/*
 * Recognises voice files by their first bytes and passes conversions to the AMR codec. The codec
 * answers with an optional error, which the int methods turn into 0 for success and 1 for failure.
 */
#include "messaging/IMVoiceConverter.h"

#include <cstring>
#include <fstream>

#include "media/AmrCodec.h"

namespace voice_converter_detail {

bool startsWith(const std::string& path, const char* magic) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::size_t n = std::strlen(magic);
  std::string head(n, '\0');
  in.read(head.data(), static_cast<std::streamsize>(n));
  // The count rejects files shorter than the mark: five bytes can't match the six of "#!AMR\n".
  return static_cast<std::size_t>(in.gcount()) == n && head == magic;
}

}  // namespace voice_converter_detail

bool IMVoiceConverter::isAMRFile(const std::string& path) { return voice_converter_detail::startsWith(path, "#!AMR\n"); }

bool IMVoiceConverter::isMP3File(const std::string& path) { return voice_converter_detail::startsWith(path, "ID3"); }

int IMVoiceConverter::amrToWav(const std::string& amrPath, const std::string& wavSavePath) {
  // A source that is missing or lacks the AMR mark fails here, before the codec is called or the
  // target touched.
  if (!isAMRFile(amrPath)) return 1;
  return media::AmrCodec::amrToWav(amrPath, wavSavePath) ? 1 : 0;
}

int IMVoiceConverter::wavToAmr(const std::string& wavPath, const std::string& amrSavePath) {
  return wavToAmrReportingError(wavPath, amrSavePath) ? 1 : 0;
}

std::optional<sys::Error> IMVoiceConverter::wavToAmrReportingError(const std::string& wavPath,
                                                                   const std::string& amrSavePath) {
  return media::AmrCodec::wavToAmr(wavPath, amrSavePath);
}
