/*
 * Dresses the inherited screen in the section's colours and pictures and decides where its two
 * ways out lead. The constructor presets inherited members, and viewDidLoad lets the base set
 * itself up before it restyles the top bar. The button made in createContinuousReadButton runs
 * linkReadClick, which picks a reading screen from `type`, while leftBackNavBar goes back. Both
 * call closeScoreQue before they leave.
 */
#include "english/ZQVVerboReadWordViewController.h"

#include <cmath>

#include "english/VerboStyle.h"
#include "english/ZQVVerboSentenceLinkReadViewController.h"
#include "english/ZQVVerboWordLinkReadViewController.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

ZQVVerboReadWordViewController::ZQVVerboReadWordViewController() {
  cellEngilshLabelColor = verbo::blue();
  progressColor = verbo::blue();
  gradeText = "评分中";
  playButtonNetImageName = "verbo_read_word_play_button_net";
  playButtonNetSelectImageName = "verbo_read_word_stop_button_net";
  recordButtonNetImageName = "verbo_read_word_reread_button";
  recordButtonNetSelectImageName = "verbo_read_word_rereading_button";
  playUserButtonNetImageName = "verbo_read_word_play_button_user";
  playUserButtonNetSelectImageName = "verbo_read_word_stop_button_user";
  appType = "1";
}

// The section's title colour and arrow go on after the base's own set-up, so they are the last
// ones set; a null label or button is passed over.
void ZQVVerboReadWordViewController::viewDidLoad() {
  ZQVSpokenHomeworkReadWordViewController::viewDidLoad();
  topViewShowSubView();
  if (topLeftButton()) topLeftButton()->setImage(ui::Image::named("verbo_top_back_arrow"));
  setStatusWithUIStatusBarStyleDefault();
}

void ZQVVerboReadWordViewController::topViewShowSubView() { topViewTitle(); }

void ZQVVerboReadWordViewController::topViewTitle() {
  if (topTitleLabel()) topTitleLabel()->setTextColor(verbo::blue());
}

void ZQVVerboReadWordViewController::createBgImageView() {
  bgImageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, verbo::screenWidth(), verbo::screenHeight()));
  bgImageView_->setImage(ui::Image::named("verbo_view_bg"));
  view()->addSubview(bgImageView_);
}

void ZQVVerboReadWordViewController::createContinuousReadButton() {
  // This picture gives the button's size and is not drawn; a missing one gives a zero-sized
  // button. A 200 by 40 picture in a 320 by 480 view puts the button at x 60, y 430.
  auto yellow = ui::Image::named("spoken_read_word_yellow_button");
  const ui::Size size = yellow ? yellow->size() : ui::Size{};
  continuousReadButton_ = std::make_shared<ui::Button>(ui::Rect((view()->bounds().width() - size.width) / 2,
                                                                view()->bounds().height() - 10 - size.height,
                                                                size.width, size.height));
  if (auto picture = ui::Image::named("verbo_bg_button_image_2")) {
    // The caps are half the picture, rounded down: 31 by 41 gives 15 and 20.
    const auto pictureSize = picture->size();
    auto stretched = picture->stretchableImage(static_cast<int>(std::floor(pictureSize.width / 2)),
                                               static_cast<int>(std::floor(pictureSize.height / 2)));
    continuousReadButton_->setBackgroundImage(stretched, ui::ControlState::Normal);
    continuousReadButton_->setBackgroundImage(stretched, ui::ControlState::Highlighted);
  }
  continuousReadButton_->setTitle("连续跟读");
  continuousReadButton_->setTitleColor(verbo::rgb(139, 87, 42));
  // The screen holds the button and the button holds its action, so a strong pointer here would
  // keep the screen alive in a cycle.
  std::weak_ptr<ZQVVerboReadWordViewController> weak = self<ZQVVerboReadWordViewController>();
  continuousReadButton_->addAction(
      [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->linkReadClick();
      },
      ui::ControlEvent::TouchUpInside);
  view()->addSubview(continuousReadButton_);
}

void ZQVVerboReadWordViewController::linkReadClick() {
  closeScoreQue();
  std::shared_ptr<ZQVLinkReadViewController> reading;
  // A `type` other than "1", "5" or "2" leaves `reading` null, and the tap ends without a push.
  if (type == "1" || type == "5") {
    reading = std::make_shared<ZQVVerboWordLinkReadViewController>();
    // Only "5" hands on `appType` and `type`; for "1" the new screen keeps the values it was built
    // with.
    if (type == "5") {
      reading->appType = appType;
      reading->type = type;
    }
  } else if (type == "2") {
    reading = std::make_shared<ZQVVerboSentenceLinkReadViewController>();
  }
  if (!reading) return;
  reading->spolenHomeWorkModel = spolenHomeWorkModel;
  reading->studentModel = studentModel;
  if (auto navigation = navigationController()) navigation->pushViewController(reading, true);
}

void ZQVVerboReadWordViewController::leftBackNavBar() {
  closeScoreQue();
  // Posted before the pop, and even when there is no navigation controller.
  sys::NotificationCenter::defaultCenter().post("HAVE_DONE_READ");
  if (auto navigation = navigationController()) {
    navigation->popViewControllerAnimated(true);
    navigation->setNavigationBarHidden(true, false);
  }
}
