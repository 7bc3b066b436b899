/*
 * Draws the voice playing and recording controls in a test window, renders the window to a picture
 * and compares pixels with expected colours. Where a control has to be playing or recording, the
 * test taps it and moves the fixture's clock with env.advance, so the one shot catches it at a
 * known moment. Sample points come from the views' own frames, either with the parent's origin
 * added by hand or through frameInWindow. Colours must match within a tolerance of 0.05 to 0.1,
 * and text is checked by counting pixels.
 */
#include "media/ApplicationState.h"
#include "spoken/SpokenFixture.h"
#include "spoken/ZQVContinuePlayMorelVoiceView.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "spoken/ZQVPlayVoiceView.h"
#include "spoken/ZQVRecordingVoiceView.h"
#include "spoken/ZQVSpokenRecordPlayVoiceView.h"
#include "spoken/screens/ZQVSpokenReadWordTableViewCell.h"
#include "ui/ImageView.h"
#include "spoken/ZQVUIPlayButtonView.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using spoken_test::SpokenTest;
using test::UiEnvironment;

TEST_F(SpokenTest, VoicePlayersAsDrawn) {
  // The download has to be registered first: getOneItem1 is dereferenced below without a check, so
  // looking up the same URL must find an entry. The bar then gets its own copy of that model.
  registerDownload("http://h/v.wav", 4);
  auto bar = ZQVPlayVoiceView::initWithFrame({0, 80, 375, 80});
  bar->setHideDelButton(false);
  bar->setVoiceTime("4");
  bar->setRecordingVoiceModel(std::make_shared<ZQVRecordingVoiceModel>(*ZQVDownLoadVoiceDB::getOneItem1("http://h/v.wav")));
  env.window().addSubview(bar);
  auto button = ZQVUIPlayButtonView::initWithFrame({200, 200, 0, 0});
  button->setVoiceTime("65");
  env.window().addSubview(button);
  auto list = ZQVContinuePlayMorelVoiceView::initWithFrame({200, 260, 0, 0});
  list->setVoiceTime("15");
  env.window().addSubview(list);
  auto ring = std::make_shared<ZQVPieRecordingLoopProgress>(ui::Rect{40, 200, 80, 80});
  ring->setProgress(0.25);
  env.window().addSubview(ring);

  env.tap(*bar->playbutton());
  // With a voice time of 4, stopping at 2.5 puts the slider at about 62 percent. Each slider
  // sample sits 4 points from one end, so any position well inside the track satisfies both.
  env.advance(2.5);
  const auto picture = shot("voice-players");
  const ui::Color green = ui::Color::rgb256(99, 163, 9);
  // The slider's played part is green, the rest grey; the buttons are the round green pictures.
  const auto& s = bar->slider()->frame();
  // The slider's frame is relative to the bar, whose top is at 80, so 80 is added to y. The bar
  // starts at x 0, so x needs no shift.
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {s.x() + 4, 80 + s.midY()}), green, 0.08));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {s.maxX() - 4, 80 + s.midY()}), ui::Color::rgb256(214, 214, 214), 0.08));
  const auto b = button->playbutton()->frame();
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {200 + b.x() + 3, 200 + b.midY()}), green, 0.08));
  // The ring: the quarter from the left up to the top in green, the rest of the band grey, the middle light.
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {40 + 7, 200 + 30}), green, 0.08));
  // The ring spans 40 to 120 across and 200 to 280 down, so its centre is (80, 240). The green
  // sample (47, 230) lies just above the leftmost point, inside the first quarter. This one, (115,
  // 240), lies at the far right, which only a progress beyond one half would reach.
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {40 + 75, 200 + 40}), ui::Color::rgb255(0xe9, 0xe9, 0xe9), 0.05));
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {80, 240}), ui::Color::rgb255(240, 240, 240), 0.05));
  EXPECT_FALSE(UiEnvironment::showsPlaceholder(picture));
}

}  // namespace

