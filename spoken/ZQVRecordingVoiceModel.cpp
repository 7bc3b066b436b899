/*
 * Fills voice records from server data, issues unused file names and converts recordings between
 * WAV and AMR or to MP3. A conversion has two halves: a prepare step that writes the target's name
 * and path into the record, and a codec that works from path strings alone. The synchronous forms
 * run both in place; the asynchronous ones prepare on the calling thread and queue the codec with
 * copied paths. The issued names are shared by all records behind one mutex.
 */
#include "spoken/ZQVRecordingVoiceModel.h"

#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>

#include "media/AmrCodec.h"
#include "media/Mp3Encoder.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"

namespace recording_voice_model_detail {

std::string textOf(const sys::Json& value) { return value.is_string() ? value.get<std::string>() : sys::describe(value); }

// Milliseconds from the server as whole seconds, read as a 32-bit integer: a length that is not a
// number reads as 0, one beyond 32 bits as the nearest 32-bit value.
std::string secondsOfLength(const sys::Json& length) {
  // The division drops the remainder: 61500 gives "61" and 999 gives "0".
  return std::to_string(sys::intValue(textOf(length)) / 1000);
}

bool fileExists(const std::string& path) {
  // With an error code, exists does not throw on a failed lookup but returns false, so such a path
  // counts as absent.
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

// Names handed out in this sandbox. A name is in use from the moment it is given, before its file
// is written (a conversion writes it later on its queue).
struct IssuedNames {
  std::mutex mutex;
  std::filesystem::path documents;
  std::set<std::string> names;
};
IssuedNames& issuedNames() {
  static IssuedNames issued;
  return issued;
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
  using namespace recording_voice_model_detail;
  auto& issued = issuedNames();
  std::lock_guard lock(issued.mutex);
  const auto documents = sys::Sandbox::isSetUp() ? sys::Sandbox::documents() : std::filesystem::path();
  // Names count only for the documents folder they were issued in; when the sandbox moves to
  // another one, the set starts afresh.
  if (documents != issued.documents) {
    issued.documents = documents;
    issued.names.clear();
  }
  // The platform's reference date lies 978307200 seconds after 1970.
  double milliseconds = std::round((sys::now() - 978307200.0) * 1000.0);
  for (;; milliseconds += 1.0) {
    // 1.2345 seconds after the reference date rounds to 1235, so "amr" gives "1235.amr"; if that
    // is taken, "1236.amr" is tried. The extension is part of the name, so "1235.wav" may be
    // issued beside it.
    std::string name = sys::formatF(milliseconds, 0) + "." + extension;
    if (issued.names.contains(name)) continue;
    if (fileExists(ZQVDownLoadVoice::voiceWavFilePath(name)) || fileExists(ZQVDownLoadVoice::voiceAmrFilePath(name)))
      continue;
    issued.names.insert(name);
    return name;
  }
}

bool ZQVRecordingVoiceModel::encodeAmr(const std::string& wavPath, const std::string& amrPath) {
  return !media::AmrCodec::wavToAmr(wavPath, amrPath).has_value();
}

bool ZQVRecordingVoiceModel::decodeAmr(const std::string& amrPath, const std::string& wavPath) {
  return !media::AmrCodec::amrToWav(amrPath, wavPath).has_value();
}

bool ZQVRecordingVoiceModel::encodeMp3(const std::string& wavPath, const std::string& mp3Path) {
  // The encoder walks the WAV header to its samples and removes a target it could not finish.
  return !media::Mp3Encoder::wavToMp3(wavPath, mp3Path).has_value();
}

void ZQVRecordingVoiceModel::convertOffMain(std::function<void()> codec, std::function<void()> completion) {
  auto queue = sys::DispatchQueue::serial("VOICE_AMRTOWAV");
  queue->async([codec = std::move(codec), completion = std::move(completion)] {
    // Even without a codec the completion takes this route through both queues, so it is not
    // called from inside the caller's own call.
    if (codec) codec();
    sys::mainQueue().async([completion] {
      if (completion) completion();
    });
  });
}

// Needs voicWavFileName: the source path is rebuilt from it, whatever voicWavPath held before.
bool ZQVRecordingVoiceModel::prepareWavToAmr() {
  using namespace recording_voice_model_detail;
  if (fileExists(voicAmrPath)) return false;
  voicAmrFileName = newVoiceFileName("amr");
  voicAmrPath = ZQVDownLoadVoice::voiceAmrFilePath(voicAmrFileName);
  if (fileExists(voicAmrPath)) return false;
  voicWavPath = ZQVDownLoadVoice::voiceWavFilePath(voicWavFileName);
  return true;
}

bool ZQVRecordingVoiceModel::wavToAmr() {
  using namespace recording_voice_model_detail;
  if (!prepareWavToAmr()) return fileExists(voicAmrPath);
  return encodeAmr(voicWavPath, voicAmrPath);
}

bool ZQVRecordingVoiceModel::prepareAmrToWav() {
  using namespace recording_voice_model_detail;
  if (fileExists(voicWavPath)) return false;
  // The record names the new file before it exists. As long as no file lies there, a repeated call
  // issues yet another name.
  voicWavFileName = newVoiceFileName("wav");
  voicWavPath = ZQVDownLoadVoice::voiceWavFilePath(voicWavFileName);
  voicAmrPath = ZQVDownLoadVoice::voiceAmrFilePath(voicAmrFileName);
  return true;
}

bool ZQVRecordingVoiceModel::amrToWav() {
  using namespace recording_voice_model_detail;
  if (!prepareAmrToWav()) return fileExists(voicWavPath);
  return decodeAmr(voicAmrPath, voicWavPath);
}

void ZQVRecordingVoiceModel::amrToWav(std::function<void()> completion) {
  if (!prepareAmrToWav()) {
    convertOffMain(nullptr, std::move(completion));
    return;
  }
  // The queue gets copies of both paths, so the record may change or go away meanwhile. The
  // decoder's answer is dropped; the completion has to look for the file at voicWavPath.
  convertOffMain([amr = voicAmrPath, wav = voicWavPath] { decodeAmr(amr, wav); }, std::move(completion));
}

// Unlike the AMR steps, this one leaves voicWavPath as it is, so it must already be the full path
// of the recording.
bool ZQVRecordingVoiceModel::prepareCafToMp3() {
  using namespace recording_voice_model_detail;
  if (fileExists(voicAmrPath)) return false;
  voicAmrFileName = newVoiceFileName("mp3");
  voicAmrPath = ZQVDownLoadVoice::voiceAmrFilePath(voicAmrFileName);
  std::error_code ec;
  std::filesystem::remove(voicAmrPath, ec);
  return true;
}

bool ZQVRecordingVoiceModel::cafToMp3() {
  using namespace recording_voice_model_detail;
  if (!prepareCafToMp3()) return fileExists(voicAmrPath);
  return encodeMp3(voicWavPath, voicAmrPath);
}

void ZQVRecordingVoiceModel::cafToMp3(std::function<void(const std::string& mp3Path)> completion) {
  const bool encode = prepareCafToMp3();
  // Read after the prepare step, which may just have set it. The completion gets this path even
  // when the encoding failed, so the receiver must check that the file exists.
  const std::string mp3 = voicAmrPath;
  std::function<void()> codec;
  if (encode) codec = [wav = voicWavPath, mp3] { encodeMp3(wav, mp3); };
  convertOffMain(std::move(codec), [completion = std::move(completion), mp3] {
    if (completion) completion(mp3);
  });
}
