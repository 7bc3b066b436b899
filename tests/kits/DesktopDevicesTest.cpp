// The desktop program's album, camera, QR scanner and device fallback, with a webcam the test
// shows frames through and a file chooser that answers as the user would.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>

#include "kits/DesktopDevices.h"
#include "kits/DesktopImagePicker.h"
#include "kits/DesktopQrCapture.h"
#include "kits/QrCapture.h"
#include "kits/Webcam.h"
#include "media/AudioDevice.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "media/ScriptedInput.h"
#include "media/SilentSink.h"
#include "media/SoundCard.h"
#include "media/SystemSound.h"
#include "support/core/Environment.h"
#include "support/media/MediaEnvironment.h"
#include "sys/DispatchQueue.h"

namespace {

namespace fs = std::filesystem;

// Converts to RGBA8888 first, so whatever format the test drew in, the frame holds four bytes a
// pixel in red, green, blue, alpha order. A 64 by 48 picture becomes 64 * 48 * 4 = 12288 bytes.
kits::CameraFrame frameOf(const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  kits::CameraFrame frame;
  frame.width = rgba.width();
  frame.height = rgba.height();
  // Rows are copied one by one at their visible width, so bytes a QImage may keep between rows do
  // not get into the frame.
  for (int y = 0; y < rgba.height(); ++y)
    frame.rgba.insert(frame.rgba.end(), rgba.constScanLine(y), rgba.constScanLine(y) + rgba.width() * 4);
  return frame;
}

// The colour reads as alpha, red, green, blue: 0xffff8000 is red 255, green 128, blue 0, which are
// the numbers the camera test looks for.
QImage filled(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Encoding as UTF-8 lets a Chinese text survive the round trip as well as an address does. The
// margin keeps white around the code, which a reader needs to find its edges.
QImage qrImage(const std::string& text) {
  const auto matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                          .setEncoding(ZXing::CharacterSet::UTF8)
                          .setMargin(4)
                          .encode(text, 240, 240);
  // The image takes its size from the matrix the writer returned, not from the 240 asked for, so
  // the loop below stays inside both.
  QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
  for (int y = 0; y < matrix.height(); ++y)
    for (int x = 0; x < matrix.width(); ++x) image.setPixel(x, y, matrix.get(x, y) ? 0xff000000 : 0xffffffff);
  return image;
}

// A webcam whose frames the test shows.
class TestWebcam final : public kits::FrameSource {
 public:
  // When false, start() fails before it keeps the handler or sets `running`, as a webcam that
  // cannot be opened would.
  bool opens = true;
  // Counts attempts, the failed ones too, so zero proves that nobody even tried the webcam.
  int starts = 0;
  bool running = false;

  bool start(FrameHandler handler) override {
    ++starts;
    if (!opens) return false;
    handler_ = std::move(handler);
    running = true;
    return true;
  }
  void stop() override { running = false; }
  // Calls the handler directly on the caller's thread and checks `running` before each frame. A
  // handler that stops the webcam therefore ends the loop, and showing frames to a stopped webcam
  // does nothing.
  void show(const kits::CameraFrame& frame, int times = 1) {
    for (int i = 0; i < times && running; ++i) handler_(frame);
  }

 private:
  // Stays set after stop(); `running` is what keeps it from being called.
  FrameHandler handler_;
};

// Each test gets a fresh environment, an empty record of dialogs and a webcam of its own. The
// audio devices, the audio session and the shared picker and scanner outlive a test, so they have
// to be put back by hand.
class DesktopDevicesTest : public ::testing::Test {
 protected:
  // Runs while the members still exist. A chooser holds a pointer to this fixture, so a shared
  // picker or scanner built with one must be let go here, before the fixture is destroyed.
  void TearDown() override {
    media::AudioDevices::reset();
    media::AudioSession::sharedInstance().reset();
    media::SystemSound::setAudible(false);
    kits::ImagePicker::setShared(nullptr);
    kits::QrCapture::setShared(nullptr);
  }

  // Answers every choice with `answer`, on the main loop as the dialog does.
  kits::FileChooser chooser() {
    // The choice is recorded at once, but the answer waits until the main queue runs. `answer` is
    // copied when the dialog is asked for, so a test must set it before it picks. The
    // WithdrawChoice returned does not touch the queued answer: it still arrives after a dismiss,
    // and the picker has to ignore it.
    return [this](const kits::FileChoice& choice, std::function<void(std::vector<fs::path>)> done) {
      asked.push_back(choice);
      sys::mainQueue().async([done, files = answer] { done(files); });
      return kits::WithdrawChoice();
    };
  }
  // The file's suffix decides the picture format. A failed save is reported, but the path is still
  // returned and the test goes on.
  fs::path save(const QImage& image, const std::string& name) {
    const fs::path file = env.root() / name;
    EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
    return file;
  }

  // Declared first and so destroyed last: its files and queues outlast the other members.
  test::Environment env;
  // One entry for each dialog asked for. It only grows, so tests that loop over cases clear it
  // before they count.
  std::vector<kits::FileChoice> asked;
  // What the next dialog gives back; an empty list is the user cancelling.
  std::vector<fs::path> answer;
  // Shared with the picker or scanner under test, while the test keeps its own hold to show frames
  // and look at `running`.
  std::shared_ptr<TestWebcam> webcam = std::make_shared<TestWebcam>();
};

TEST_F(DesktopDevicesTest, TheAlbumIsAFileDialogAndItsPictureComesBackAsTheLocalPickerGivesIt) {
  const fs::path wide = save(filled(300, 200, 0xff2080ff), "wide.png");
  kits::DesktopImagePicker picker(nullptr, chooser());
  struct Case {
    std::vector<fs::path> chosen;
    bool edit;
    bool picked;
    int width, height;
  };
  // Editing crops to a square of the shorter side, so 300 by 200 comes back as 200 by 200. An
  // empty choice and a path with no file behind it both have to answer with no picture.
  for (const Case& c : {Case{{wide}, false, true, 300, 200}, Case{{wide}, true, true, 200, 200},
                        Case{{}, false, false, 0, 0}, Case{{env.root() / "not-a-picture.png"}, false, false, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.chosen.size() << " edit " << c.edit);
    answer = c.chosen;
    asked.clear();
    std::optional<kits::PickedImage> result;
    // A cancel and an answer that never came both leave `result` empty; this flag tells them
    // apart.
    bool told = false;
    picker.pick(kits::PickerSource::PhotoLibrary, c.edit, [&](const std::optional<kits::PickedImage>& image) {
      told = true;
      result = image;
    });
    // The chooser's answer sits on the main queue until this runs, so the callback cannot be
    // checked earlier.
    env.runUntilIdle();
    ASSERT_TRUE(told);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, kits::DesktopImagePicker::kAlbumTitle);
    EXPECT_FALSE(asked[0].multiple);
    ASSERT_EQ(result.has_value(), c.picked);
    if (!result) continue;
    EXPECT_EQ(result->width, c.width);
    EXPECT_EQ(result->height, c.height);
    EXPECT_EQ(result->edited, c.edit);
    EXPECT_FALSE(result->bytes.empty());
  }
}

TEST_F(DesktopDevicesTest, SeveralPicturesFromTheDialogNeverMoreThanAsked) {
  answer = {save(filled(10, 10, 0xffff0000), "a.png"), save(filled(10, 10, 0xff00ff00), "b.png"),
            save(filled(10, 10, 0xff0000ff), "c.png")};
  kits::DesktopImagePicker picker(nullptr, chooser());
  std::vector<kits::PickedImage> images;
  // The dialog gives three files although two were asked for, as a file dialog has no limit of its
  // own. The first two are kept in the order chosen, so the second picture is `answer[1]`.
  picker.pickMultiple(2, [&](const std::vector<kits::PickedImage>& picked) { images = picked; });
  env.runUntilIdle();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].multiple);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[1].path, answer[1].string());
}