namespace {

TEST_F(SpokenTest, RecordingPanelAsDrawn) {
  auto panel = ZQVRecordingVoiceView::initType(0);
  panel->setRecordVoiceType(1);
  panel->showRecording();
  env.advance(0.3);
  env.tap(*panel->button());
  env.advance(3.0);
  // Losing the active state pauses the recording, without a second tap. The app is active again
  // before the shot, so the picture shows a pause that outlasts the return.
  media::ApplicationState::set(media::AppActivity::Inactive);
  env.advance(0.1);
  media::ApplicationState::set(media::AppActivity::Active);
  const auto picture = shot("recording-panel");
  const auto button = UiEnvironment::frameInWindow(*panel->button());
  // The paused recording: the green record button with "继续录" in white across it, the time above.
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {button.x() + 8, button.midY()}), ui::Color::rgb256(99, 163, 9), 0.08));
  // Glyphs offer no fixed pixel to aim at, so the text checks count pixels of the text colour
  // inside the view's frame and ask for a minimum.
  EXPECT_GT(UiEnvironment::pixelsNear(picture, button, ui::Color::white()), 40);
  EXPECT_GT(UiEnvironment::pixelsNear(picture, UiEnvironment::frameInWindow(*panel->titleLabel()),
                                      ui::Color::rgb256(120, 120, 120)),
            20);
  // The dimmed window above the sheet.
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {10, 200}), ui::Color::black().withAlpha(0.4), 0.05));
}

}  // namespace

namespace {

TEST_F(SpokenTest, RecordAndPlayControlAsDrawn) {
  auto word = std::make_shared<ZQVSpokenReadWordModel>();
  word->text = "apple";
  word->sysAudio = "http://h/model.wav";
  auto control = ZQVSpokenRecordPlayVoiceView::initWithFrame({0, 200, 200, 80}, 3, word, false);
  env.window().addSubview(control);
  env.tap(*control->recordingButton());
  env.advance(1.8);
  const auto picture = shot("record-and-play");
  const auto ring = UiEnvironment::frameInWindow(*control->loopProgressView());
  // Half the time gone: the band round the button is green over the top, still grey at the bottom.
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {ring.midX(), ring.y() + 1}), ui::Color::rgb256(99, 163, 9), 0.1));
  // The two samples bracket the progress: the fill must have passed the top and must not have
  // reached the bottom. A change to the 1.8 above has to keep both true.
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {ring.midX(), ring.maxY() - 1}), ui::Color::rgb255(0xe9, 0xe9, 0xe9), 0.05));
  // The record button shows its recording picture (red).
  const auto record = UiEnvironment::frameInWindow(*control->recordingButton());
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {record.x() + 6, record.midY()}), ui::Color::rgb255(0xFC, 0x61, 0x56), 0.1));
  EXPECT_FALSE(UiEnvironment::showsPlaceholder(picture));
}

}  // namespace

namespace {

TEST_F(SpokenTest, WordRowsAsDrawn) {
  env.window().setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  const std::pair<const char*, const char*> words[] = {{"apple", "4"}, {"banana", "-1"}, {"cherry", "2"}};
  double y = 80;
  std::vector<std::shared_ptr<ZQVSpokenReadWordTableViewCell>> cells;
  for (int i = 0; i < 3; ++i) {
    auto word = std::make_shared<ZQVSpokenReadWordModel>();
    word->text = words[i].first;
    word->explanation = "n. 水果";
    word->score = words[i].second;
    word->sysAudio = "http://h/m.wav";
    auto cell = ZQVSpokenReadWordTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "word");
    cell->showTableViewCellWord(word, ui::IndexPath::forRow(i, 0), 3, i == 1);
    // The word is shown before the frame is set, because the open middle row is taller and its
    // height is read back here. With the heights WordRowTest expects of a lone row, 66 closed and
    // 136 open, the tops would be 80, 146 and 282.
    cell->setFrame({10, y, cell->frame().width(), cell->frame().height()});
    y += cell->frame().height();
    env.window().addSubview(cell);
    cells.push_back(cell);
  }
  const auto picture = shot("word-rows");
  const auto grade = UiEnvironment::frameInWindow(*cells[0]->scoreImageView());
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {grade.x() + 3, grade.midY()}), ui::Color::rgb256(99, 163, 9), 0.1));
  // Row 1 has the score "-1", which gives a retry label, so there is a gradingLabel to
  // dereference. Row 0 has "4", which gives the score picture sampled above. Other scores in the
  // table could leave either one null.
  EXPECT_GT(UiEnvironment::pixelsNear(picture, UiEnvironment::frameInWindow(*cells[1]->gradingLabel()),
                                      ui::Color::rgb256(99, 163, 9)),
            20);
  EXPECT_GT(UiEnvironment::pixelsNear(picture, UiEnvironment::frameInWindow(*cells[0]->wordLabel()), ui::Color::black()), 30);
  EXPECT_FALSE(UiEnvironment::showsPlaceholder(picture));
}

}  // namespace
