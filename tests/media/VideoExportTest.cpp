// Films of several kinds, made with FFmpeg's libraries in the test, exported to MP4.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media/FilmModule.h"
#include "media/VideoExportSession.h"
#include "support/core/Environment.h"
#include "support/core/Patience.h"
#include "support/media/FilmFiles.h"
#include "sys/MainLoop.h"
#include "sys/WorkerThreads.h"

// A disk that fails part-way through a file: reads of the file named by `failingDevice` and
// `failingFile` that reach past `failingFrom` fail with `failingError`. FFmpeg reads films through
// read(2), which this program puts in front of the C library's (or the sanitizer's, which stays in
// the chain).
namespace {
std::atomic<ino_t> failingFile{0};
std::atomic<dev_t> failingDevice{0};
std::atomic<off_t> failingFrom{0};
std::atomic<int> failingError{0};
std::atomic<int> failedReads{0};
}  // namespace

extern "C" ssize_t __interceptor_read(int fd, void* buffer, size_t size) __attribute__((weak));

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read next = __interceptor_read ? &__interceptor_read : reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  if (const ino_t failing = failingFile.load(); failing != 0) {
    struct stat facts {};
    if (fstat(fd, &facts) == 0 && facts.st_ino == failing && facts.st_dev == failingDevice.load() &&
        lseek(fd, 0, SEEK_CUR) + static_cast<off_t>(size) > failingFrom.load()) {
      ++failedReads;
      errno = failingError.load();
      return -1;
    }
  }
  return next(fd, buffer, size);
}

namespace {

namespace fs = std::filesystem;

class VideoExport : public ::testing::Test {
 protected:
  test::Environment env;
  fs::path in(const std::string& name) const { return env.root() / name; }
};

// A film on a disk that fails part-way through it (see read above), healed at the end.
class FilmOnAFailingDisk {
 public:
  explicit FilmOnAFailingDisk(const fs::path& film) {
    test::writeFilm(film, {.container = "mp4", .videoEncoder = "mpeg4", .audioEncoder = "aac", .width = 320,
                           .height = 240, .seconds = 10.0, .grain = true, .indexFirst = true});
    EXPECT_EQ(stat(film.c_str(), &facts_), 0);
  }
  ~FilmOnAFailingDisk() { heal(); }
  // Reads reaching past `part` of the film fail with `error` from now on.
  void failFrom(double part, int error) {
    failingError.store(error);
    failingFrom.store(static_cast<off_t>(static_cast<double>(facts_.st_size) * part));
    failingDevice.store(facts_.st_dev);
    failedReads.store(0);
    failingFile.store(facts_.st_ino);
  }
  void heal() { failingFile.store(0); }