TEST_F(DesktopDevicesTest, AFilmComesFromTheDialogFilteredToFilms) {
  const fs::path film = env.root() / "film.mp4";
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // the picker looks. They are no real film: the pick must succeed without decoding it.
  std::ofstream(film, std::ios::binary) << "film";
  kits::DesktopImagePicker picker(nullptr, chooser());
  struct Case {
    std::vector<fs::path> chosen;
    std::optional<std::string> picked;
  } const cases[] = {{{film}, film.string()}, {{}, std::nullopt}, {{env.root() / "gone.mp4"}, std::nullopt}};
  for (const auto& c : cases) {
    answer = c.chosen;
    asked.clear();
    bool told = false;
    std::optional<kits::PickedVideo> result;
    picker.pickVideo([&](const std::optional<kits::PickedVideo>& video) {
      told = true;
      result = video;
    });
    env.runUntilIdle();
    ASSERT_TRUE(told);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, kits::DesktopImagePicker::kVideoTitle);
    EXPECT_TRUE(asked[0].videos);
    EXPECT_FALSE(asked[0].multiple);
    // Turning the result into an optional path lets one comparison cover all three cases: the film
    // gives its path, while a cancel and a missing file both give nothing.
    EXPECT_EQ(result ? std::optional<std::string>(result->path) : std::nullopt, c.picked);
  }
}

