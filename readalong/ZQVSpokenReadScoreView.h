#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// Told which button of the score panel was pressed; both optional.
class ZQVSpokenReadScoreViewDelegate {
 public:
  virtual ~ZQVSpokenReadScoreViewDelegate() = default;
  virtual void spokenReadReadScoreViewNextClick() {}
  virtual void spokenReadReadScoreViewReReadClick() {}
};

// The result card a reading screen lays over itself once a kind of item is scored: the grade
// picture, the picture of the kind, a hint, "重做" (below grade 4) and the button on to the next
// kind or to the results. It only shows and reports; the screen removes it.
class ZQVSpokenReadScoreView : public ui::View {
 public:
  // score: 4 best … 1, −1 not scored; next: another kind follows; errType: the server's tip code;
  // type: 1 words, 2 sentences (and extended reading), 3 dialogues; nextType: 2, 3, or 4 for none.
  static std::shared_ptr<ZQVSpokenReadScoreView> initWithScore(long score, bool next, const std::string& errType,
                                                               long type, long nextType);
  ZQVSpokenReadScoreView(long score, bool next, std::string errType, long type, long nextType);

  std::shared_ptr<ZQVSpokenReadScoreViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ZQVSpokenReadScoreViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // The grade shown.
  long score() const { return score_; }
  // The picture names and texts the panel chooses.
  static std::string scoreImage(long score);
  static std::string testImageType(long type);
  std::string fitTitleLabelText() const;
  std::string nextButtonTitle() const;

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::ImageView>& testImageView() const { return testImageView_; }
  const std::shared_ptr<ui::Label>& fitTitleLabel() const { return fitTitleLabel_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
  // None at grade 4.
  const std::shared_ptr<ui::Button>& reReadButton() const { return reReadButton_; }

  const char* className() const override { return "ZQVSpokenReadScoreView"; }

 private:
  void createScoreView();

  long score_;
  bool next_;
  std::string errType_;
  long type_;
  long nextType_;
  std::weak_ptr<ZQVSpokenReadScoreViewDelegate> delegate_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::ImageView> testImageView_;
  std::shared_ptr<ui::Label> fitTitleLabel_;
  std::shared_ptr<ui::Button> nextButton_;
  std::shared_ptr<ui::Button> reReadButton_;
};
