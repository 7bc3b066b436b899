/*
 * Builds the view shown in place of an empty feed: a picture with text below it, and for a parent
 * without a bound child also a button. Everything sits in bgView_, which is laid out from the top
 * down and then centred once its height is known. The constructor does all the building;
 * afterwards the view only passes a tap on the button to the block it was given.
 */
#include "studyfeed/feed/ZQVStudyDynamicNoDataView.h"

#include "studyfeed/cards/FeedCardStyle.h"
#include "sys/Config.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace study_no_data_detail {
// The block takes the view's width and is centred vertically in it.
void centre(ui::View& block, const ui::View& in, double height) {
  // A view 600 high with a block of 400 gives a top of 100. A block taller than the view gets a
  // negative top and sticks out equally at both ends.
  block.setFrame({0, (in.frame().height() - height) / 2, in.frame().width(), height});
}
}  // namespace study_no_data_detail

ZQVStudyDynamicNoDataView::ZQVStudyDynamicNoDataView(const ui::Rect& frame, int type, std::function<void()> block)
    : ui::View(frame), noDataBlock_(std::move(block)) {
  // This has to come first: both text builders add to bgView_ and place their title under
  // noDataImageView_. A type other than the two known ones shows the picture alone.
  createImageView();
  if (type == kNoChild) {
    noBindChildView();
  } else if (type == kNoItems) {
    noDynamicDataView();
  }
}

void ZQVStudyDynamicNoDataView::createImageView() {
  setBackgroundColor(feedcard::grey(241));
  // The height stays 0 until a text builder has measured its rows and calls centre. The width is
  // final here, and the builders measure against it.
  bgView_ = std::make_shared<ui::View>(ui::Rect{0, 0, frame().width(), 0});
  bgView_->setBackgroundColor(ui::Color::clear());
  addSubview(bgView_);
  auto picture = ui::Image::named("Impstudy_dynamic_no_data_image");
  // A missing picture counts as 0 by 0, so the title simply moves up to the top gap.
  const ui::Size size = picture ? picture->size() : ui::Size{0, 0};
  noDataImageView_ = std::make_shared<ui::ImageView>(picture);
  noDataImageView_->setFrame({(frame().width() - size.width) / 2, 0, size.width, size.height});
  bgView_->addSubview(noDataImageView_);
}

void ZQVStudyDynamicNoDataView::noBindChildView() {
  const double width = bgView_->frame().width();
  const ui::Font titleFont = feedcard::font(19, 18, 17, 17);
  auto title = feedcard::makeLabel(titleFont, feedcard::rgb(245, 166, 35));
  title->setText("你还未绑定孩子");
  title->setTextAlignment(ui::TextAlignment::Center);
  const double titleHeight = feedcard::measured(titleFont, "你还未绑定孩子", {width, 100}).height;
  title->setFrame({0, feedcard::bottomOf(*noDataImageView_) + 33, width, titleHeight});
  bgView_->addSubview(title);

  const ui::Font textFont = feedcard::font(14, 13, 12, 12);
  ui::AttributedString text;
  text.lineSpacing = 5;
  text.append(feedcard::run("学习动态助你和孩子更贴近", textFont, feedcard::grey(120)));
  text.append(feedcard::run("\n- 了解学业情况\n- 觉察学习兴趣\n- 发现薄弱环节", textFont, feedcard::grey(51)));
  // 134 is twice the left margin of 67, so a width of 375 leaves 241 for the text and the button.
  const ui::Size textSize = ZQVCustomExtraUI::attributedText(text, {width - 134, 500});
  auto explanation = feedcard::makeLabel(textFont, feedcard::grey(120), 0);
  explanation->setAttributedText(text);
  explanation->setFrame({67, feedcard::bottomOf(*title) + 15, textSize.width, textSize.height});
  bgView_->addSubview(explanation);

  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setFrame({67, feedcard::bottomOf(*explanation) + 15, width - 134, 49});
  button->setCornerRadius(3);
  button->setTitle("立即绑定孩子");
  button->setTitleColor(ui::Color::white());
  button->titleLabel()->setFont(titleFont);
  button->setBackgroundColor(feedcard::rgb(99, 163, 9));
  // The action keeps a bare pointer: this view holds the button through bgView_, and a shared
  // pointer back would keep the view alive for good.
  button->addAction([this](ui::Control&) { buttonClick(); }, ui::ControlEvent::TouchUpInside);
  bgView_->addSubview(button);

  // Added up by hand and not read from the views, so a row inserted above must be counted here
  // too, or the block sits off centre.
  const double height =
      noDataImageView_->frame().height() + 33 + titleHeight + 16 + textSize.height + 15 + 49;
  study_no_data_detail::centre(*bgView_, *this, height);
}

void ZQVStudyDynamicNoDataView::noDynamicDataView() {
  const double width = bgView_->frame().width();
  const ui::Font titleFont = feedcard::font(19, 18, 17, 17);
  auto title = feedcard::makeLabel(titleFont, feedcard::grey(166));
  title->setText("暂时还没有新的学习动态");
  title->setTextAlignment(ui::TextAlignment::Center);
  const double titleHeight = feedcard::measured(titleFont, "暂时还没有新的学习动态", {width, 100}).height;
  title->setFrame({0, feedcard::bottomOf(*noDataImageView_) + 33, width, titleHeight});
  bgView_->addSubview(title);

  const ui::Font lineFont = feedcard::font(14, 14, 13, 13);
  ui::AttributedString line;
  line.alignment = ui::TextAlignment::Center;
  line.append(feedcard::run("提醒孩子去岚舟网", lineFont, feedcard::grey(120)));
  // The website name gets a run of its own so that it alone is drawn in the green of the other
  // view's button.
  line.append(feedcard::run(" " + sys::Config::string("website") + " ", lineFont, feedcard::rgb(99, 163, 9)));
  line.append(feedcard::run("学习吧！", lineFont, feedcard::grey(120)));
  const double lineHeight = ZQVCustomExtraUI::attributedText(line, {width, 500}).height;
  auto label = feedcard::makeLabel(lineFont, feedcard::grey(120));
  label->setAttributedText(line);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFrame({0, feedcard::bottomOf(*title) + 15, width, lineHeight});
  bgView_->addSubview(label);

  const double height = noDataImageView_->frame().height() + 33 + titleHeight + 16 + lineHeight + 15;
  study_no_data_detail::centre(*bgView_, *this, height);
}

void ZQVStudyDynamicNoDataView::buttonClick() {
  // The block may be empty, and calling an empty std::function throws.
  if (noDataBlock_) noDataBlock_();
}
