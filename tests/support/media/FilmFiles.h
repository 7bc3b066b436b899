#pragma once
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

// A small film made with FFmpeg's libraries directly (not through the media layer, in a module of
// the test harness's own, so that test programs load FFmpeg only when they make or read a film): a
// red picture with a white square moving along its top, and optionally a 440 Hz tone.
struct FilmSpec {
  std::string container = "mov";       // FFmpeg's muxer: "mov", "avi", "mp4", "matroska" ...
  std::string videoEncoder = "libx264";  // "libx264", "mpeg4" ...
  std::string audioEncoder;            // none when empty; "aac", "pcm_s16le" ...
  int width = 160;
  int height = 120;
  int framesPerSecond = 10;
  double seconds = 2.0;
  // Grain over the picture, so that it takes the bits a camera's film does.
  bool grain = false;
  // The stored pictures' format ("yuv420p", "yuv444p" ...) and, for libx264, its preset: the
  // default "ultrafast" makes Constrained Baseline, "superfast" High.
  std::string pixelFormat = "yuv420p";
  std::string preset = "ultrafast";
  // The display rotation a phone writes for a film held upright (degrees counter-clockwise, as
  // FFmpeg's display matrix takes them); 0 for none.
  int rotation = 0;
  // For MP4 and QuickTime: the index at the front of the file, as a film made for streaming.
  bool indexFirst = false;
  // The shape of a stored pixel (width by height), as a camera that films 16:9 in fewer columns
  // writes it; 0 by 0 for square pixels, without saying so.
  int pixelWidth = 0, pixelHeight = 0;
  // The sound's channels, and those it changes to half-way through (0: it never changes), as a TV
  // recording does when a programme with other sound begins. Each channel takes the default layout
  // FFmpeg gives its count (1 mono, 2 stereo, 6 5.1).
  int channels = 1;
  int channelsFromHalfway = 0;
  // The time of the first picture and sound, in seconds, as in a film cut from a longer recording.
  double firstTime = 0;
  // Two recordings of half the length each, one after the other in the file, the second's clock
  // starting again where the first's did (a recorder's MPEG-TS stream started twice).
  bool clockRestartsHalfway = false;
  // The sound leaves off from the first of these times until the second (seconds; equal: never), as
  // a recorder's microphone that dropped out: no sound packets meanwhile, the picture going on.
  double soundMissingFrom = 0, soundMissingUntil = 0;
};
// Fails the test (and leaves no file) when the film cannot be made.
void writeFilm(const std::filesystem::path& path, const FilmSpec& spec);

// The first picture that decodes from the film's video stream, and the colour at its middle.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  int red = 0, green = 0, blue = 0;
};
std::optional<DecodedPicture> firstPicture(const std::filesystem::path& path);

// The film's container as FFmpeg names it on reading ("mov,mp4,m4a,3gp,3g2,mj2" for an MP4) and the
// brand its file-type box names first (empty when it has none).
std::string containerOf(const std::filesystem::path& path);

// What the film's video stream holds, read with FFmpeg directly.
struct VideoFacts {
  std::string pixelFormat;  // "yuv420p" ...
  std::string profile;      // FFmpeg's name of the profile ("High", "Constrained Baseline" ...)
  int width = 0, height = 0;  // as stored, before any rotation
  double rotation = 0;        // of the display matrix, 0 without one
  std::int64_t bytes = 0;     // the video packets' bytes, all together
  // From each stream's first time to the end of its last packet, in seconds (0 without the stream).
  double pictureSeconds = 0, soundSeconds = 0;
};
std::optional<VideoFacts> videoFactsOf(const std::filesystem::path& path);

// What the film's sound stream holds, read with FFmpeg directly.
struct SoundFacts {
  int channels = 0;
  double seconds = 0;  // from its first packet's start to its last packet's end
};
std::optional<SoundFacts> soundFactsOf(const std::filesystem::path& path);

// Each packet of the film's best video and sound streams, in the order the file holds them, with its
// times in seconds, read with FFmpeg directly.
struct PacketTimes {
  bool sound = false;
  double dts = 0, pts = 0, duration = 0;
};
std::vector<PacketTimes> packetTimesOf(const std::filesystem::path& path);
std::string majorBrandOf(const std::filesystem::path& path);

// Holds the film export queue from its making until release() (or its end): exports asked for
// meanwhile wait unanswered, so that a test acts while a film is still being exported.
class ExportQueueHold {
 public:
  ExportQueueHold();
  ~ExportQueueHold() { release(); }
  ExportQueueHold(const ExportQueueHold&) = delete;
  ExportQueueHold& operator=(const ExportQueueHold&) = delete;
  void release();

 private:
  std::shared_ptr<std::promise<void>> released_ = std::make_shared<std::promise<void>>();
  bool held_ = true;
};

}  // namespace test
