#pragma once
#include <optional>
#include <string>
#include <vector>

#include "spoken/ZQVRecordingVoiceModel.h"

// The table MARDOWNLOAD_TABLE: one row per finished download (MD5 of the URL, file name, length).
// Every operation holds the shared connection for its whole run.
class ZQVDownLoadVoiceDB {
 public:
  // Makes the table when it is missing; true only when it made it.
  static bool create();
  // False, and nothing stored, for a record without a URL.
  static bool addItem(const std::optional<ZQVRecordingVoiceModel>& item);
  static bool updateItem(const ZQVRecordingVoiceModel& item);
  // The record of the URL's last row, with its path in the download folder; nothing without one,
  // for an empty URL, or when its file is gone.
  static std::optional<ZQVRecordingVoiceModel> getOneItem1(const std::string& url);
  static std::vector<ZQVRecordingVoiceModel> getArray();
  static void emptyTable();
};
