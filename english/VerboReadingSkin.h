#pragma once
// What the section's read-along screens (words, sentences, dialogue) share over the reading screens
// they are made from: the section's pictures and colours, its prompts and countdown, its score panel
// on the key window and the way back to the section's lists.
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

#include "english/VerboStyle.h"
#include "english/ZQVVerboReadScoreView.h"
#include "foundation/ZQVImageAlertView.h"
#include "readalong/ZQVImageAlertViewUtensil.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

class ZQVVerboToBoxViewController;

namespace verbo_reading {

// The first screen of class `Screen` from the bottom of the stack, or nothing.
template <class Screen>
std::shared_ptr<ui::ViewController> firstOnStack(const ui::NavigationController& navigation) {
  for (const auto& screen : navigation.viewControllers())
    if (std::dynamic_pointer_cast<Screen>(screen)) return screen;
  return nullptr;
}

// Pops to the first `Screen` on the stack; false when there is none.
template <class Screen>
bool popToFirst(ui::NavigationController& navigation) {
  auto screen = firstOnStack<Screen>(navigation);
  if (!screen) return false;
  navigation.popToViewController(screen, true);
  return true;
}

// Pops `count` screens one after the other, never the root and never the section's entry box.
void popScreens(ui::NavigationController& navigation, int count);

// The title a skinned screen sets from its set-up, for reading screens that have no such step of
// their own; one that has keeps it, and the skinned screen overrides that one.
class TitleStep {
 public:
  virtual ~TitleStep() = default;
  // Title text and the section's blue.
  virtual void topViewTitle() = 0;
};
class NoTitleStep {};
template <class Screen>
using TitleStepFor =
    std::conditional_t<requires(Screen& screen) { screen.topViewTitle(); }, NoTitleStep, TitleStep>;

}  // namespace verbo_reading

template <class Base>
class VerboReadingSkin : public Base, public ZQVVerboReadScoreViewDelegate, public verbo_reading::TitleStepFor<Base> {
 public:
  VerboReadingSkin() {
    this->bgImageName = "verbo_view_bg";
    this->topLeftButtonImageName = "verbo_top_back_arrow";
    this->cellEngilshLabelColor = verbo::blue();
    this->stopButtonImageName = "verbo_play_d_button_image_4";
    this->appType = "1";
  }
  ~VerboReadingSkin() override {
    // The panel lies on the key window: it goes with its screen.
    if (ybScoreView) ybScoreView->removeFromSuperview();
  }

  void viewDidLoad() override {
    Base::viewDidLoad();
    topViewShowSubView();
    tobButtonShowIsPlay(true);
    this->setStatusWithUIStatusBarStyleDefault();
  }

  virtual void topViewShowSubView() { this->topViewTitle(); }

  void showNetErrView() override {
    this->removeAlert(this->auditScoreView);
    if (this->netErrView) return;
    auto weak = weakSelf();
    this->netErrView = ZQVImageAlertViewUtensil::verBoNetWorkErrorBlock([weak](long index) {
      if (auto screen = weak.lock()) screen->netErrViewClick(index);
    });
  }
  void showDownLoadView() override {
    this->removeAlert(this->downLoadView);
    this->downLoadView = ZQVImageAlertViewUtensil::verBoDownLoading();
  }
  void showDownLoadErrView() override {
    this->removeAlert(this->downLoadView);
    auto weak = weakSelf();
    this->downLoadView = ZQVImageAlertViewUtensil::verBoDownLoadErrorBlock([weak](long index) {
      if (auto screen = weak.lock()) screen->showDownLoadClickErrView(index);
    });
  }
  void showAuditScoreView() override {
    this->removeAlert(this->auditScoreView);
    auto weak = weakSelf();
    this->auditScoreView =
        ZQVImageAlertViewUtensil::verBoReadAuditScoreButtonTitle(this->auditButtonTitle(), [weak](long) {
          if (auto screen = weak.lock()) screen->spokenReadDownLoadViewButtonClick();
        });
  }
  void showRscoreView(const std::string& tipId) override {
    this->removeAlert(this->auditScoreView);
    removeScoreView();
    ybScoreView = ZQVVerboReadScoreView::initWithScore(sys::intValue(this->avgScore()), this->scoreNext(), tipId,
                                                       this->scoreItemType(), this->scoreNextType());
    ybScoreView->setDelegate(std::dynamic_pointer_cast<ZQVVerboReadScoreViewDelegate>(this->shared_from_this()));
  }

  // Pictures in place of "暂停"/"继续".
  void tobButtonShowIsPlay(bool isPlay) override {
    const auto& button = this->botButton();
    button->setTitle("");
    button->setBackgroundImage(ui::Image::named(isPlay ? "verbo_play_d_button_image_4" : "verbo_play_d_button_image_1"));
  }
  void botTitleLabelStr1(const std::string& str1, const std::string& str2) override {
    const auto brown = verbo::rgb(104, 50, 3);
    ui::AttributedString text(str1, verbo::font(21, 21, 20, 20), brown);
    char slash[64];
    std::snprintf(slash, sizeof slash, "/%s", str2.c_str());
    text.append({.text = slash, .font = verbo::font(17, 17, 16, 16), .color = brown});
    this->botTitleLabel()->setAttributedText(text);
  }

  // --- The panel's buttons: the panel goes first ---
  void verboReadReadScoreViewNextClick() override {
    removeScoreView();
    this->spokenReadReadScoreViewNextClick();
  }
  void verboReadReadScoreViewReReadClick() override {
    removeScoreView();
    this->spokenReadReadScoreViewReReadClick();
  }
  void verboReadReadScoreViewCloseClick() override {
    removeScoreView();
    this->leftBackNavBar();
  }

  std::shared_ptr<ZQVVerboReadScoreView> ybScoreView;

 protected:
  void setBlueTitle(const std::string& title) {
    this->topTitleLabel()->setText(title);
    this->topTitleLabel()->setTextColor(verbo::blue());
  }

 private:
  std::weak_ptr<VerboReadingSkin> weakSelf() {
    return std::dynamic_pointer_cast<VerboReadingSkin>(this->shared_from_this());
  }
  void removeScoreView() {
    if (!ybScoreView) return;
    ybScoreView->removeFromSuperview();
    // Answering its own button's tap: the panel lives to the next turn.
    sys::mainQueue().async([kept = std::move(ybScoreView)] {});
    ybScoreView.reset();
  }
};
