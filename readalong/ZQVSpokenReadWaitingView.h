#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/View.h"

namespace sys {
class Timer;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZQVSpokenReadWaitingViewDelegate {
 public:
  virtual ~ZQVSpokenReadWaitingViewDelegate() = default;
  // The countdown is over and the overlay gone.
  virtual void endWaiting() {}
};

// The full-screen 3-2-1 before the first item of a reading: a picture card with the number, "即将开始
// 请准备" and what is coming (the number of words or sentences, or the child's role in a dialogue
// with its picture). One tick a second; on the third the overlay removes itself and tells its
// delegate (held weakly) `endWaiting`, once. Two skins: spoken homework (green) and the English
// section (blue, the `verbo` factories).
class ZQVSpokenReadWaitingView : public ui::View {
 public:
  using Delegate = std::weak_ptr<ZQVSpokenReadWaitingViewDelegate>;
  static std::shared_ptr<ZQVSpokenReadWaitingView> createWaitingWord(long count, Delegate delegate);
  static std::shared_ptr<ZQVSpokenReadWaitingView> createWaitingSentence(long count, Delegate delegate);
  static std::shared_ptr<ZQVSpokenReadWaitingView> createWaitingDialogue(const std::string& url,
                                                                         const std::string& name, Delegate delegate);
  static std::shared_ptr<ZQVSpokenReadWaitingView> verboWaitingWord(long count, Delegate delegate);
  static std::shared_ptr<ZQVSpokenReadWaitingView> verboWaitingSentence(long count, Delegate delegate);
  static std::shared_ptr<ZQVSpokenReadWaitingView> verboWaitingDialogue(const std::string& url, const std::string& name,
                                                                        Delegate delegate);

  ZQVSpokenReadWaitingView();
  ~ZQVSpokenReadWaitingView() override;

  std::vector<std::string> waitingBgImageViewImageNames;
  std::string waitingWiteImageViewImageName;
  std::vector<std::string> numberImageViewImageNames;
  ui::Color waitingLabelColor;

  void createWaitingView();
  void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ZQVSpokenReadWaitingViewDelegate> delegate() const { return delegate_.lock(); }
  void showWaitingWord(long count);
  void showWaitingSentence(long count);
  void showWaitingDialogue(const std::string& url, const std::string& name);
  // Starts the countdown unless it runs.
  void showView();
  void starTimer();
  void changeShow();
  void timerSelector();
  void stopTime();

  long number() const { return number_; }
  const std::shared_ptr<ui::ImageView>& waitingBgImageView() const { return waitingBgImageView_; }
  const std::shared_ptr<ui::ImageView>& waitingWiteImageView() const { return waitingWiteImageView_; }
  const std::shared_ptr<ui::ImageView>& numberImageView() const { return numberImageView_; }
  const std::shared_ptr<ui::Label>& waitingLabel() const { return waitingLabel_; }
  const std::shared_ptr<ui::Label>& promptLabel() const { return promptLabel_; }
  const std::shared_ptr<ui::ImageView>& promptImageView() const { return promptImageView_; }
  const char* className() const override { return "ZQVSpokenReadWaitingView"; }

 private:
  static std::shared_ptr<ZQVSpokenReadWaitingView> made(bool verbo, Delegate delegate);
  void showCount(long count, const std::string& unit);
  void placePrompt(double promptHeight);

  Delegate delegate_;
  long number_ = 3;
  std::shared_ptr<sys::Timer> timer_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> waitingBgImageView_;
  std::shared_ptr<ui::ImageView> waitingWiteImageView_;
  std::shared_ptr<ui::View> numberBgView_;
  std::shared_ptr<ui::ImageView> numberImageView_;
  std::shared_ptr<ui::Label> waitingLabel_;
  std::shared_ptr<ui::View> promptBgView_;
  std::shared_ptr<ui::Label> promptLabel_;
  std::shared_ptr<ui::ImageView> promptImageView_;
};
