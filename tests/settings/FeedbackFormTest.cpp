/*
 * Drives the feedback screen inside a simulated app and checks its counter, keyboard, sending
 * rules, failure notices and single picture. The fixture installs a fake camera and album, signs
 * in, scripts a success reply for /00/6 and pushes the form, so a test that wants another reply
 * sets it before pressing submit. Time is simulated: notices, the press window and the delayed
 * departure move on when a test advances the clock, which makes the order of submit and advance
 * part of each test. The last two tests need no form and check how pictures are scaled before
 * upload.
 */
#include <filesystem>
#include <fstream>

#include "SettingsFixture.h"
#include "kits/Camera.h"
#include "kits/ImagePicker.h"
#include "settings/screens/ZQVFeedBackViewController.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/GraphicsBackend.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

namespace {

namespace fs = std::filesystem;
using sys::Json;

// Appends the character n times because it takes several bytes in UTF-8, so the fill constructor
// of std::string, which repeats a single char, cannot build it. The form counts characters, not
// bytes: characters(300) is 300 to the counter although size() is larger.
std::string characters(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "字";
  return out;
}

// A signed-in parent on the feedback form, with the test's album and camera.
class FeedbackForm : public SettingsFixture {
 protected:
  // The fakes are installed before the form exists, so whatever the form asks of the shared camera
  // or picker reaches them. A failed sign-in stops here and GoogleTest skips the test body, which
  // would otherwise use a null form.
  void SetUp() override {
    camera = std::make_shared<kits::LocalCamera>();
    camera->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
    kits::Camera::setShared(camera);
    picker = std::make_shared<kits::LocalImagePicker>();
    kits::ImagePicker::setShared(picker);
    ASSERT_TRUE(signedIn());
    app.service.reply("/00/6", fake::Reply::result(1, ""));
    form = std::make_shared<ZQVFeedBackViewController>();
    navigation()->pushViewController(form, false);
    app.runUntilIdle();
  }
  // The shared camera and picker are global to the process, so both are taken out again to keep
  // one test's fakes from reaching the next test.
  void TearDown() override {
    kits::Camera::setShared(nullptr);
    kits::ImagePicker::setShared(nullptr);
  }
  // Calls the delegate method by hand after setting the text, so the form handles the change as it
  // would after typing, with no keyboard involved.
  void typeText(const std::string& text) {
    form->textView()->setText(text);
    form->textViewDidChange(*form->textView());
  }
  // Submit, and the notice it leaves (the notice holds the window's touches for 3 s).
  void submit() {
    // Calls the handler directly instead of tapping the button, because a tap would be swallowed
    // while an earlier notice still holds the touches. This is what lets a test press again after
    // half a second.
    form->subminClick();
    app.runUntilIdle();
  }
  void waitOutNotice() { app.advance(3.1); }
  fs::path pictureFile(const std::string& name, ui::Size size) {
    auto path = app.root() / name;
    auto bytes = ui::Image::withColor(ui::Color::rgb256(30, 120, 200), size)->pngData();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the path is handed to the picker.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  std::shared_ptr<kits::LocalCamera> camera;
  std::shared_ptr<kits::LocalImagePicker> picker;
  std::shared_ptr<ZQVFeedBackViewController> form;
};

TEST_F(FeedbackForm, TheCounterCountsDownAndThenOver) {
  EXPECT_TRUE(shows("意见反馈"));
  const ui::Color grey = ui::Color::white(122.0 / 255);
  struct Case {
    int n;
    const char* text;
    ui::Color color;
    bool placeholder;
  };
  // The limit is 300. At exactly 300 the counter reads 0 left and stays grey; 301 is the first
  // length that turns it red and counts upward, 301 - 300 = 1 over. The placeholder shows for
  // empty text alone.
  const Case cases[] = {{0, "还可输入300字", grey, true},
                        {5, "还可输入295字", grey, false},
                        {300, "还可输入0字", grey, false},
                        {301, "已超出1字", ui::Color::red(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    typeText(characters(c.n));
    EXPECT_EQ(form->countLabel()->text(), c.text);
    EXPECT_EQ(form->countLabel()->textColor(), c.color);
    EXPECT_EQ(form->plabel()->isHidden(), !c.placeholder);
  }
  typeText("ab😀");  // a face counts two
  EXPECT_EQ(form->countLabel()->text(), "还可输入296字");
}

// A tap in the typed opinion places the caret and keeps the keyboard; a tap elsewhere on the form
// puts the keyboard away.
TEST_F(FeedbackForm, ATapInTheTextIsTheTextsAndATapBesideItEndsEditing) {
  auto text = form->textView();
  app.tap(*text);
  app.advance(1);
  app.type("意见");
  ASSERT_TRUE(text->isFirstResponder());
  ASSERT_TRUE(ui::Keyboard::shared().isVisible());
  // Counts hide notifications because checking the first responder afterwards would miss a
  // keyboard that went away and came back.
  int hides = 0;
  auto observer = sys::NotificationCenter::defaultCenter().addObserverForName(
      ui::Keyboard::WillHideNotification, nullptr, [&](const sys::Notification&) { ++hides; });
  const ui::Rect box = test::UiEnvironment::frameInWindow(*text);
  // Two points in from the left edge and twelve down lands before the first typed character. The
  // caret therefore moves to 0, which tells this tap apart from one that merely left it behind the
  // two characters.
  app.tapAt({box.minX() + 2, box.minY() + 12});
  app.advance(1);
  EXPECT_EQ(hides, 0);
  EXPECT_TRUE(text->isFirstResponder());
  EXPECT_EQ(text->selectedRange().location, 0u);
  // 150 points below the text view's lower edge is outside the text but still on the form.
  app.tapAt({box.midX(), box.maxY() + 150});
  app.advance(1);
  EXPECT_EQ(hides, 1);
  EXPECT_FALSE(text->isFirstResponder());
}

TEST_F(FeedbackForm, TooShortOrTooLongIsRefusedBeforeAnyRequest) {
  // Four characters is one short of the five the notice speaks of, and 301 is one past the limit.
  const std::pair<int, const char*> cases[] = {{4, "需要5个字以上，才可以提交"}, {301, "字数超出限制"}};
  for (const auto& [n, notice] : cases) {
    SCOPED_TRACE(n);
    typeText(characters(n));
    submit();
    EXPECT_TRUE(shows(notice));
    waitOutNotice();
    // Together with the 3.1 s above, 4.1 s pass between the two presses. Without that gap the
    // second press could be ignored as a repeat, and its own notice would not appear.
    app.advance(1.0);  // past the 3-second press window
  }
  EXPECT_TRUE(app.requestsTo("/00/6").empty());
}

TEST_F(FeedbackForm, PressesWithinThreeSecondsOfTheLastRememberedOneAreIgnored) {
  // Refused each time, so the form stays and every press that gets through sends one request.
  app.service.reply("/00/6", fake::Reply::result(0, "服务器繁忙"));
  typeText("这个应用很好用");
  const double start = app.now();
  // 0 s is sent and remembered. 2 s, 4 s and 6.5 s each come within 3 s of the press remembered
  // before them: ignored, and remembered in its place. 10 s is 3.5 s after 6.5 s: sent, and not
  // remembered, so 10.5 s (4 s after 6.5 s) is sent too.
  std::vector<std::size_t> sent;
  for (double at : {0.0, 2.0, 4.0, 6.5, 10.0, 10.5}) {
    // Advances by what is left until the planned moment, counted from start, so time used up
    // inside submit() does not push the later presses back.
    app.advance(start + at - app.now());
    submit();
    // Records the running total of requests: a number that rises marks a press that was sent, a
    // repeated number one that was ignored.
    sent.push_back(app.requestsTo("/00/6").size());
    ASSERT_FALSE(form->isLoadData()) << at;
  }
  EXPECT_EQ(sent, (std::vector<std::size_t>{1, 1, 1, 1, 2, 3}));
}

TEST_F(FeedbackForm, AnOpinionIsSentThankedAndTheFormLeavesThreeSecondsLater) {
  // Exactly the limit, so this also shows that 300 characters are accepted and arrive uncut.
  const std::string text = characters(300);
  typeText(text);
  submit();
  auto sent = app.requestsTo("/00/6");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params["content"], text);
  EXPECT_EQ(sent[0].params["appVersion"], "V" + sys::Device::appInfo().shortVersion);
  EXPECT_EQ(sent[0].params["userId"], "20001");
  EXPECT_FALSE(sent[0].params["appId"].get<std::string>().empty());
  EXPECT_TRUE(sent[0].files.empty());
  EXPECT_TRUE(shows("提交成功,谢谢你的宝贵意见"));
  EXPECT_FALSE(form->isLoadData());
  screenshot("feedback-sent");
  // The form leaves 3 s after the thanks. At 2.9 s it must still be on top, and the further 0.2 s
  // carries the clock to 3.1 s, just past the departure.
  app.advance(2.9);
  EXPECT_EQ(top(), form);
  app.advance(0.2);
  app.runUntilIdle();
  EXPECT_NE(top(), form);
}

TEST_F(FeedbackForm, LeavingEarlyKeepsTheDelayedDepartureFromPoppingAnotherScreen) {
  typeText("这个应用很好用");
  submit();
  ASSERT_TRUE(shows("提交成功,谢谢你的宝贵意见"));
  // The fixture's form pointer keeps the popped form alive, so its destruction cannot be what
  // cancels the delayed departure. The form has to notice for itself that it is no longer the
  // screen to pop; otherwise other would be removed after 3 s.
  auto other = std::make_shared<BaseViewController>();
  navigation()->popViewControllerAnimated(false);
  navigation()->pushViewController(other, false);
  app.advance(3.5);
  app.runUntilIdle();
  EXPECT_EQ(top(), other);
}

TEST_F(FeedbackForm, AFailureKeepsTheInputForAnotherTry) {
  struct Case {
    const char* name;
    fake::Reply reply;
  };
  // Three ways to fail that must look alike to the parent: a transport status, a body that does
  // not parse, and a well-formed reply whose result is 0. In the last one the server's own message
  // is deliberately not shown.
  const Case cases[] = {{"HTTP 500", fake::Reply::withStatus(500)},
                        {"not JSON", fake::Reply::text("<html>busy</html>")},
                        {"refused", fake::Reply::result(0, "服务器繁忙")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.service.reply("/00/6", c.reply);
    typeText("这个应用很好用");
    // Moves past the press window of the previous round, or this round's submit would be ignored
    // and no new notice would come.
    app.advance(3.5);
    submit();
    EXPECT_TRUE(shows("提交失败，请重新提交"));
    EXPECT_FALSE(shows("服务器繁忙"));
    EXPECT_FALSE(form->isLoadData());
    EXPECT_EQ(form->textView()->text(), "这个应用很好用");
    waitOutNotice();
    // By now 3.1 s have passed since the press, longer than the 3 s after which a successful form
    // leaves, so a departure wrongly started by a failure would show here.
    EXPECT_EQ(top(), form);
  }
}

TEST_F(FeedbackForm, APictureFromTheAlbumGoesInTheSameRequestAsAPng) {
  picker->setMultiSelection({pictureFile("album.png", {300, 200})});
  app.tap(*form->thumbnailViews()->addThumbnailViewTile());
  app.advance(ui::ViewController::kTransitionDuration);  // the sheet has come in
  app.tap(*app.findByText("相册"));
  app.runUntilIdle();
  ASSERT_EQ(form->thumbnailViews()->imageArr.size(), 1u);
  // One picture is the maximum, so the add tile disappears as soon as the grid holds one.
  EXPECT_FALSE(test::UiEnvironment::isShown(*form->thumbnailViews()->addThumbnailViewTile()));
  screenshot("feedback-picture");

  typeText("附上截图一张");
  submit();
  auto sent = app.requestsTo("/00/6");
  // A single request proves that text and picture travel together. The upload name is fixed and
  // does not follow the album file, which is called album.png.
  ASSERT_EQ(sent.size(), 1u);
  auto file = sent[0].file("file");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->fileName, "feedbackimage.png");
  EXPECT_EQ(sent[0].params["content"], "附上截图一张");
}

TEST_F(FeedbackForm, DeletingThePictureInTheBrowserBringsTheAddTileBack) {
  picker->setMultiSelection({pictureFile("album.png", {300, 200})});
  // Starts the album choice directly, without the sheet that the test above goes through.
  form->photoalbumr();
  app.runUntilIdle();
  ASSERT_EQ(form->thumbnailViews()->imageArr.size(), 1u);
  // Stands in for the browser's delete callback; index 0 is the single picture in the grid.
  form->imageBrowserViewControllerDelete(0);
  EXPECT_TRUE(form->thumbnailViews()->imageArr.empty());
  EXPECT_TRUE(test::UiEnvironment::isShown(*form->thumbnailViews()->addThumbnailViewTile()));
}

TEST_F(FeedbackForm, NoAlbumOrNoCameraSaysSo) {
  picker->setSourceAvailable(kits::PickerSource::PhotoLibrary, false);
  form->photoalbumr();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "设备不支持相册");
  // Each alert is dismissed before the next step, so that alert() cannot return the previous one
  // and satisfy the wrong check.
  alert()->dismissWithClickedButtonIndex(0, false);

  camera->setCameraAvailable(false);
  form->photocamera();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "设备不支持拍照功能");
  alert()->dismissWithClickedButtonIndex(0, false);

