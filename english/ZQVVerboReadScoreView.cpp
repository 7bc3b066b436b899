/*
 * Covers the whole screen with a dimmed panel showing the grade of a reading, a hint and buttons
 * to go on, read again or close. initWithScore constructs the view, builds its contents and puts
 * it on the key window; the delegate is not among its arguments and has to be set separately.
 * createScoreView lays the parts out downwards, several of them placed from the foot of the one
 * above, so the order of its steps matters. A tap passes through removedForLostDelegate and then
 * goes to the delegate.
 */
#include "english/ZQVVerboReadScoreView.h"

#include <cmath>

#include "english/VerboStyle.h"
#include "sys/DispatchQueue.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

namespace verbo_read_score_view_detail {

std::shared_ptr<ui::ImageView> pictureView(const std::string& name) {
  auto picture = ui::Image::named(name);
  auto view = std::make_shared<ui::ImageView>();
  view->setImage(picture);
  // A picture that can't be loaded gives a view of zero size, so layout that reads its frame still
  // works.
  const ui::Size size = picture ? picture->size() : ui::Size{};
  view->setFrame(ui::Rect(0, 0, size.width, size.height));
  view->setBackgroundColor(ui::Color::clear());
  return view;
}

void stretchBackground(ui::Button& button, const std::string& name) {
  auto picture = ui::Image::named(name);
  if (!picture) return;
  const auto size = picture->size();
  // The caps are half the picture rounded down, so the corners keep their shape while the middle
  // stretches: a width of 41 gives a cap of 20.
  button.setBackgroundImage(picture->stretchableImage(static_cast<int>(std::floor(size.width / 2)),
                                                      static_cast<int>(std::floor(size.height / 2))));
}

}  // namespace verbo_read_score_view_detail

ZQVVerboReadScoreView::ZQVVerboReadScoreView(long score, bool isNext, std::string errType, long type, long nextType)
    : ui::View(ui::Rect(0, 0, verbo::screenWidth(), verbo::screenHeight())),
      score_(score),
      isNext_(isNext),
      errType_(std::move(errType)),
      type_(type),
      nextType_(nextType) {}

std::shared_ptr<ZQVVerboReadScoreView> ZQVVerboReadScoreView::initWithScore(long score, bool isNext,
                                                                            const std::string& errType, long type,
                                                                            long nextType) {
  auto view = std::make_shared<ZQVVerboReadScoreView>(score, isNext, errType, type, nextType);
  // Building waits until make_shared has returned: the button handlers take a weak reference to
  // the panel, which needs an owning pointer and so can't be had in the constructor.
  view->createScoreView();
  if (auto window = ui::Window::keyWindow()) window->addSubview(view);
  return view;
}

std::string ZQVVerboReadScoreView::scoreImage(long score) {
  if (score == 4) return "verbo_prompt_a1_image_1";
  if (score == 3) return "verbo_prompt_b_image_1";
  if (score == 1) return "verbo_prompt_d_image_1";
  // Reached by 2 and by every value other than 1, 3 and 4.
  return "verbo_prompt_c_image_1";
}

std::string ZQVVerboReadScoreView::testImageType(long type) {
  if (type == 3) return "对话得分";
  if (type == 2) return "句子得分";
  return "单词得分";
}

std::string ZQVVerboReadScoreView::fitTitleLabelText() const {
  // The score picks the starting text and a listed errType then replaces it, so even a 4 shows the
  // advice for "10004". Any other code leaves the text as it is.
  std::string text = score_ == 4 ? " " : "不满意可以重读哦!";
  if (errType_ == "10004") text = "同学你的声音好轻，请大声读或离麦克风近一些。";
  else if (errType_ == "10005") text = "同学你的声音太大，请\x03\x03\x03离手机远一些。";
  else if (errType_ == "10006") text = "同学你的朗读环境比较嘈杂，朗读时请找一个安静的环境。";
  return text;
}

std::string ZQVVerboReadScoreView::nextButtonTitle() const {
  if (!isNext_) return "查看所有成绩";
  // Going from 1 to 2 names the sentences; every other pair, such as 1 to 3 or 2 to 3, names the
  // dialogues.
  return type_ == 1 && nextType_ == 2 ? "下一项 句子练习" : "下一项 对话练习";
}

