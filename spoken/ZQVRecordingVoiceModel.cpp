#include "spoken/ZQVRecordingVoiceModel.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "media/AmrCodec.h"
#include "server/ZQVDownLoadVoice.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"

namespace recording_voice_model_detail {

std::string textOf(const sys::Json& value) { return value.is_string() ? value.get<std::string>() : sys::describe(value); }

// Milliseconds from the server as whole seconds; a length that is not a number reads as 0.
std::string secondsOfLength(const sys::Json& length) {
  const auto milliseconds = static_cast<std::int32_t>(sys::integerValue(textOf(length)));
  return std::to_string(milliseconds / 1000);
}

}  // namespace recording_voice_model_detail

std::shared_ptr<ZQVRecordingVoiceModel> ZQVRecordingVoiceModel::initWithDictionary(const sys::Json& dictionary) {
  using namespace recording_voice_model_detail;
  auto record = std::make_shared<ZQVRecordingVoiceModel>();
  if (!dictionary.is_object()) return record;
  if (auto it = dictionary.find("attachId"); it != dictionary.end()) record->attachId = textOf(*it);
  if (auto it = dictionary.find("url"); it != dictionary.end()) record->url = textOf(*it);
  if (auto it = dictionary.find("length"); it != dictionary.end()) record->voiceTime = secondsOfLength(*it);
  record->fillUp();
  return record;
}

std::string ZQVRecordingVoiceModel::newVoiceFileName(const std::string& extension) {
  // The platform's reference date lies 978307200 seconds after 1970.
  const double milliseconds = (sys::now() - 978307200.0) * 1000.0;
  return sys::formatF(std::round(milliseconds), 0) + "." + extension;
}

bool ZQVRecordingVoiceModel::wavToAmr() {
  std::error_code ec;
  if (!voicAmrPath.empty() && std::filesystem::exists(voicAmrPath, ec)) return true;
  voicAmrFileName = newVoiceFileName("amr");
  voicAmrPath = ZQVDownLoadVoice::voiceAmrFilePath(voicAmrFileName);
  if (std::filesystem::exists(voicAmrPath, ec)) return true;
  voicWavPath = ZQVDownLoadVoice::voiceWavFilePath(voicWavFileName);
  return !media::AmrCodec::wavToAmr(voicWavPath, voicAmrPath).has_value();
}
