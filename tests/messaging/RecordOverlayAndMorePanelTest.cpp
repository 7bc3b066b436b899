/*
 * Checks the recording overlay and the panel with the album and camera keys. The overlay is driven
 * by the same calls a finger on the record button would cause, while the shared device manager
 * records a test tone whose level picks the picture. Metering and recording are started
 * separately, so the test begins and ends each one itself. The panel reports its taps through a
 * delegate that notes their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messaging/IMCDDeviceManager.h"
#include "messaging/IMChatBarMoreView.h"
#include "messaging/IMRecordView.h"
#include "support/media/MediaEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

TEST(RecordOverlay, LevelPicksItsPicture) {
  // Each picture covers a step of 0.05 with its upper edge included: 0.05 gives 002, 0.051 gives
  // 003 and 0.9 gives 019. Zero and below stay at 001, and 1.0, which would be a 21st step, is
  // held at 020.
  struct Case {
    double level;
    const char* picture;
  } cases[] = {{-1, "VoiceSearchFeedback001"}, {0, "VoiceSearchFeedback001"},  {0.01, "VoiceSearchFeedback002"},
               {0.05, "VoiceSearchFeedback002"}, {0.051, "VoiceSearchFeedback003"}, {0.1, "VoiceSearchFeedback003"},
               {0.9, "VoiceSearchFeedback019"},  {0.901, "VoiceSearchFeedback020"}, {0.95, "VoiceSearchFeedback020"},
               {1.0, "VoiceSearchFeedback020"}};
  for (const auto& c : cases) EXPECT_EQ(IMRecordView::voiceImageNameForLevel(c.level), c.picture) << c.level;
}

TEST(RecordOverlay, MeterRunsFromTouchDownToTouchUpAndHintsFollowTheFinger) {
  test::MediaEnvironment env;
  env.useToneInput(440, 1.0);
  auto overlay = IMRecordView::create({90, 130, 140, 140});
  EXPECT_EQ(overlay->textLabel()->text(), " 手指上滑，取消发送 ");
  overlay->recordButtonTouchDown();
  env.advance(0.1);
  // Nothing records yet: the quiet picture.
  EXPECT_EQ(overlay->recordAnimationView()->image(), ui::Image::named("VoiceSearchFeedback001"));
  auto manager = IMCDDeviceManager::sharedInstance();
  manager->asyncStartRecordingWithFileName("meter", nullptr);
  // Time has to advance for the meter to read the level again; the tone is loud enough for the
  // last picture.
  env.advance(0.3);
  EXPECT_EQ(overlay->recordAnimationView()->image(), ui::Image::named("VoiceSearchFeedback020"));

  overlay->recordButtonDragOutside();
  EXPECT_EQ(overlay->textLabel()->text(), " 松开手指，取消发送 ");
  EXPECT_EQ(overlay->textLabel()->backgroundColor(), ui::Color::red());
  // Dragging out changes only the hint. Metering goes on until the finger is lifted, since it may
  // slide back in.
  EXPECT_TRUE(overlay->isMetering());
  overlay->recordButtonDragInside();
  EXPECT_EQ(overlay->textLabel()->text(), " 手指上滑，取消发送 ");
  EXPECT_EQ(overlay->textLabel()->backgroundColor(), ui::Color::clear());
  overlay->recordButtonTouchUpOutside();
  EXPECT_FALSE(overlay->isMetering());
  // The manager is shared and outlives the overlay, so the recording begun above is ended here.
  manager->cancelCurrentRecording();
  manager->stopPlaying();
}

class MoreDelegate : public IMChatBarMoreViewDelegate {
 public:
  void moreViewTakePicAction(IMChatBarMoreView&) override { actions.push_back("camera"); }
  void moreViewPhotoAction(IMChatBarMoreView&) override { actions.push_back("album"); }
  std::vector<std::string> actions;
};

TEST(MorePanel, AlbumAndCameraKeysWhateverTheChat) {
  test::Environment env;
  for (int type : {0, 1}) {
    auto panel = IMChatBarMoreView::create({0, 46, 320, 80}, type);
    auto delegate = std::make_shared<MoreDelegate>();
    panel->setDelegate(delegate);
    // The height asked for, 80, is replaced by 113, while the origin and width are kept.
    EXPECT_EQ(panel->frame(), (ui::Rect{0, 46, 320, 113}));
    EXPECT_EQ(panel->photoButton()->frame(), (ui::Rect{50, 15, 52, 52}));
    // The second key starts at 128: the first ends at 50 + 52 = 102, and a gap of 26 follows.
    EXPECT_EQ(panel->takePicButton()->frame(), (ui::Rect{128, 15, 52, 52}));
    int keys = 0, captions = 0;
    for (const auto& v : panel->subviews()) {
      if (std::dynamic_pointer_cast<ui::Button>(v)) ++keys;
      auto label = std::dynamic_pointer_cast<ui::Label>(v);
      if (label && (label->text() == "图片" || label->text() == "拍照")) ++captions;
    }
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(captions, 2);
    panel->photoButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    panel->takePicButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(delegate->actions, (std::vector<std::string>{"album", "camera"}));
  }
}

}  // namespace