void ZQVVerboReadScoreView::createScoreView() {
  using namespace verbo_read_score_view_detail;
  const double width = bounds().width();
  setBackgroundColor(ui::Color::black().withAlpha(0.6));

  // The height starts at 0 and the view clips, so its contents stay invisible until the height is
  // set from the next button's foot below.
  bgView_ = std::make_shared<ui::View>(ui::Rect(0, layoutL(60, 40, 0, -20), width, 0));
  bgView_->setBackgroundColor(ui::Color::clear());
  bgView_->setCornerRadius(10);
  bgView_->setClipsToBounds(true);
  addSubview(bgView_);

  auto background = pictureView("verbo_prompt_score_bg_image");
  const ui::Size bgSize = background->frame().size;
  background->setFrame(ui::Rect((width - bgSize.width) / 2, 0, bgSize.width, bgSize.height));
  bgView_->addSubview(background);

  imageView_ = pictureView(scoreImage(score_));
  const ui::Size gradeSize = imageView_->frame().size;
  imageView_->setFrame(
      ui::Rect((width - gradeSize.width) / 2, (bgSize.height - gradeSize.height) / 2, gradeSize.width, gradeSize.height));
  bgView_->addSubview(imageView_);

  testImageView_ = verbo::makeLabel(verbo::font(27, 27, 26, 26), ui::Color::white());
  testImageView_->setFrame(ui::Rect(0, imageView_->frame().y() + 130, width, 60));
  testImageView_->setTextAlignment(ui::TextAlignment::Center);
  testImageView_->setText(testImageType(type_));
  bgView_->addSubview(testImageView_);

  const auto hintFont = verbo::font(17, 17, 16, 16);
  fitTitleLabel_ = verbo::makeLabel(hintFont, ui::Color::white(), 0);
  fitTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
  const auto hint = fitTitleLabelText();
  fitTitleLabel_->setText(hint);
  // Measured with the same width the label gets, so the text wraps as measured.
  const double hintHeight = ZQVCustomExtraUI::adjustWithFont(hintFont, hint, {width - 30, 100}).height;
  fitTitleLabel_->setFrame(ui::Rect(15, verbo::bottomOf(*imageView_) + layoutL(30, 30, 25, 20), width - 30, hintHeight));
  bgView_->addSubview(fitTitleLabel_);

  const double rowY = verbo::bottomOf(*fitTitleLabel_) + layoutL(50, 50, 30, 25);
  const auto buttonFont = verbo::font(16, 16, 15, 15);
  // The panel owns the buttons and they own their handlers, so a strong reference here would form
  // a cycle and keep the panel alive.
  std::weak_ptr<ZQVVerboReadScoreView> weak = self<ZQVVerboReadScoreView>();
  auto makeButton = [&](const std::string& picture) {
    auto button = std::make_shared<ui::Button>();
    button->setBackgroundColor(ui::Color::clear());
    button->setCornerRadius(3);
    button->setClipsToBounds(true);
    stretchBackground(*button, picture);
    button->titleLabel()->setFont(buttonFont);
    return button;
  };
  nextButton_ = makeButton("verbo_bg_button_image_2");
  nextButton_->setTitleColor(verbo::buttonBrown());
  // With a 4 there is no re-read button: reReadButton_ stays null and the next button takes the
  // full row.
  if (score_ == 4) {
    nextButton_->setFrame(ui::Rect(25, rowY, width - 50, 49));
  } else {
    // Two margins and the gap between the buttons, 25 each, take 75. With a width of 375 a third
    // is 100: the re-read button spans 25 to 125, the next button 150 to 350.
    const double third = (width - 75) / 3;
    reReadButton_ = makeButton("verbo_bg_button_image_1");
    reReadButton_->setFrame(ui::Rect(25, rowY, third, 49));
    reReadButton_->setTitle("重读");
    reReadButton_->setTitleColor(verbo::grey(120));
    reReadButton_->addAction(
        [weak](ui::Control&) {
          if (auto panel = weak.lock()) panel->reReadButClick();
        },
        ui::ControlEvent::TouchUpInside);
    bgView_->addSubview(reReadButton_);
    nextButton_->setFrame(ui::Rect(third + 50, rowY, 2 * third, 49));
  }
  nextButton_->addAction(
      [weak](ui::Control&) {
        if (auto panel = weak.lock()) panel->nextButClick();
      },
      ui::ControlEvent::TouchUpInside);
  bgView_->addSubview(nextButton_);
  // The end of the unit: the hint keeps the height measured for the text above.
  nextButton_->setTitle(nextButtonTitle());
  if (!isNext_) fitTitleLabel_->setText("本单元已学习完");

  auto frame = bgView_->frame();
  frame.size.height = verbo::bottomOf(*nextButton_);
  bgView_->setFrame(frame);

  closeButton_ = std::make_shared<ui::Button>();
  auto close = ui::Image::named("setting_class_f_s_close");
  const ui::Size closeSize = close ? close->size() : ui::Size{};
  closeButton_->setImage(close);
  // Lies below bgView_ and outside it, so it needs the final height set just above.
  closeButton_->setFrame(ui::Rect((bounds().width() - closeSize.width) / 2,
                                  verbo::bottomOf(*bgView_) + layoutL(40, 40, 25, 15), closeSize.width,
                                  closeSize.height));
  closeButton_->addAction(
      [weak](ui::Control&) {
        if (auto panel = weak.lock()) panel->onbuttonClick();
      },
      ui::ControlEvent::TouchUpInside);
  addSubview(closeButton_);
}

bool ZQVVerboReadScoreView::removedForLostDelegate() {
  // A panel that never had a delegate stays up and its taps do nothing; one whose delegate has
  // been destroyed is removed at the next tap.
  if (!hadDelegate_ || !delegate_.expired()) return false;
  // Answering its own button's tap: the panel lives to the next turn.
  sys::mainQueue().async([kept = self<ZQVVerboReadScoreView>()] {});
  removeFromSuperview();
  return true;
}

void ZQVVerboReadScoreView::nextButClick() {
  if (removedForLostDelegate()) return;
  // The panel does not remove itself while the delegate lives; the same holds for the re-read and
  // close taps.
  if (auto delegate = this->delegate()) delegate->verboReadReadScoreViewNextClick();
}

void ZQVVerboReadScoreView::reReadButClick() {
  if (removedForLostDelegate()) return;
  if (auto delegate = this->delegate()) delegate->verboReadReadScoreViewReReadClick();
}

void ZQVVerboReadScoreView::onbuttonClick() {
  if (removedForLostDelegate()) return;
  if (auto delegate = this->delegate()) delegate->verboReadReadScoreViewCloseClick();
}