TEST_F(DesktopDevicesTest, TheCameraTakesAFrameOnceTheWebcamHasSettled) {
  kits::DesktopImagePicker picker(webcam, chooser());
  std::optional<kits::PickedImage> result;
  picker.pick(kits::PickerSource::Camera, false, [&](const std::optional<kits::PickedImage>& image) { result = image; });
  // pick() starts the webcam before it returns; without that, show() below would deliver nothing.
  ASSERT_TRUE(webcam->running);
  // The first frames are dark while the webcam adjusts; the one taken is the settled picture.
  webcam->show(frameOf(filled(64, 48, 0xff000000)), kits::DesktopImagePicker::kSettleFrames - 1);
  // With kSettleFrames - 1 dark frames before it, this orange one is number kSettleFrames and is
  // the one taken. The dark frame after it must not replace it.
  webcam->show(frameOf(filled(64, 48, 0xffff8000)));
  webcam->show(frameOf(filled(64, 48, 0xff000000)));
  env.runUntilIdle();
  EXPECT_FALSE(webcam->running);
  EXPECT_TRUE(asked.empty());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->width, 64);
  EXPECT_EQ(result->height, 48);
  // The result holds an encoded picture, so it is decoded again to look at its colour. The margin
  // of 8 on each channel leaves room for a lossy format.
  QImage taken;
  ASSERT_TRUE(taken.loadFromData(reinterpret_cast<const uchar*>(result->bytes.data()), int(result->bytes.size())));
  const QColor middle = taken.pixelColor(32, 24);
  EXPECT_NEAR(middle.red(), 255, 8);
  EXPECT_NEAR(middle.green(), 128, 8);
  EXPECT_NEAR(middle.blue(), 0, 8);
  // The next picture does not wait for the timeout of the last one.
  env.advance(kits::DesktopImagePicker::kWebcamTimeout + 1);
  // A timeout left armed after the picture was taken would open the file dialog here.
  EXPECT_TRUE(asked.empty());
}

// A screen closes the picker it opened (a new sign-in, for one): the webcam stops, the pick answers
// once as cancelled, and what the user chooses afterwards goes nowhere.
TEST_F(DesktopDevicesTest, ADismissedPickerStopsItsWebcamAndAnswersCancelled) {
  answer = {save(filled(40, 30, 0xff808080), "photo.png")};
  for (const auto source : {kits::PickerSource::Camera, kits::PickerSource::PhotoLibrary}) {
    SCOPED_TRACE(int(source));
    // A new picker for each source but the same webcam, so the first round must leave the webcam
    // stopped for the second round's checks to hold.
    kits::DesktopImagePicker picker(webcam, chooser());
    EXPECT_FALSE(picker.isPresenting());
    int told = 0;
    std::optional<kits::PickedImage> result;
    picker.pick(source, false, [&](const std::optional<kits::PickedImage>& image) {
      ++told;
      result = image;
    });
    EXPECT_TRUE(picker.isPresenting());
    EXPECT_EQ(webcam->running, source == kits::PickerSource::Camera);
    picker.dismiss();
    EXPECT_FALSE(picker.isPresenting());
    EXPECT_FALSE(webcam->running);
    // Enough frames for a picture if the webcam were still running. Together with the queued
    // dialog answer and the timeout run out below, this tries each way a dismissed pick could
    // answer a second time.
    webcam->show(frameOf(filled(64, 48, 0xffff8000)), kits::DesktopImagePicker::kSettleFrames);
    env.runUntilIdle();
    env.advance(kits::DesktopImagePicker::kWebcamTimeout + 1);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(result) << "nothing chosen after the dismiss arrives";
    // The album's dialog was recorded when pick() asked for it, before the dismiss, so one entry
    // is right there. The camera must have none, not even once its timeout has passed.
    EXPECT_EQ(asked.size(), source == kits::PickerSource::Camera ? 0u : 1u) << "no dialog in the webcam's place";
    asked.clear();
  }
  // Several pictures: the same.
  kits::DesktopImagePicker picker(nullptr, chooser());
  int told = 0;
  // Starts with one picture in it, so finding it empty shows that the callback really delivered an
  // empty list.
  std::vector<kits::PickedImage> images{kits::PickedImage{}};
  picker.pickMultiple(3, [&](const std::vector<kits::PickedImage>& picked) {
    ++told;
    images = picked;
  });
  picker.dismiss();
  env.runUntilIdle();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(images.empty());
}

