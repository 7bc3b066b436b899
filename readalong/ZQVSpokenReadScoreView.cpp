/*
 * Builds the result card that is laid over a reading screen: a dimmed view the size of the screen
 * with a white 300 by 370 card in its middle. The factory stores the result values in a new view
 * and then lays out all its parts in one pass, asking small functions for the picture names and
 * texts that fit those values. Button presses are passed to a weakly held delegate that is looked
 * up at the moment of the press, so it can be set after the factory returns. The card stays up
 * after a press; nothing here removes it.
 */
#include "readalong/ZQVSpokenReadScoreView.h"

#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace score_view_detail {
const ui::Color kPanelGreen = ui::Color::rgb256(99, 163, 9);
const ui::Color kGrey = ui::Color::rgb256(120, 120, 120);

// Centres by the picture's own size: one 200 wide on the 300 card starts at x 50. A picture that
// isn't found counts as size zero, which leaves an empty view instead of reading a null pointer.
std::shared_ptr<ui::ImageView> centredPicture(const std::string& name, double cardWidth, double y) {
  auto picture = ui::Image::named(name);
  const ui::Size size = picture ? picture->size() : ui::Size{};
  auto view = std::make_shared<ui::ImageView>(ui::Rect((cardWidth - size.width) / 2, y, size.width, size.height));
  view->setImage(picture);
  return view;
}
}  // namespace score_view_detail

using namespace score_view_detail;

ZQVSpokenReadScoreView::ZQVSpokenReadScoreView(long score, bool next, std::string errType, long type, long nextType)
    : ui::View(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight())),
      score_(score),
      next_(next),
      errType_(std::move(errType)),
      type_(type),
      nextType_(nextType) {}

std::shared_ptr<ZQVSpokenReadScoreView> ZQVSpokenReadScoreView::initWithScore(long score, bool next,
                                                                              const std::string& errType, long type,
                                                                              long nextType) {
  // The layout can't move into the constructor: it takes a weak pointer to this view for the
  // button actions, and that needs a shared_ptr that already owns the view.
  auto view = std::make_shared<ZQVSpokenReadScoreView>(score, next, errType, type, nextType);
  view->createScoreView();
  return view;
}

std::string ZQVSpokenReadScoreView::scoreImage(long score) {
  if (score == 4) return "spokenhomework_prompt_a1_image_1";
  if (score == 3) return "spokenhomework_prompt_b_image_1";
  if (score == 1) return "spokenhomework_prompt_d_image_1";
  // The C picture serves grade 2 and also whatever has no picture of its own, such as −1 for not
  // scored.
  return "spokenhomework_prompt_c_image_1";
}

std::string ZQVSpokenReadScoreView::testImageType(long type) {
  if (type == 1) return "spoken_word_score_text";
  if (type == 2) return "spoken_sentence_score_text";
  if (type == 3) return "spoken_dialogue_score_text";
  return "spoken_com_score_text";
}

std::string ZQVSpokenReadScoreView::fitTitleLabelText() const {
  std::string text;
  if (next_) text = score_ == 4 ? "完成所有作业项才能提交！" : "完成所有作业项才能提交，不满意可以重读哦！";
  else text = score_ == 4 ? " " : "不满意可以重读哦！";
  // A known tip code replaces the text chosen by grade, even at grade 4: score 4 with "10004"
  // shows the tip about a quiet voice. An unknown or empty code leaves the grade's text.
  if (errType_ == "10004") text = "你的声音很轻，朗读时把手机放的近一些可能会提高你的得分。";
  else if (errType_ == "10005") text = "你的声音太大，朗读时里离手机远一些可能会提高你的得分。";
  else if (errType_ == "10006") text = "你的朗读环境比较嘈杂，朗读时找一个安静的环境可能会提高你的得分。";
  return text;
}

std::string ZQVSpokenReadScoreView::nextButtonTitle() const {
  if (!next_) return "查看成绩";
  // The next kind matters only after words: type 1 with nextType 2 names sentences, while type 1
  // with 3, or type 2 with any value, names dialogues.
  return type_ == 1 && nextType_ == 2 ? "下一项 句子练习" : "下一项 对话练习";
}

