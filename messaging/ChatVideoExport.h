#pragma once
#include <filesystem>
#include <optional>
#include <string>

// A film made ready for a chat: an MP4 file of the chat's own, its length in whole seconds and the
// size of its picture (0 when the file does not say).
struct ChatVideo {
  std::string path;
  int duration = 0;
  int width = 0;
  int height = 0;
};

// What an MP4 file says of itself (its path is `file`); nothing when the file is no MP4: it has
// to open with a file-type box naming an MP4 brand and hold a movie header with a time scale.
// QuickTime films ("qt  ") are not MP4s.
std::optional<ChatVideo> readMp4(const std::filesystem::path& file);

// Exports a chosen film as MP4 into `folder`. The app has no video transcoder: an MP4 is kept as it
// is (copied under a name of its own, so the message keeps its film whatever becomes of the chosen
// file); anything else gives nothing. Reads and writes files: call it off the main loop.
std::optional<ChatVideo> exportChatVideoAsMp4(const std::filesystem::path& source, const std::filesystem::path& folder);