// Films go through the same one picker: a dismiss closes a film's dialog as it closes a picture's
// (a film chosen after a new sign-in goes nowhere), and a film pick and a picture pick close each
// other as two picture picks do. A closed pick's dialog is taken down, not left on the desktop.
TEST_F(DesktopDevicesTest, FilmAndPicturePicksCloseEachOtherAndADismissClosesBoth) {
  const fs::path photo = save(filled(40, 30, 0xff808080), "photo.png");
  const fs::path film = env.root() / "film.mov";
  std::ofstream(film, std::ios::binary) << "film";
  // The dialogs stay open until the test answers them (an answer may still come once withdrawn:
  // it was on its way).
  std::vector<std::function<void(std::vector<fs::path>)>> open;
  // Runs parallel to `open`: the same index is the same dialog.
  std::vector<bool> withdrawn;
  // The picker is declared after the two lists this chooser refers to, so it is destroyed before
  // them and a late withdrawal still finds them.
  kits::DesktopImagePicker picker(nullptr, [&](const kits::FileChoice&, std::function<void(std::vector<fs::path>)> done) {
    open.push_back(std::move(done));
    withdrawn.push_back(false);
    // The entry was pushed just above, so size() - 1 is this dialog's own place. The index is kept
    // by value, and later dialogs do not change which one gets marked.
    return kits::WithdrawChoice([&withdrawn, index = withdrawn.size() - 1] { withdrawn[index] = true; });
  });
  // Counts the answers apart from what they carried, so a cancelled pick shows as one answer with
  // both flags false.
  struct Told {
    int pictures = 0, films = 0;
    bool picture = false, filmArrived = false;
  };
  auto pickPicture = [&](Told& told) {
    picker.pick(kits::PickerSource::PhotoLibrary, false, [&told](const std::optional<kits::PickedImage>& image) {
      ++told.pictures;
      told.picture = image.has_value();
    });
  };
  auto pickFilm = [&](Told& told) {
    picker.pickVideo([&told](const std::optional<kits::PickedVideo>& video) {
      ++told.films;
      told.filmArrived = video.has_value();
    });
  };
  enum class Then { Dismiss, PickPicture, PickFilm };
  struct Case {
    const char* name;
    bool film;  // what the first pick is
    Then then;
  } const cases[] = {
      {"film, then a dismiss", true, Then::Dismiss},
      {"film, then a picture", true, Then::PickPicture},
      {"picture, then a film", false, Then::PickFilm},
      {"film, then another film", true, Then::PickFilm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting each case with empty lists makes index 0 the first pick's dialog and index 1 the
    // second's.
    open.clear();
    withdrawn.clear();
    Told first, second;
    c.film ? pickFilm(first) : pickPicture(first);
    EXPECT_TRUE(picker.isPresenting());
    if (c.then == Then::Dismiss) picker.dismiss();
    if (c.then == Then::PickPicture) pickPicture(second);
    if (c.then == Then::PickFilm) pickFilm(second);
    // After a second pick the picker is still presenting: closing the first must not clear the
    // state of the one that replaced it.
    EXPECT_EQ(picker.isPresenting(), c.then != Then::Dismiss);
    env.runUntilIdle();
    // The first pick has answered as cancelled; what its dialog then gives goes nowhere.
    EXPECT_EQ(first.pictures + first.films, 1);
    EXPECT_FALSE(first.picture || first.filmArrived);
    ASSERT_GE(open.size(), 1u);
    EXPECT_TRUE(withdrawn[0]) << "the first pick's dialog is taken down";
    // Answers the closed dialog late, with a file that would be accepted. The first pick must not
    // answer again, and a second pick, if there is one, must not take the file for its own.
    open[0](c.film ? std::vector<fs::path>{film} : std::vector<fs::path>{photo});
    env.runUntilIdle();
    EXPECT_EQ(first.pictures + first.films, 1);
    EXPECT_FALSE(first.picture || first.filmArrived);
    if (c.then == Then::Dismiss) continue;
    // The second pick is the one showing, and its choice arrives.
    ASSERT_EQ(open.size(), 2u);
    EXPECT_FALSE(withdrawn[1]);
    // Still zero although the first dialog has been answered by now, so the late file did not leak
    // into the second pick.
    EXPECT_EQ(second.pictures + second.films, 0);
    open[1](c.then == Then::PickFilm ? std::vector<fs::path>{film} : std::vector<fs::path>{photo});
    env.runUntilIdle();
    EXPECT_FALSE(picker.isPresenting());
    EXPECT_TRUE(c.then == Then::PickFilm ? second.filmArrived : second.picture);
  }
}

TEST_F(DesktopDevicesTest, WithoutAWorkingWebcamTheCameraOpensTheDialogTitledForIt) {
  answer = {save(filled(40, 30, 0xff808080), "photo.png")};
  struct Case {
    const char* name;
    std::shared_ptr<TestWebcam> camera;
    double wait;  // the webcam stays dark this long
  };
  // Its start() returns false, so the picker learns at once that there is no picture to wait for.
  auto broken = std::make_shared<TestWebcam>();
  broken->opens = false;
  // Three ways to have no camera picture. Without a webcam, or with one that will not open, the
  // dialog comes at once; one that opens but shows nothing has to be waited for until
  // kWebcamTimeout.
  for (const Case& c : {Case{"none", nullptr, 0}, Case{"will not open", broken, 0},
                        Case{"shows nothing", std::make_shared<TestWebcam>(), kits::DesktopImagePicker::kWebcamTimeout}}) {
    SCOPED_TRACE(c.name);
    asked.clear();
    kits::DesktopImagePicker picker(c.camera, chooser());
    std::optional<kits::PickedImage> result;
    picker.pick(kits::PickerSource::Camera, false, [&](const std::optional<kits::PickedImage>& image) { result = image; });
    env.runUntilIdle();
    // Until the timeout there may be no dialog, as a frame could still come. Once it passes, the
    // webcam must be stopped as well as the dialog opened.
    if (c.wait > 0) {
      EXPECT_TRUE(asked.empty());
      env.advance(c.wait);
      EXPECT_FALSE(c.camera->running);
    }
    ASSERT_EQ(asked.size(), 1u);
    // The title tells the two uses of the dialog apart: this one stands in for the camera, not for
    // the album.
    EXPECT_EQ(asked[0].title, kits::DesktopImagePicker::kCameraTitle);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->width, 40);
  }
}

