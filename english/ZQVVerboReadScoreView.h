#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// Told which button of the section's score panel was pressed; each optional.
class ZQVVerboReadScoreViewDelegate {
 public:
  virtual ~ZQVVerboReadScoreViewDelegate() = default;
  virtual void verboReadReadScoreViewNextClick() {}
  virtual void verboReadReadScoreViewReReadClick() {}
  virtual void verboReadReadScoreViewCloseClick() {}
};

// The section's score panel over the whole key window: a dimmed layer, the grade picture on the
// section's card, the heading of the part read, one hint line and "重读" (below grade A), the button
// on to the next part (or "查看所有成绩" at the end of a unit) and the close button under the card.
// It only shows and reports; its screen takes it away. A panel whose screen is gone takes itself
// away on any button.
class ZQVVerboReadScoreView : public ui::View {
 public:
  // score: 4 A, 3 B, 1 D, anything else C; isNext: a further part follows; errType: the server's
  // tip code; type: 1 words, 2 sentences, 3 dialogue; nextType: 2, 3, or 4 for none.
  static std::shared_ptr<ZQVVerboReadScoreView> initWithScore(long score, bool isNext, const std::string& errType,
                                                              long type, long nextType);
  ZQVVerboReadScoreView(long score, bool isNext, std::string errType, long type, long nextType);

  std::shared_ptr<ZQVVerboReadScoreViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ZQVVerboReadScoreViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    hadDelegate_ = !delegate_.expired();
  }

  static std::string scoreImage(long score);
  static std::string testImageType(long type);
  std::string fitTitleLabelText() const;
  std::string nextButtonTitle() const;

  void nextButClick();
  void reReadButClick();
  void onbuttonClick();

  long score() const { return score_; }
  bool isNext() const { return isNext_; }
  const std::string& errType() const { return errType_; }
  long type() const { return type_; }
  long nextType() const { return nextType_; }

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Label>& testImageView() const { return testImageView_; }
  const std::shared_ptr<ui::Label>& fitTitleLabel() const { return fitTitleLabel_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
  // None at grade A.
  const std::shared_ptr<ui::Button>& reReadButton() const { return reReadButton_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }

  const char* className() const override { return "ZQVVerboReadScoreView"; }

 private:
  void createScoreView();
  // A screen that set itself as delegate and is gone leaves the panel with nobody to take it away.
  bool removedForLostDelegate();

  long score_;
  bool isNext_;
  std::string errType_;
  long type_;
  long nextType_;
  std::weak_ptr<ZQVVerboReadScoreViewDelegate> delegate_;
  bool hadDelegate_ = false;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Label> testImageView_;
  std::shared_ptr<ui::Label> fitTitleLabel_;
  std::shared_ptr<ui::Button> nextButton_;
  std::shared_ptr<ui::Button> reReadButton_;
  std::shared_ptr<ui::Button> closeButton_;
};