 private:
  struct stat facts_ {};
};

// The export's MP4: an MP4 brand, the red first picture decodes, the length and size as expected.
void expectMp4(const fs::path& file, const media::FilmInfo& film, int seconds, int width, int height,
               const std::string& audio) {
  EXPECT_EQ(test::majorBrandOf(file), "isom");
  EXPECT_EQ(film.videoCodec, "h264");
  EXPECT_EQ(film.audioCodec, audio);
  EXPECT_EQ(film.duration, seconds);
  EXPECT_EQ(std::make_pair(film.width, film.height), std::make_pair(width, height));
  const auto picture = test::firstPicture(file);
  ASSERT_TRUE(picture) << "the first picture does not decode";
  EXPECT_EQ(std::make_pair(picture->width, picture->height), std::make_pair(width, height));
  EXPECT_GT(picture->red, 200);
  EXPECT_LT(picture->green, 60);
  EXPECT_LT(picture->blue, 60);
  const auto readBack = media::readFilm(file);
  ASSERT_TRUE(readBack);
  EXPECT_EQ(readBack->duration, film.duration);
}

TEST_F(VideoExport, AnyFilmBecomesAnMp4CopiedWhereItCanBeAndEncodedWhereNot) {
  struct Case {
    const char* name;
    test::FilmSpec spec;
    int seconds, width, height;
    std::string audio;
  } const cases[] = {
      // H.264 and AAC in QuickTime, as a phone films: copied.
      {"phone.mov", {"mov", "libx264", "aac", 1280, 96, 10, 2.0}, 2, 1280, 96, "aac"},
      // H.264 with sound an MP4 does not hold: the picture is copied, the sound encoded.
      {"pcm.mov", {"mov", "libx264", "pcm_s16le", 160, 120, 10, 1.0}, 1, 160, 120, "aac"},
      // MPEG-4 Part 2 in AVI: both encoded, the length rounded to whole seconds.
      {"camera.avi", {"avi", "mpeg4", "pcm_s16le", 160, 120, 10, 2.6}, 3, 160, 120, "aac"},
      // Encoded pictures are kept within 1280 on their long side, at even sizes.
      {"wide.mkv", {"matroska", "mpeg4", "", 1344, 96, 10, 1.0}, 1, 1280, 90, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeFilm(in(c.name), c.spec);
    const fs::path out = env.root() / (std::string(c.name) + ".mp4");
    media::VideoExportSession session(in(c.name), out);
    const auto result = session.exportSynchronously();
    ASSERT_EQ(result.status, media::VideoExportStatus::Completed) << result.reason;
    expectMp4(out, result.film, c.seconds, c.width, c.height, c.audio);
  }
}

// A phone plays H.264 of the common profiles and HEVC, in 4:2:0, up to its screen's size: such a
// film is copied packet for packet. Anything else is encoded again, so that it plays everywhere.
TEST_F(VideoExport, OnlyWhatAPhonePlaysIsCopied) {
  struct Case {
    const char* name;
    test::FilmSpec spec;
    bool copied;
    int width, height;  // as stored in the export
  } const cases[] = {
      {"720p High", {"mp4", "libx264", "", 1280, 720, 10, 0.5, false, "yuv420p", "superfast"}, true, 1280, 720},
      {"just over 1280", {"mov", "libx264", "", 1296, 72, 10, 0.5}, false, 1280, 70},
      {"4:4:4", {"mov", "libx264", "", 160, 120, 10, 0.5, false, "yuv444p"}, false, 160, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path source = in(std::string(c.name) + ".film");
    const fs::path out = in(std::string(c.name) + ".mp4");
    test::writeFilm(source, c.spec);
    const auto before = test::videoFactsOf(source);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->pixelFormat, c.spec.pixelFormat);
    media::VideoExportSession session(source, out);
    const auto result = session.exportSynchronously();
    ASSERT_EQ(result.status, media::VideoExportStatus::Completed) << result.reason;
    const auto after = test::videoFactsOf(out);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->pixelFormat, "yuv420p");
    EXPECT_EQ(std::make_pair(after->width, after->height), std::make_pair(c.width, c.height));
    // A copy holds the very packets of the source; an encoded film others.
    EXPECT_EQ(after->bytes == before->bytes, c.copied) << before->bytes << " bytes in, " << after->bytes << " out";
    if (c.copied) {
      EXPECT_EQ(after->profile, before->profile);
    }
  }
}

// A film filmed with the phone upright is stored on its side with a display rotation: the export
// keeps the rotation, copied or encoded, and tells the size a viewer sees; its first picture stands
// upright.
TEST_F(VideoExport, AFilmStoredOnItsSideKeepsItsRotationAndTellsItsUprightSize) {
  struct Case {
    const char* name;
    test::FilmSpec spec;
  } const cases[] = {
      {"copied", {"mov", "libx264", "aac", 160, 96, 10, 1.0, false, "yuv420p", "ultrafast", 90}},
      {"encoded", {"mov", "mpeg4", "", 160, 96, 10, 1.0, false, "yuv420p", "ultrafast", -90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path source = in(std::string(c.name) + ".mov");
    const fs::path out = in(std::string(c.name) + ".mp4");
    test::writeFilm(source, c.spec);
    const auto stored = test::videoFactsOf(source);
    ASSERT_TRUE(stored);
    ASSERT_NEAR(std::abs(stored->rotation), 90, 0.5);
    const auto read = media::readFilm(source);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::make_pair(read->width, read->height), std::make_pair(96, 160));
    media::VideoExportSession session(source, out);
    const auto result = session.exportSynchronously();
    ASSERT_EQ(result.status, media::VideoExportStatus::Completed) << result.reason;
    EXPECT_EQ(std::make_pair(result.film.width, result.film.height), std::make_pair(96, 160));
    const auto facts = test::videoFactsOf(out);
    ASSERT_TRUE(facts);
    EXPECT_EQ(std::make_pair(facts->width, facts->height), std::make_pair(160, 96));
    EXPECT_NEAR(facts->rotation, stored->rotation, 0.5);

    // The square moves along the stored picture's top, which a viewer sees as a side.
    const auto frame = media::firstFrameOfFilm(out);
    ASSERT_TRUE(frame);
    ASSERT_EQ(std::make_pair(frame->width, frame->height), std::make_pair(96, 160));
    const auto pixel = [&](int x, int y) { return &frame->rgba[(static_cast<std::size_t>(y) * 96 + x) * 4]; };
    EXPECT_GT(pixel(48, 80)[0], 200);  // red in the middle
    EXPECT_LT(pixel(48, 80)[1], 60);
    // The stored picture's top-left square, where a viewer sees it: turned a quarter to the left
    // (the matrix's 90) it is at the bottom left, to the right (-90) at the top right.
    const int across = stored->rotation > 0 ? 5 : 90, down = stored->rotation > 0 ? 154 : 5;
    EXPECT_GT(pixel(across, down)[1], 200) << "the first picture is not turned upright";
    EXPECT_LT(pixel(95 - across, 159 - down)[1], 60);
  }
}

TEST_F(VideoExport, WhatIsNoFilmIsRefusedAndAFailureIsToldApartLeavingNoFile) {
  test::writeFilm(in("film.mov"), {"mov", "libx264", "", 160, 120, 10, 1.0});
  test::writeFilm(in("film.ts"), {"mpegts", "libx264", "", 160, 120, 10, 1.0});
  test::writeFilm(in("raw.h264"), {"h264", "libx264", "", 176, 144, 10, 1.4});
  // Lists of other files posing as films: were they followed, the film they name would be sent.
  std::ofstream(in("list.mp4"), std::ios::binary) << "ffconcat version 1.0\nfile film.ts\n";
  std::ofstream(in("playlist.mp4"), std::ios::binary)
      << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nfilm.ts\n#EXT-X-ENDLIST\n";
  // A film made for streaming, its index in front, cut off in the middle of its pictures.
  test::writeFilm(in("long.mp4"), {"mp4", "libx264", "", 160, 120, 10, 10.0, false, "yuv420p", "ultrafast", 0, true});
  std::ofstream(in("halved.mp4"), std::ios::binary) << std::ifstream(in("long.mp4"), std::ios::binary).rdbuf();
  fs::resize_file(in("halved.mp4"), fs::file_size(in("long.mp4")) * 4 / 10);
  std::ofstream(in("notes.mp4"), std::ios::binary) << "not a film at all";
  std::ofstream(in("notes.txt"), std::ios::binary) << "not a film\neither\n";
  std::ofstream(in("cut.mp4"), std::ios::binary) << std::ifstream(in("film.mov"), std::ios::binary).rdbuf();
  fs::resize_file(in("cut.mp4"), 200);
  std::ofstream(in("a-file"), std::ios::binary) << "x";
  struct Case {
    const char* name;
    fs::path source, output;
    media::VideoExportStatus status;
  } const cases[] = {
      {"text", in("notes.mp4"), in("out.mp4"), media::VideoExportStatus::Unreadable},
      {"text file", in("notes.txt"), in("out.mp4"), media::VideoExportStatus::Unreadable},
      {"film cut short of its index", in("cut.mp4"), in("out.mp4"), media::VideoExportStatus::Unreadable},
      {"film cut short of its pictures", in("halved.mp4"), in("out.mp4"), media::VideoExportStatus::Unreadable},
      {"raw stream, no container", in("raw.h264"), in("out.mp4"), media::VideoExportStatus::Unreadable},
      {"list of files", in("list.mp4"), in("out.mp4"), media::VideoExportStatus::Unreadable},
      {"playlist", in("playlist.mp4"), in("out.mp4"), media::VideoExportStatus::Unreadable},
      {"missing source", in("gone.mov"), in("out.mp4"), media::VideoExportStatus::Failed},
      {"folder", env.root(), in("out.mp4"), media::VideoExportStatus::Failed},
      {"output folder cannot be written", in("film.mov"), in("a-file") / "out.mp4", media::VideoExportStatus::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    media::VideoExportSession session(c.source, c.output);
    const auto result = session.exportSynchronously();
    EXPECT_EQ(result.status, c.status) << result.reason;
    EXPECT_FALSE(result.reason.empty());
    EXPECT_FALSE(fs::exists(c.output));
  }
  for (const char* name : {"notes.mp4", "raw.h264", "list.mp4", "playlist.mp4"}) {
    EXPECT_FALSE(media::readFilm(in(name))) << name;
    EXPECT_FALSE(media::firstFrameOfFilm(in(name))) << name;
  }
}

// A film copied or downloaded only in part declares a length its file no longer holds: whatever its
// container, it is refused rather than sent as its first seconds. Whole, the same films go out.
TEST_F(VideoExport, AFilmCutShortOfItsDeclaredLengthIsRefusedInEveryContainer) {
  struct Case {
    const char* name;
    test::FilmSpec spec;
  } const cases[] = {
      {"film.mkv", {.container = "matroska", .videoEncoder = "mpeg4", .audioEncoder = "mp2"}},
      {"silent.mkv", {.container = "matroska", .videoEncoder = "libx264"}},
      {"film.webm", {.container = "webm", .videoEncoder = "libvpx", .audioEncoder = "libvorbis"}},
      {"film.flv", {.container = "flv", .videoEncoder = "libx264", .audioEncoder = "aac"}},
      {"film.avi", {.container = "avi", .videoEncoder = "mpeg4", .audioEncoder = "pcm_s16le"}},
      {"silent.avi", {.container = "avi", .videoEncoder = "mpeg4"}},
      // Cut from a longer recording: the first picture comes 2 s in.
      {"late.mkv", {.container = "matroska", .videoEncoder = "mpeg4", .audioEncoder = "mp2", .firstTime = 2.0}},
      {"late.webm", {.container = "webm", .videoEncoder = "libvpx", .audioEncoder = "libvorbis", .firstTime = 2.0}},
      {"late.flv", {.container = "flv", .videoEncoder = "libx264", .audioEncoder = "aac", .firstTime = 2.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::FilmSpec spec = c.spec;
    spec.seconds = 10.0;
    test::writeFilm(in(c.name), spec);
    const fs::path cut = in(std::string("cut ") + c.name);
    fs::copy_file(in(c.name), cut);
    fs::resize_file(cut, fs::file_size(in(c.name)) * 4 / 10);

    media::VideoExportSession whole(in(c.name), in("whole.mp4"));
    const auto exported = whole.exportSynchronously();
    EXPECT_EQ(exported.status, media::VideoExportStatus::Completed) << exported.reason;
    EXPECT_EQ(exported.film.duration, 10);
    fs::remove(in("whole.mp4"));

    media::VideoExportSession session(cut, in("cut.mp4"));
    const auto result = session.exportSynchronously();
    EXPECT_EQ(result.status, media::VideoExportStatus::Unreadable)
        << "sent as " << result.film.duration << " s: " << result.reason;
    EXPECT_FALSE(fs::exists(in("cut.mp4")));
  }
}

// A camera that films 16:9 in 1440 columns (HDV) stores pixels a third wider than high, and says so:
// the export tells the size a viewer sees, copied or encoded, and the still has that shape.
TEST_F(VideoExport, AFilmOfWidePixelsTellsTheSizeAViewerSees) {
  struct Case {
    const char* name;
    test::FilmSpec spec;
    std::pair<int, int> viewed, exported, still;  // the still within 200
  } const cases[] = {
      {"hdv.ts",
       {.container = "mpegts", .videoEncoder = "mpeg2video", .width = 1440, .height = 1080, .seconds = 0.5,
        .pixelWidth = 4, .pixelHeight = 3},
       {1920, 1080}, {1707, 960}, {200, 112}},
      {"copied.mov",
       {.container = "mov", .videoEncoder = "libx264", .width = 160, .height = 120, .seconds = 0.5,
        .pixelWidth = 4, .pixelHeight = 3},
       {213, 120}, {213, 120}, {200, 113}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeFilm(in(c.name), c.spec);
    const auto read = media::readFilm(in(c.name));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::make_pair(read->width, read->height), c.viewed);
    const fs::path out = in(std::string(c.name) + ".mp4");
    media::VideoExportSession session(in(c.name), out);
    const auto result = session.exportSynchronously();
    ASSERT_EQ(result.status, media::VideoExportStatus::Completed) << result.reason;
    EXPECT_EQ(std::make_pair(result.film.width, result.film.height), c.exported);
    const auto still = media::firstFrameOfFilm(out, 200);
    ASSERT_TRUE(still);
    EXPECT_EQ(std::make_pair(still->width, still->height), c.still);
    const auto whole = media::firstFrameOfFilm(out);
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::make_pair(whole->width, whole->height), c.exported);
  }
}

// A still is taken from films of any size: small ones, not made smaller, are converted at their own
// size, which FFmpeg's converter writes in whole blocks of pixels.
TEST_F(VideoExport, TheStillOfASmallFilmIsItsWholePicture) {
  const std::pair<int, int> sizes[] = {{2, 2}, {4, 4}, {8, 8}, {12, 12}, {30, 30}, {120, 90}, {200, 200}, {202, 98}};
  for (const auto& [width, height] : sizes) {
    const std::string name = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(name);
    test::writeFilm(in(name + ".mov"), {"mov", "libx264", "", width, height, 10, 0.3});
    const auto still = media::firstFrameOfFilm(in(name + ".mov"), 200);
    ASSERT_TRUE(still);
    const int side = std::max(width, height);
    const int expectedWidth = side > 200 ? static_cast<int>(std::lround(width * 200.0 / side)) : width;
    const int expectedHeight = side > 200 ? static_cast<int>(std::lround(height * 200.0 / side)) : height;
    EXPECT_EQ(std::make_pair(still->width, still->height), std::make_pair(expectedWidth, expectedHeight));
    ASSERT_EQ(still->rgba.size(), static_cast<std::size_t>(still->width) * still->height * 4);
    // Red below the square along the top, to the last row.
    const std::uint8_t* last = &still->rgba[(static_cast<std::size_t>(still->height - 1) * still->width) * 4];
    if (height >= 12) {
      EXPECT_GT(last[0], 200);
      EXPECT_LT(last[1], 60);
    }
    EXPECT_EQ(last[3], 255);
  }
}

// Broadcast sound changes its channels where a programme ends (stereo to mono, 2.0 to 5.1) within
// one stream: the whole film is exported, its sound converted as it comes.
TEST_F(VideoExport, SoundThatChangesItsChannelsOnTheWayIsConvertedThroughout) {
  struct Case {
    const char* name;
    test::FilmSpec spec;
  } const cases[] = {
      {"stereo then mono.ts",
       {.container = "mpegts", .videoEncoder = "mpeg2video", .audioEncoder = "mp2", .channels = 2, .channelsFromHalfway = 1}},
      {"2.0 then 5.1.ts",
       {.container = "mpegts", .videoEncoder = "mpeg2video", .audioEncoder = "ac3", .channels = 2, .channelsFromHalfway = 6}},
      {"mono then stereo.mkv",
       {.container = "matroska", .videoEncoder = "mpeg4", .audioEncoder = "mp2", .channels = 1, .channelsFromHalfway = 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::FilmSpec& spec = c.spec;
    test::writeFilm(in(c.name), spec);
    const fs::path out = in(std::string(c.name) + ".mp4");
    media::VideoExportSession session(in(c.name), out);
    const auto result = session.exportSynchronously();
    ASSERT_EQ(result.status, media::VideoExportStatus::Completed) << result.reason;
    EXPECT_EQ(result.film.audioCodec, "aac");
    EXPECT_EQ(result.film.duration, 2);
    // All of the sound, in the channels it began with (two at most).
    const auto sound = test::soundFactsOf(out);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, std::min(2, spec.channels));
    EXPECT_NEAR(sound->seconds, spec.seconds, 0.1);
  }
}

// The spans a stream of the export covers, in seconds from the picture's first time: its packets
// in the order of their times, those that follow on within 0.15 s (a picture of these films lasts
// 0.1 s) joined into one span. Each packet is taken as long as the stream's shortest: an MP4 gives a
// packet followed by a gap the gap's length as well.
using Spans = std::vector<std::pair<double, double>>;
Spans spansOf(const std::vector<test::PacketTimes>& packets, bool sound) {
  std::vector<test::PacketTimes> picked;
  double origin = INFINITY, length = INFINITY;
  for (const auto& p : packets) {
    if (!p.sound) origin = std::min(origin, p.pts);
    if (p.sound != sound) continue;
    picked.push_back(p);
    if (p.duration > 0) length = std::min(length, p.duration);
  }
  if (!std::isfinite(length)) length = 0;
  std::sort(picked.begin(), picked.end(), [](const auto& a, const auto& b) { return a.pts < b.pts; });
  Spans spans;
  for (const auto& p : picked) {
    const double at = p.pts - origin;
    if (spans.empty() || at > spans.back().second + 0.15) spans.push_back({at, at});
    spans.back().second = std::max(spans.back().second, at + length);
  }
  return spans;
}

// Within two pictures: where a second recording's times overlap the first's, it follows a little
// later, or a decoder that finds the showing times out of order times pictures by their decoding.
void expectSpans(const Spans& got, const Spans& expected, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, expected[i].first, 0.2) << "span " << i;
    EXPECT_NEAR(got[i].second, expected[i].second, 0.2) << "span " << i;
  }
}

// Each stream's decoding times rise from packet to packet, in the order the file holds them.
void expectRisingTimes(const std::vector<test::PacketTimes>& packets) {
  for (const bool sound : {false, true}) {
    double last = -INFINITY;
    int falls = 0;
    for (const auto& p : packets) {
      if (p.sound != sound) continue;
      if (!(p.dts > last)) ++falls;
      last = p.dts;
    }
    EXPECT_EQ(falls, 0) << (sound ? "sound" : "picture");
  }
}

// Two recordings joined end to end, the second's clock starting again, a recorder's clock set ahead
// half-way (the second recording 30 s later on the clock) or back a little: the second half follows
// the first in the export, picture and sound together, copied or encoded, with rising times, and the
// film is whole, not cut short of the length its clock spans. Sound that leaves off for longer than
// any jump while the picture goes on is no jump: it comes back beside the picture where it was. A
// jump of the picture after the sound has ended is one.
TEST_F(VideoExport, AFilmWhoseClockStartsAgainOrLeapsAheadRunsOnAcrossTheJump) {
  const struct {
    const char* name;
    test::FilmSpec spec;
  } kinds[] = {
      {"encoded.ts", {.container = "mpegts", .videoEncoder = "mpeg2video", .audioEncoder = "mp2"}},
      {"copied.ts", {.container = "mpegts", .videoEncoder = "libx264", .audioEncoder = "aac"}},
  };
  enum class Clock { StartsAgain, Joined, StartsAgainAfterTheSoundEnded, SoundLeavesOff };
  const struct {
    const char* name;
    Clock clock;
    double secondStartsAt;  // joined: the second recording's first time (the first's lasts 3 s)
    int seconds;
    Spans sound;
  } cases[] = {
      {"starting again", Clock::StartsAgain, 0, 6, {{0, 6}}},
      {"leaping ahead", Clock::Joined, 33.0, 6, {{0, 6}}},
      {"set back 50 ms", Clock::Joined, 2.95, 6, {{0, 6}}},
      // The second recording's first pictures decode two pictures ahead of their showing: 80 ms
      // before the first recording's last.
      {"running on, its decoding times stepping back 80 ms", Clock::Joined, 3.02, 6, {{0, 6}}},
      {"running, the sound leaving off for 12 s", Clock::SoundLeavesOff, 0, 16, {{0, 2}, {14, 16}}},
      // No other track's word comes: the jump stands, as in a film of pictures alone.
      {"starting again after the sound ended", Clock::StartsAgainAfterTheSoundEnded, 0, 6, {{0, 1}}},
  };
  for (const auto& c : cases) {
    for (const auto& kind : kinds) {
      SCOPED_TRACE(std::string(kind.name) + ", the clock " + c.name);
      test::FilmSpec spec = kind.spec;
      if (c.clock == Clock::Joined || c.clock == Clock::StartsAgainAfterTheSoundEnded) {
        spec.seconds = 3.0;
        if (c.clock == Clock::StartsAgainAfterTheSoundEnded) spec.soundMissingFrom = 1, spec.soundMissingUntil = 3;
        test::writeFilm(in("first.ts"), spec);
        if (c.clock == Clock::StartsAgainAfterTheSoundEnded) spec.audioEncoder.clear();
        spec.firstTime = c.secondStartsAt;
        test::writeFilm(in("second.ts"), spec);
        std::ofstream joined(in(kind.name), std::ios::binary);
        for (const char* part : {"first.ts", "second.ts"}) joined << std::ifstream(in(part), std::ios::binary).rdbuf();
      } else {
        spec.seconds = c.seconds;
        spec.clockRestartsHalfway = c.clock == Clock::StartsAgain;
        if (c.clock == Clock::SoundLeavesOff) spec.soundMissingFrom = 2, spec.soundMissingUntil = 14;
        test::writeFilm(in(kind.name), spec);
      }
      const fs::path out = in(std::string(kind.name) + ".mp4");
      media::VideoExportSession session(in(kind.name), out);
      const auto result = session.exportSynchronously();
      EXPECT_EQ(result.status, media::VideoExportStatus::Completed) << result.reason;
      if (result.status != media::VideoExportStatus::Completed) continue;
      EXPECT_EQ(result.film.duration, c.seconds);
      const auto packets = test::packetTimesOf(out);
      expectRisingTimes(packets);
      expectSpans(spansOf(packets, false), {{0, c.seconds}}, "picture");
      expectSpans(spansOf(packets, true), c.sound, "sound");
    }
  }
}

// The disk failing on the way (or the file's permissions, or the file itself gone from a network
// share) is a failure to read, as it is when the film is opened: nothing says the film is of the
// wrong kind.
TEST_F(VideoExport, AReadThatFailsOnTheWayIsAFailureNotAFilmOfTheWrongKind) {
  FilmOnAFailingDisk disk(in("film.mp4"));
  for (const int error : {EIO, EACCES, ENOENT}) {
    SCOPED_TRACE(std::strerror(error));
    for (const double part : {0.0, 0.6}) {
      SCOPED_TRACE(part);
      disk.failFrom(part, error);
      media::VideoExportSession session(in("film.mp4"), in("out.mp4"));
      const auto result = session.exportSynchronously();
      disk.heal();
      EXPECT_EQ(result.status, media::VideoExportStatus::Failed) << result.reason;
      EXPECT_FALSE(fs::exists(in("out.mp4")));
    }
  }
  media::VideoExportSession session(in("film.mp4"), in("out.mp4"));
  EXPECT_EQ(session.exportSynchronously().status, media::VideoExportStatus::Completed);
}

// FFmpeg comes from a module beside the program. Where it is missing, a film cannot be read and an
// export fails as one that could not be done, leaving no file.
TEST_F(VideoExport, WithoutTheFilmModuleAnExportFails) {
  test::writeFilm(in("film.mov"), {"mov", "libx264", "", 160, 120, 10, 1.0});
  struct PutBack {
    ~PutBack() { media::FilmModule::setModuleFile(std::nullopt); }
  } putBack;
  media::FilmModule::setModuleFile(in("missing") / media::FilmModule::kModuleName);
  EXPECT_FALSE(media::readFilm(in("film.mov")));
  EXPECT_FALSE(media::firstFrameOfFilm(in("film.mov")));
  EXPECT_EQ(media::VideoExportSession::h264EncoderName(), "");
  media::VideoExportSession session(in("film.mov"), in("out.mp4"));
  const auto result = session.exportSynchronously();
  EXPECT_EQ(result.status, media::VideoExportStatus::Failed);
  EXPECT_NE(result.reason.find("film module"), std::string::npos) << result.reason;
  EXPECT_FALSE(fs::exists(in("out.mp4")));

  media::FilmModule::setModuleFile(std::nullopt);
  EXPECT_TRUE(media::readFilm(in("film.mov")));
}

TEST_F(VideoExport, RunsOnItsQueueAnswersOnTheMainLoopAndStopsWhenCancelled) {
  test::writeFilm(in("film.avi"), {"avi", "mpeg4", "", 160, 120, 10, 1.0});
  std::vector<media::VideoExportResult> results;
  bool onMain = false;
  media::VideoExportSession finished(in("film.avi"), in("done.mp4"));
  finished.exportAsynchronously([&](const media::VideoExportResult& result) {
    onMain = sys::isMainThread();
    results.push_back(result);
  });
  env.runUntilIdle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(results[0].status, media::VideoExportStatus::Completed) << results[0].reason;
  EXPECT_TRUE(fs::is_regular_file(in("done.mp4")));

  media::VideoExportSession cancelled(in("film.avi"), in("cancelled.mp4"));
  cancelled.cancelExport();
  cancelled.exportAsynchronously([&](const media::VideoExportResult& result) { results.push_back(result); });
  env.runUntilIdle();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1].status, media::VideoExportStatus::Cancelled);
  EXPECT_FALSE(fs::exists(in("cancelled.mp4")));
}

// Cancelled while it writes: the part written is removed.
TEST_F(VideoExport, AnExportCancelledOnItsWayLeavesNoPartOfItsFile) {
  test::writeFilm(in("long.avi"), {"avi", "mpeg4", "", 320, 240, 25, 20.0});
  media::VideoExportSession session(in("long.avi"), in("part.mp4"));
  media::VideoExportResult result;
  std::atomic<bool> ended{false};
  std::thread exporting([&] {
    result = session.exportSynchronously();
    ended = true;
  });
  // The export writes from the moment its file is there.
  bool begun = false;
  test::waitFor([&] { return (begun = fs::exists(in("part.mp4"))) || ended; });
  session.cancelExport();
  exporting.join();
  ASSERT_TRUE(begun) << "the export never began to write";
  EXPECT_EQ(result.status, media::VideoExportStatus::Cancelled) << "the export ended before it was cancelled";
  EXPECT_FALSE(fs::exists(in("part.mp4")));
}

// A film read from a disk that stalls (a network share that stopped answering) keeps its export
// inside FFmpeg's reading, which tries again and again. The end of its session, or of the program,
// still ends it at once: the export answers Cancelled and leaves no file, and the program's end does
// not wait for it.
TEST_F(VideoExport, AnExportStalledOnItsDiskEndsWithItsSessionOrTheProgram) {
  using Session = std::unique_ptr<media::VideoExportSession>;
  FilmOnAFailingDisk disk(in("film.mp4"));
  struct Case {
    const char* what;
    void (*end)(Session& session);
  };
  const Case cases[] = {
      {"its session goes", [](Session& session) { session.reset(); }},
      // The disk stays stalled until the stop has returned: it ends only if the export is cut short,
      // however long the machine takes to unwind the export's codecs (at background priority).
      {"the program ends",
       [](Session&) { EXPECT_TRUE(sys::stopWorkerThreads(test::hangBound())) << "the stop waited for the export"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    disk.failFrom(0.5, EAGAIN);
    std::optional<media::VideoExportResult> result;
    auto session = std::make_unique<media::VideoExportSession>(in("film.mp4"), in("out.mp4"));
    session->exportAsynchronously([&](const media::VideoExportResult& answer) { result = answer; });
    const auto exporting = [] { return !sys::MainLoop::shared().workInFlight().empty(); };
    ASSERT_TRUE(test::waitFor([&] { return failedReads.load() >= 10 || !exporting(); }) && exporting())
        << "the export never met the stalled disk";
    c.end(session);
    EXPECT_NO_THROW(env.runUntilIdle()) << "the export stayed where the disk stalled";
    disk.heal();
    env.runUntilIdle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, media::VideoExportStatus::Cancelled) << result->reason;
    EXPECT_FALSE(fs::exists(in("out.mp4")));
  }
}

}  // namespace