TEST_F(DesktopDevicesTest, TheQrScannerReadsTheWebcamsFramesOnItsQueueWhileRunning) {
  const std::string code = "http://www.vavo.example/home/qrcode/login/abc";
  kits::DesktopQrCapture capture(webcam, chooser());
  auto queue = sys::DispatchQueue::serial("ScanQRCodeQueue");
  std::mutex mutex;
  std::vector<std::string> seen;
  bool onQueue = true;
  // startRunning() answers an error or nothing, so a false value here means that the capture
  // started.
  ASSERT_FALSE(capture.startRunning(queue, [&](const std::vector<std::string>& codes) {
    std::lock_guard lock(mutex);
    // Folded with the earlier value, so one delivery off the queue keeps it false whatever comes
    // later.
    onQueue = onQueue && queue->isCurrent();
    seen.insert(seen.end(), codes.begin(), codes.end());
  }));
  EXPECT_TRUE(webcam->running);
  // A blank frame first: being read must not produce a code.
  webcam->show(frameOf(filled(120, 120, 0xffffffff)));
  env.runUntilIdle();
  EXPECT_TRUE(seen.empty());
  // Only every few frames is read; the code held up long enough is seen.
  webcam->show(frameOf(qrImage(code)), kits::DesktopQrCapture::kFrameStride);
  env.runUntilIdle();
  // Showing the code for kFrameStride frames in a row covers exactly one frame that is read,
  // wherever the count stood. It is therefore seen once, not once a frame.
  EXPECT_EQ(seen, std::vector<std::string>{code});
  EXPECT_TRUE(onQueue);
  EXPECT_TRUE(asked.empty());

  capture.stopRunning();
  EXPECT_FALSE(webcam->running);
  EXPECT_FALSE(capture.isRunning());
}

TEST_F(DesktopDevicesTest, WithoutAWebcamTheQrScannerReadsAChosenPicture) {
  // Text outside ASCII, so the code only matches if its bytes are read back as UTF-8.
  const std::string code = "扫码做作业：三年级";
  auto queue = sys::DispatchQueue::serial("ScanQRCodeQueue");
  struct Case {
    std::shared_ptr<TestWebcam> camera;
    std::vector<std::string> expected;
  };
  auto broken = std::make_shared<TestWebcam>();
  broken->opens = false;
  answer = {save(qrImage(code), "code.png")};
  // No webcam and a webcam that fails to start must end in the same dialog and read the same code.
  for (const Case& c : {Case{nullptr, {code}}, Case{broken, {code}}}) {
    asked.clear();
    kits::DesktopQrCapture capture(c.camera, chooser());
    std::mutex mutex;
    std::vector<std::string> seen;
    ASSERT_FALSE(capture.startRunning(queue, [&](const std::vector<std::string>& codes) {
      std::lock_guard lock(mutex);
      seen.insert(seen.end(), codes.begin(), codes.end());
    }));
    env.runUntilIdle();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, kits::DesktopQrCapture::kChooseTitle);
    EXPECT_EQ(seen, c.expected);
  }
  // Stopped while the dialog is open: the picture chosen afterwards is not read.
  kits::DesktopQrCapture capture(nullptr, chooser());
  std::vector<std::string> seen;
  ASSERT_FALSE(capture.startRunning(queue, [&](const std::vector<std::string>& codes) { seen = codes; }));
  // Stops before the main loop has run, so the picture can only come back to a capture that is no
  // longer running.
  capture.stopRunning();
  env.runUntilIdle();
  EXPECT_TRUE(seen.empty());
}