void ZQVSpokenReadScoreView::createScoreView() {
  const double width = bounds().width();
  const double height = bounds().height();
  setBackgroundColor(ui::Color::black().withAlpha(0.4));
  bgView_ = std::make_shared<ui::View>(ui::Rect((width - 300) / 2, (height - 370) / 2, 300, 370));
  bgView_->setBackgroundColor(ui::Color::white());
  bgView_->setCornerRadius(10);
  bgView_->setClipsToBounds(true);
  addSubview(bgView_);

  imageView_ = centredPicture(scoreImage(score_), 300, 56);
  imageView_->setBackgroundColor(ui::Color::white());
  bgView_->addSubview(imageView_);
  testImageView_ = centredPicture(testImageType(type_), 300, 155);
  testImageView_->setBackgroundColor(ui::Color::clear());
  bgView_->addSubview(testImageView_);

  const auto hint = fitTitleLabelText();
  const auto font = ui::Font::systemFont(layoutL(15, 15, 14, 14));
  const double hintHeight = ZQVCustomExtraUI::adjustWithFont(font, hint, {185, 100}).height;
  fitTitleLabel_ = std::make_shared<ui::Label>(ui::Rect(57, 220, 185, hintHeight));
  fitTitleLabel_->setFont(font);
  fitTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
  fitTitleLabel_->setNumberOfLines(0);
  fitTitleLabel_->setTextColor(kGrey);
  fitTitleLabel_->setBackgroundColor(ui::Color::clear());
  fitTitleLabel_->setText(hint);
  bgView_->addSubview(fitTitleLabel_);

  const auto buttonFont = ui::Font::systemFont(layoutL(16, 16, 15, 15));
  // The view owns the buttons and they hold their actions, so a strong pointer captured here would
  // form a cycle and the card would never be freed.
  std::weak_ptr<ZQVSpokenReadScoreView> weak = self<ZQVSpokenReadScoreView>();
  // Both layouts end at x 285, 15 short of the card's edge. Below grade 4 the button starts at
  // 120, which leaves room for the 90 wide one at 15 and a gap of 15.
  nextButton_ = std::make_shared<ui::Button>(score_ == 4 ? ui::Rect(15, 300, 270, 50) : ui::Rect(120, 300, 165, 50));
  nextButton_->setBackgroundColor(kPanelGreen);
  nextButton_->setCornerRadius(3);
  nextButton_->setTitle(nextButtonTitle());
  nextButton_->setTitleColor(ui::Color::white());
  nextButton_->titleLabel()->setFont(buttonFont);
  nextButton_->addAction(
      [weak](ui::Control&) {
        // The locked pointer keeps the card alive until the delegate's call returns, even if the
        // delegate removes the card meanwhile.
        auto panel = weak.lock();
        if (!panel) return;
        if (auto delegate = panel->delegate()) delegate->spokenReadReadScoreViewNextClick();
      },
      ui::ControlEvent::TouchUpInside);
  bgView_->addSubview(nextButton_);
  // At grade 4 the second button is not created and its accessor returns null, so callers have to
  // check it.
  if (score_ == 4) return;
  reReadButton_ = std::make_shared<ui::Button>(ui::Rect(15, 300, 90, 50));
  reReadButton_->setBackgroundColor(ui::Color::white());
  reReadButton_->setCornerRadius(3);
  reReadButton_->setBorderWidth(1);
  reReadButton_->setBorderColor(ui::Color::rgb256(230, 230, 230));
  reReadButton_->setTitle("重做");
  reReadButton_->setTitleColor(kGrey);
  reReadButton_->titleLabel()->setFont(buttonFont);
  reReadButton_->addAction(
      [weak](ui::Control&) {
        auto panel = weak.lock();
        if (!panel) return;
        if (auto delegate = panel->delegate()) delegate->spokenReadReadScoreViewReReadClick();
      },
      ui::ControlEvent::TouchUpInside);
  bgView_->addSubview(reReadButton_);
}
