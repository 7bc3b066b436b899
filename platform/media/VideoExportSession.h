#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "media/Picture.h"

namespace media {

// What a film file holds, as FFmpeg reads it.
struct FilmInfo {
  // Whole seconds, rounded; 0 when the file does not tell. Never negative.
  int duration = 0;
  // The size of the video's picture in pixels as a viewer sees it: a film that stands upright by
  // its display rotation (a phone held upright) is as high as its stored picture is wide.
  int width = 0;
  int height = 0;
  // FFmpeg's names of the codecs ("h264", "mpeg4", "aac" ...); the audio's is empty without sound.
  std::string videoCodec;
  std::string audioCodec;
};

// Nothing when FFmpeg cannot read the file as a film (a film container holding a video stream that
// is more than an album cover), or when the film module cannot be loaded.
std::optional<FilmInfo> readFilm(const std::filesystem::path& file);

// A decoded picture, 8-bit RGBA rows without padding.
using FilmFrame = Pixels;
// The film's first picture, turned upright as a viewer sees it and made smaller to fit within
// `longestSide` (0: as large as it is); nothing when it does not decode.
std::optional<FilmFrame> firstFrameOfFilm(const std::filesystem::path& file, int longestSide = 0);

enum class VideoExportStatus {
  Completed,
  // The source is no film FFmpeg can read.
  Unreadable,
  // The export could not be done: the source could not be opened or read to its end, the output
  // could not be written, no encoder was at hand.
  Failed,
  Cancelled,
};

struct VideoExportResult {
  VideoExportStatus status = VideoExportStatus::Failed;
  // What went wrong, in FFmpeg's words where it said (for logs; never shown to the user).
  std::string reason;
  // The exported file as FFmpeg reads it, when completed.
  FilmInfo film;
};

// Turns any film FFmpeg can read from a film container (MP4, QuickTime, 3GP, AVI, Matroska, WebM,
// MPEG transport or program streams, FLV, ASF) into an MP4 file. Streams a phone plays as they are
// are copied packet by packet: H.264 (Baseline, Main or High) and HEVC in 4:2:0 within 1280 on the
// long side, AAC sound. Any other is re-encoded at a medium quality: video to H.264 (MPEG-4 Part 2
// where this machine's libavcodec has no H.264 encoder), its picture kept within 1280 on its long
// side, sound to AAC. One video stream and one sound stream are kept, the display rotation with
// them. A film that cannot be read to the end its file declares is Unreadable. Reads and writes
// packet by packet: the film is never held in memory. A failed or cancelled export leaves no output
// file behind.
//
// FFmpeg's libraries are many and slow to load, so they live in a module beside the program
// (FilmModule), loaded on the first export or read; without the module an export fails.
class VideoExportSession {
 public:
  using Completion = std::function<void(const VideoExportResult& result)>;

  // The longest side of a re-encoded picture.
  static constexpr int kMaxSide = 1280;

  VideoExportSession(std::filesystem::path source, std::filesystem::path output);
  // Cancels the export under way.
  ~VideoExportSession();
  VideoExportSession(const VideoExportSession&) = delete;
  VideoExportSession& operator=(const VideoExportSession&) = delete;

  const std::filesystem::path& source() const { return source_; }
  const std::filesystem::path& output() const { return output_; }

  // Runs the export on the calling thread (a worker's: it takes as long as the film needs).
  VideoExportResult exportSynchronously();
  // Runs the export on the export queue, one export at a time, and answers on the main loop.
  // cancelExport() stops it, and so do the session's end and the program's (sys::stopWorkerThreads).
  void exportAsynchronously(Completion completion);
  // Stops the export at once, wherever it is (a film read from a disk that stalls included); it
  // answers Cancelled. From any thread.
  void cancelExport();

  // The name of the H.264 encoder this machine's libavcodec offers, empty when it has none.
  static std::string h264EncoderName();

  // Runs `task` on the export queue, after the exports asked for before it and before those asked
  // for after it. For tests, which hold the queue this way to act while an export is under way.
  static void runOnExportQueue(std::function<void()> task);

 private:
  std::filesystem::path source_;
  std::filesystem::path output_;
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace media
