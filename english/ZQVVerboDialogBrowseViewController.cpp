/*
 * Dresses the inherited results screen of a dialogue in this section's pictures and colours, and
 * swaps in the section's own download prompts and reading screen. The constructor names the
 * pictures before the base's viewDidLoad runs, and the title is set again on each appearance. One
 * field, downLoadView, holds whichever prompt was put up last, so both prompt methods take the
 * earlier one off first.
 */
#include "english/ZQVVerboDialogBrowseViewController.h"

#include <cmath>
#include <cstdio>

#include "english/VerboStyle.h"
#include "english/ZQVVerboDialogueLinkReadViewController.h"
#include "foundation/ZQVImageAlertView.h"
#include "readalong/ZQVImageAlertViewUtensil.h"
#include "sys/DispatchQueue.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

ZQVVerboDialogBrowseViewController::ZQVVerboDialogBrowseViewController() {
  bgImageName = "verbo_view_bg";
  topLeftButtonImageName = "verbo_top_back_arrow";
  playButtonImage1 = "verbo_play_d_button_image_1";
  playButtonImage2 = "verbo_play_d_button_image_2";
}

void ZQVVerboDialogBrowseViewController::viewDidLoad() {
  ZQVSpokenHomeworkDialogBrowseViewController::viewDidLoad();
  setStatusWithUIStatusBarStyleDefault();
  if (auto picture = ui::Image::named("verbo_bg_button_image_2")) {
    const auto size = picture->size();
    // Half the size, rounded down, is the cap: a picture 45 wide gets a left cap of 22, so its
    // ends keep their shape while the middle stretches to the button.
    auto stretched = picture->stretchableImage(static_cast<int>(std::floor(size.width / 2)),
                                               static_cast<int>(std::floor(size.height / 2)));
    botButton()->setBackgroundImage(stretched, ui::ControlState::Normal);
    botButton()->setBackgroundImage(stretched, ui::ControlState::Highlighted);
  }
}

void ZQVVerboDialogBrowseViewController::viewWillAppear(bool animated) {
  ZQVSpokenHomeworkDialogBrowseViewController::viewWillAppear(animated);
  topViewShowSubView();
}

void ZQVVerboDialogBrowseViewController::topViewShowSubView() { topViewTitle(); }

void ZQVVerboDialogBrowseViewController::topViewTitle() {
  char title[48];
  // environment counts from 0, so the first dialogue reads "Dialog 1".
  std::snprintf(title, sizeof title, "Dialog %ld", environment + 1);
  topTitleLabel()->setText(title);
  topTitleLabel()->setTextColor(verbo::blue());
}

void ZQVVerboDialogBrowseViewController::showDownLoadView() {
  if (downLoadView) {
    downLoadView->removeFromSuperview();
    // Called from the failed prompt's own button: it lives to the next turn.
    sys::mainQueue().async([kept = downLoadView] {});
  }
  downLoadView = ZQVImageAlertViewUtensil::verBoDownLoading();
}

void ZQVVerboDialogBrowseViewController::showDownLoadErrView() {
  if (downLoadView) downLoadView->removeFromSuperview();
  // The screen holds the prompt, so the prompt's block holds the screen weakly; a strong hold
  // could keep both alive.
  std::weak_ptr<ZQVVerboDialogBrowseViewController> weak = self<ZQVVerboDialogBrowseViewController>();
  downLoadView = ZQVImageAlertViewUtensil::verBoDownLoadErrorBlock([weak](long index) {
    if (auto screen = weak.lock()) screen->showDownLoadClickErrView(index);
  });
}

void ZQVVerboDialogBrowseViewController::botButtonClick() {
  auto reading = std::make_shared<ZQVVerboDialogueLinkReadViewController>();
  // The reading gets the same homework, row and child, so it opens on the dialogue shown here.
  reading->environment = environment;
  reading->spolenHomeWorkModel = spolenHomeWorkModel;
  reading->studentModel = studentModel;
  if (auto navigation = navigationController()) navigation->pushViewController(reading, true);
}
