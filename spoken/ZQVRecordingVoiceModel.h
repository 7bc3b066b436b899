#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

// The record of one voice file: where it came from and where it lies on the device.
// Plain creation gives a record whose fields are all empty. The WAV slot holds the recording (or any
// directly playable file), the converted slot ("Amr") the AMR or MP3 made from it or downloaded.
//
// The conversions pick their new file names on the calling thread; the asynchronous forms run only
// the codec on a queue of their own ("VOICE_AMRTOWAV") and call back on the main queue, so nothing
// writes the record from another thread.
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
  // already names an existing file. False when nothing could be encoded (then no file is left).
  bool wavToAmr();
  // Decodes the AMR file of the converted slot into a new WAV file, unless the WAV slot already
  // names an existing file. False when nothing could be decoded.
  bool amrToWav();
  // The same on a queue of its own; `completion` runs on the main queue.
  void amrToWav(std::function<void()> completion);
  // Encodes the WAV slot's recording into a new MP3 file in Documents/downLoad, unless the
  // converted slot already names an existing file. A recording that cannot be encoded (none, or
  // without samples) leaves no file at `voicAmrPath`.
  bool cafToMp3();
  // The same on a queue of its own; `completion` gets `voicAmrPath` on the main queue.
  void cafToMp3(std::function<void(const std::string& mp3Path)> completion);

  // "%.0f.%@": the time in milliseconds since 1 January 2001 and the extension. A name already
  // handed out, or whose file lies in either voice folder, is never given again: the next free
  // millisecond is taken instead.
  static std::string newVoiceFileName(const std::string& extension);

  // --- The steps of the conversions, for callers that run the codec elsewhere ---
  // Each names the new target in the record and answers whether the codec still has to run.
  bool prepareWavToAmr();
  bool prepareAmrToWav();
  bool prepareCafToMp3();
  // The codecs themselves; they touch no record. True on success.
  static bool encodeAmr(const std::string& wavPath, const std::string& amrPath);
  static bool decodeAmr(const std::string& amrPath, const std::string& wavPath);
  static bool encodeMp3(const std::string& wavPath, const std::string& mp3Path);
  // Runs `codec` on a new "VOICE_AMRTOWAV" queue and then `completion` on the main queue.
  static void convertOffMain(std::function<void()> codec, std::function<void()> completion);
};