  // The camera is made available again so that the refused permission alone stops the picture;
  // otherwise the missing camera would end the attempt first.
  camera->setCameraAvailable(true);
  camera->setAuthorizationStatus(kits::AuthorizationStatus::Denied);
  form->photocamera();
  app.runUntilIdle();
  EXPECT_TRUE(form->thumbnailViews()->imageArr.empty()) << "a refused camera takes nothing";
}

TEST_F(FeedbackForm, ACameraPictureJoinsTheGridAndTheAlbum) {
  // The camera path takes its picture from setChoices, whereas the album tests feed
  // setMultiSelection.
  picker->setChoices({pictureFile("taken.png", {120, 160})});
  // The album list is static and may already hold pictures from other tests, so growth by one is
  // checked, not an absolute count.
  const auto before = kits::LocalImagePicker::albumPictures().size();
  form->photocamera();
  app.runUntilIdle();
  EXPECT_EQ(form->thumbnailViews()->imageArr.size(), 1u);
  EXPECT_EQ(kits::LocalImagePicker::albumPictures().size(), before + 1);
}

TEST(FeedbackPictureSize, LargePicturesShrinkToTheScreenAndNothingGrowsPastTheBound) {
  struct Case {
    ui::Size in, out;
  };
  // The height is brought down to 736 and the width follows. For 3000 x 4000 the factor is 736 /
  // 4000 = 0.184, giving 552 x 736; for 4000 x 3000 it is 736 / 3000, giving 981.33, cut to 981. A
  // picture of 400 x 700 is already low enough and stays as it is. The very flat 4000 x 2 shows
  // the width stopping at 4096.
  const Case cases[] = {{{3000, 4000}, {552, 736}},
                        {{4000, 3000}, {981, 736}},
                        {{400, 700}, {400, 700}},
                        {{4000, 2}, {4096, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.width);
    EXPECT_EQ(ZQVFeedBackViewController::scaledSize(c.in), c.out);
  }
}

TEST(FeedbackPictureSize, OnlyPicturesOverTwoMegabytesAreRedrawn) {
  test::UiEnvironment env;
  auto small = ui::Image::withColor(ui::Color::white(), {2000, 1000});
  // Compares pointers: below the byte limit the same image object comes back, even though 2000 x
  // 1000 is higher than 736. The size of the encoded PNG decides, not the dimensions.
  EXPECT_EQ(ZQVFeedBackViewController::scaleImage(small), small) << "a plain picture encodes small";

  // Noise hardly compresses, so the PNG stays near its raw size. Of the 4,000,000 bytes about
  // 3,000,000 are random colour, well over the limit of 2048 * 1024 = 2,097,152.
  ui::PixelBuffer noise{1000, 1000, std::vector<std::uint8_t>(1000 * 1000 * 4)};
  // A fixed seed gives the same picture on each run. The unsigned arithmetic wraps by definition,
  // and the top eight bits are used because the low bits of such a generator repeat after short
  // cycles.
  std::uint32_t seed = 12345;
  for (auto& byte : noise.rgba) {
    seed = seed * 1664525u + 1013904223u;
    byte = std::uint8_t(seed >> 24);
  }
  // Every fourth byte is the alpha value; 255 makes the picture opaque. These constant bytes
  // compress well, so the assertion below confirms that the file is still large enough.
  for (std::size_t i = 3; i < noise.rgba.size(); i += 4) noise.rgba[i] = 255;
  auto large = ui::Image::withPixels(noise);
  ASSERT_GT(large->pngData().size(), 2048u * 1024);
  auto scaled = ZQVFeedBackViewController::scaleImage(large);
  EXPECT_EQ(scaled->size(), (ui::Size{736, 736}));
}

}  // namespace
