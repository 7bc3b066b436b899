#pragma once
#include <string>

#include "spoken/ZQVRecordingVoiceModel.h"

// One recorded spoken answer on its way to the service. The reading screens fill the recording
// (`voicWavPath`, `voicWavFileName`, `voiceTime` in "%f" seconds) and the fields below; the upload
// queue fills the converted slot with the MP3 and, once uploaded, `url`.
struct ZQVSpokenStuentVoiceModel : ZQVRecordingVoiceModel {
  std::string homeWorkId;     // kept for the caller, not sent
  std::string studentUserId;  // sent as "studentUserId"
  std::string appType;        // "2" for spoken homework; sent as "appType"
  std::string type;           // "1" words, "2" sentences, "3" dialogues, "4" extended reading, "5" section words
  std::string eid;            // the item read; sent as "id"
};