// Without a webcam the scanner asks for a picture: a moment after one is read it asks again, and a
// session started again right after a picture's codes were handed over (as the scanner does once the
// parent has answered what they raised) waits that moment too. A cancel asks nothing more until the
// scanner's square is tapped; the hint under it says so.
TEST_F(DesktopDevicesTest, WithoutAWebcamTheQrScannerAsksAgainAfterAPictureAndAfterACancelOnlyWhenTapped) {
  const double pause = kits::DesktopQrCapture::kAskAgainAfter;
  const auto blank = save(filled(120, 120, 0xffffffff), "blank.png");
  const auto website = save(qrImage("http://www.vavo.example/home/qrcode/login/abc"), "code.png");
  struct Case {
    const char* name;
    std::vector<fs::path> answer;
    bool restarted;         // stopped and started again once the first answer is in
    std::size_t askedThen;  // dialogs opened once the pause is over
  };
  // askedThen includes the first dialog. A cancel leaves it at 1, while a picture, with or without
  // a code, brings a second dialog after the pause and makes it 2.
  const Case cases[] = {
      {"cancelled", {}, false, 1},
      {"a picture without a code", {blank}, false, 2},
      {"a picture with a code, the scanner restarted", {website}, true, 2},
  };
  auto queue = sys::DispatchQueue::serial("ScanQRCodeQueue");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    asked.clear();
    answer = c.answer;
    kits::DesktopQrCapture capture(nullptr, chooser());
    // Atomic because the handler runs on the scan queue and the test reads the count from its own
    // thread.
    std::atomic<int> handed{0};
    const auto handler = [&](const std::vector<std::string>&) { ++handed; };
    ASSERT_FALSE(capture.startRunning(queue, handler));
    EXPECT_EQ(capture.hint(), kits::DesktopQrCapture::kTapHint);
    env.runUntilIdle();
    ASSERT_EQ(asked.size(), 1u) << "asked at once";
    // Without a pause that outlives stopRunning(), starting again would open a dialog straight
    // away and the count halfway through the pause would be 2.
    if (c.restarted) {
      EXPECT_EQ(handed, 1);
      capture.stopRunning();
      ASSERT_FALSE(capture.startRunning(queue, handler));
      env.runUntilIdle();
    }
    // The pause is run out in two halves: halfway there is still one dialog, and at the full pause
    // the count must reach askedThen. This pins the delay from both sides.
    env.advance(pause / 2);
    env.runUntilIdle();
    EXPECT_EQ(asked.size(), 1u) << "a moment before asking again";
    env.advance(pause / 2);
    env.runUntilIdle();
    EXPECT_EQ(asked.size(), c.askedThen);
    if (c.answer.empty()) {
      // Three more pauses go by, so a second dialog that was merely late would show up here.
      env.advance(pause * 3);
      env.runUntilIdle();
      EXPECT_EQ(asked.size(), 1u) << "a cancel is not asked again by itself";
      capture.lookAgain();
      env.runUntilIdle();
      EXPECT_EQ(asked.size(), 2u) << "asked again at the tap";
    }
    capture.stopRunning();
    EXPECT_EQ(capture.hint(), "") << "stopped";
  }
  // A tap in the pause after a picture asks at once; a webcam needs no tap.
  asked.clear();
  answer = {blank};
  kits::DesktopQrCapture capture(nullptr, chooser());
  ASSERT_FALSE(capture.startRunning(queue, [](const std::vector<std::string>&) {}));
  env.runUntilIdle();
  // No time has been advanced since the picture was read, so the second dialog can only come from
  // the tap.
  capture.lookAgain();
  env.runUntilIdle();
  EXPECT_EQ(asked.size(), 2u);
  capture.stopRunning();
  kits::DesktopQrCapture withWebcam(webcam, chooser());
  ASSERT_FALSE(withWebcam.startRunning(queue, [](const std::vector<std::string>&) {}));
  // The hint is empty even while running, unlike with the dialog, and a tap then must not open
  // one: the count stays at the 2 from before.
  EXPECT_EQ(withWebcam.hint(), "");
  withWebcam.lookAgain();
  env.runUntilIdle();
  EXPECT_EQ(asked.size(), 2u);
  withWebcam.stopRunning();
}

