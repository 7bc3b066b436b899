// Films of several kinds, made with FFmpeg's libraries in the test, exported to MP4.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "media/VideoExportSession.h"
#include "support/core/Environment.h"
#include "support/media/FilmFiles.h"
#include "sys/MainLoop.h"

namespace {

namespace fs = std::filesystem;

class VideoExport : public ::testing::Test {
 protected:
  test::Environment env;
  fs::path in(const std::string& name) const { return env.root() / name; }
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
      // H.264 and AAC in QuickTime, as a phone films: copied, so its size stays whatever it is.
      {"phone.mov", {"mov", "libx264", "aac", 1344, 96, 10, 2.0}, 2, 1344, 96, "aac"},
      // H.264 with sound an MP4 does not hold: the picture is copied, the sound encoded.
      {"pcm.mov", {"mov", "libx264", "pcm_s16le", 160, 120, 10, 1.0}, 1, 160, 120, "aac"},
      // MPEG-4 Part 2 in AVI: both encoded, the length rounded to whole seconds.
      {"camera.avi", {"avi", "mpeg4", "pcm_s16le", 160, 120, 10, 2.6}, 3, 160, 120, "aac"},
      // Encoded pictures are kept within 1280 on their long side, at even sizes.
      {"wide.mkv", {"matroska", "mpeg4", "", 1344, 96, 10, 1.0}, 1, 1280, 90, ""},
      // A raw stream has no times: its pictures are timed by their rate.
      {"raw.h264", {"h264", "libx264", "", 176, 144, 10, 1.4}, 1, 176, 144, ""},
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
  // A film that does not tell its length reads as 0.
  const auto raw = media::readFilm(in("raw.h264"));
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->duration, 0);
}

TEST_F(VideoExport, WhatIsNoFilmIsRefusedAndAFailureIsToldApartLeavingNoFile) {
  test::writeFilm(in("film.mov"), {"mov", "libx264", "", 160, 120, 10, 1.0});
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
  EXPECT_FALSE(media::readFilm(in("notes.mp4")));
}

TEST_F(VideoExport, RunsOnItsQueueAnswersOnTheMainLoopAndStopsWhenCancelled) {
  test::writeFilm(in("film.avi"), {"avi", "mpeg4", "", 160, 120, 10, 1.0});
  std::vector<media::VideoExportResult> results;
  bool onMain = false;
  auto finished = std::make_shared<media::VideoExportSession>(in("film.avi"), in("done.mp4"));
  finished->exportAsynchronously([&](const media::VideoExportResult& result) {
    onMain = sys::isMainThread();
    results.push_back(result);
  });
  // Dropped at once: the export still answers.
  finished.reset();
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

}  // namespace