// Without the QR reader module no capture starts, the desktop's or the stand-in's: each answers the
// reader's error, for the screen to tell the parent, and leaves the webcam and the file dialog alone.
// With the module back they start.
TEST_F(DesktopDevicesTest, WithoutTheQrReaderModuleNoCaptureStarts) {
  // Puts the module setting back in its destructor, so an ASSERT that leaves the test early does
  // not pass the missing module on to later tests.
  struct PutBack {
    ~PutBack() { kits::setQrReaderModuleFile(std::nullopt); }
  } putBack;
  const std::pair<const char*, std::shared_ptr<kits::QrCapture>> captures[] = {
      {"webcam", std::make_shared<kits::DesktopQrCapture>(webcam, chooser())},
      {"file dialog", std::make_shared<kits::DesktopQrCapture>(nullptr, chooser())},
      {"stand-in", std::make_shared<kits::LocalQrCapture>()},
  };
  auto queue = sys::DispatchQueue::serial("ScanQRCodeQueue");
  const auto ignore = [](const std::vector<std::string>&) {};
  kits::setQrReaderModuleFile(env.root() / "missing" / kits::kQrReaderModuleName);
  for (const auto& [name, capture] : captures) {
    SCOPED_TRACE(name);
    const auto error = capture->startRunning(queue, ignore);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, kits::kQrReaderErrorDomain);
    EXPECT_EQ(error->code, kits::kQrReaderMissing);
    EXPECT_FALSE(capture->isRunning());
  }
  env.runUntilIdle();
  // Checks the attempts and not `running`, which would also be false had the webcam been started
  // and stopped again.
  EXPECT_EQ(webcam->starts, 0);
  EXPECT_TRUE(asked.empty());

  // The same capture objects are used again, so a start that failed must not stop a later one from
  // succeeding.
  kits::setQrReaderModuleFile(std::nullopt);
  for (const auto& [name, capture] : captures) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(capture->startRunning(queue, ignore));
    EXPECT_TRUE(capture->isRunning());
    capture->stopRunning();
  }
  // Runs what the started captures left on the queues, the chooser's answer among it, while the
  // captures and the handler still exist.
  env.runUntilIdle();
}

// Everything written to `file`, which is closed.
std::string readBack(std::FILE* file) {
  // Going back to the start is also what C requires between writing to a stream and reading from
  // it.
  std::rewind(file);
  std::string written(4096, '\0');
  // Cuts the buffer down to the bytes really read. A longer text would end at 4096, far more than
  // the one line expected. Closing a tmpfile() also deletes it.
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  return written;
}

TEST_F(DesktopDevicesTest, NoDevicesKeepTheStandInsAndSaySoOnce) {
  std::FILE* messages = std::tmpfile();
  ASSERT_TRUE(messages);
  const std::string said = kits::installDesktopDevices({}, chooser(), messages);
  // The casts look at the type of the installed device, so they fail both for another device and
  // for none at all.
  EXPECT_TRUE(std::dynamic_pointer_cast<media::ScriptedInput>(media::AudioDevices::input()));
  EXPECT_TRUE(std::dynamic_pointer_cast<media::SilentSink>(media::AudioDevices::output()));
  const std::string written = readBack(messages);
  // The line is both written to the stream and returned, and the two must agree to the last
  // character. A single newline shows that all missing devices share one line.
  EXPECT_EQ(written, said);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
  for (const char* device : {"microphone", "speaker", "webcam"}) EXPECT_NE(written.find(device), std::string::npos);
  // The album and the scanner still work through the dialog.
  EXPECT_TRUE(std::dynamic_pointer_cast<kits::DesktopImagePicker>(kits::ImagePicker::shared()));
  EXPECT_TRUE(std::dynamic_pointer_cast<kits::DesktopQrCapture>(kits::QrCapture::shared()));
}

// Without a microphone the stand-in records: silence, or the WAV file the program was started with
// (`--microphone`), which takes the microphone's place; the line says a microphone is missing only
// when recordings hear silence.
TEST_F(DesktopDevicesTest, WithoutAMicrophoneItsStandInRecords) {
  const fs::path voice = env.root() / "voice.wav";
  // Two seconds of tone for a one second recording, so the file does not run out and the samples
  // stay audible.
  test::writeToneWav(voice, {.sampleRate = 8000, .seconds = 2.0});
  struct Case {
    const char* name;
    fs::path microphone;
    bool heard;
  } const cases[] = {{"silence", {}, false}, {"a WAV file", voice, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before installed its own devices and set the session's category, so both are
    // cleared for this one.
    media::AudioDevices::reset();
    media::AudioSession::sharedInstance().reset();
    std::shared_ptr<media::ScriptedInput> file;
    if (!c.microphone.empty()) {
      file = media::ScriptedInput::wavFile(c.microphone);
      ASSERT_TRUE(file);
    }
    std::FILE* messages = std::tmpfile();
    ASSERT_TRUE(messages);
    kits::installDesktopDevices({}, chooser(), messages, file);
    const std::string written = readBack(messages);
    // The two sides are opposites: the line must name the microphone for silence and must not for
    // the WAV file. The speaker is missing in both cases.
    EXPECT_EQ(written.find("microphone") != std::string::npos, !c.heard) << written;
    EXPECT_NE(written.find("speaker"), std::string::npos) << written;
    // Empty until the answer arrives, so a permission callback that never came differs from a
    // refusal.
    std::optional<bool> granted;
    media::AudioSession::sharedInstance().requestRecordPermission([&](bool answer) { granted = answer; });
    env.runUntilIdle();
    EXPECT_EQ(granted, true);

    media::AudioSession::sharedInstance().setCategory(media::AudioCategory::PlayAndRecord);
    const fs::path recorded = env.root() / (std::string(c.name) + " recorded.wav");
    auto recorder = media::AudioRecorder::create(recorded, {8000, 1, 16});
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(recorder->record());
    env.advance(1.0);
    recorder->stop();
    const auto samples = test::readChannel(recorded);
    // One second at 8000 samples a second gives 8000; the margin of 800 allows a tenth of a second
    // either way.
    EXPECT_NEAR(static_cast<double>(samples.size()), 8000.0, 800.0);
    // Silence is all zeros, so a single other sample proves that the tone was recorded.
    EXPECT_EQ(std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }), c.heard);
  }
}

// The machine devices module missing (a build or an install without it): the desktop program
// keeps what a headless run has, and its one line says why as well as what is missing.
TEST_F(DesktopDevicesTest, WithoutTheDevicesModuleTheStandInsStayAndOneLineSaysWhy) {
  const fs::path missing = env.root() / "elsewhere" / "libvavo_machine_devices.so";
  // The path lies in a folder that was not created, so loading fails. The probe must then report
  // no devices and name the path in `unavailable`, not throw or stop.
  const auto found = kits::DesktopDeviceProbe::machine(missing);
  EXPECT_FALSE(found.microphone);
  EXPECT_FALSE(found.speaker);
  EXPECT_FALSE(found.webcam);
  EXPECT_NE(found.unavailable.find(missing.string()), std::string::npos) << found.unavailable;

  std::FILE* messages = std::tmpfile();
  ASSERT_TRUE(messages);
  const std::string said = kits::installDesktopDevices(found, chooser(), messages);
  const std::string written = readBack(messages);
  EXPECT_EQ(written, said);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
  // rfind() with position 0 only matches at the very start, so this checks that the line begins
  // with the reason, before it lists the devices.
  EXPECT_EQ(written.rfind("vavo: the machine's devices cannot be used (" + found.unavailable + "): ", 0), 0u) << written;
  for (const char* device : {"microphone", "speaker", "webcam"}) EXPECT_NE(written.find(device), std::string::npos);
  EXPECT_TRUE(std::dynamic_pointer_cast<media::ScriptedInput>(media::AudioDevices::input()));
  EXPECT_TRUE(std::dynamic_pointer_cast<media::SilentSink>(media::AudioDevices::output()));
  EXPECT_TRUE(std::dynamic_pointer_cast<kits::DesktopImagePicker>(kits::ImagePicker::shared()));
}

TEST_F(DesktopDevicesTest, DevicesFoundAreUsedAndNothingIsSaid) {
  kits::DesktopDeviceProbe found;
  // The openers return null, so no real sound card is needed. The test only compares which objects
  // were installed and does not record or play.
  auto microphone = std::make_shared<media::SoundCardInput>([] { return nullptr; });
  auto speaker = std::make_shared<media::SoundCardOutput>([] { return nullptr; });
  found.microphone = microphone;
  found.speaker = speaker;
  found.webcam = webcam;
  EXPECT_EQ(kits::installDesktopDevices(found, chooser(), stderr), "");
  // Compares the pointers themselves: the devices found are installed as they are, not copied or
  // wrapped.
  EXPECT_EQ(media::AudioDevices::input(), microphone);
  EXPECT_EQ(media::AudioDevices::output(), speaker);
  std::optional<bool> granted;
  media::AudioSession::sharedInstance().requestRecordPermission([&](bool answer) { granted = answer; });
  env.runUntilIdle();
  EXPECT_EQ(granted, true);
}

TEST_F(DesktopDevicesTest, LookingForTheMachinesDevicesSaysNothingItself) {
  // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are static
  // like the application itself.
  static int argc = 1;
  static char name[] = "kits_tests";
  static char* argv[] = {name, nullptr};
  // Qt allows one application object in a process, so one is made only if no other exists yet.
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
  // Starts after the application exists, so that messages from Qt's own start do not count against
  // the probe.
  testing::internal::CaptureStderr();
  // What it finds depends on the machine the test runs on, so only its silence is checked.
  const auto found = kits::DesktopDeviceProbe::machine();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
