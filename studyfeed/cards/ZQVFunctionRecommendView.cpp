/*
 * Builds a recommendation card for a numeric type: heading, round icon, name, caption and an
 * introduction text. The constructor first creates the views and then fills them, because the
 * introduction's height and thus the card's own height depend on the text. A transparent button
 * laid over the finished card takes the taps. viewHeightType() computes the height without
 * building a view, so its numbers must follow the layout.
 */
#include "studyfeed/cards/ZQVFunctionRecommendView.h"

#include "foundation/SmallViews.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "ui/ImageView.h"

namespace function_recommend_detail {

// Shared by measuring and drawing; a different font in one of them would make the height wrong.
ui::Font introduceFont() { return feedcard::font(14, 14, 13, 13); }
ui::Font captionFont() { return feedcard::font(14, 13, 12, 12); }

const char* iconOfType(int type) {
  switch (type) {
    case 0: return "learning_situation_skybridge";
    case 1: return "learning_situation_probeworks";
    case 2: return "learning_situation_numbrook";
    case 3: return "learning_situation_lexigo";
    case 4: return "learning_situation_story_gala";
    case 5: return "learning_situation_chinese_read";
    default: return "";
  }
}

double introduceHeight(int type) {
  return feedcard::measured(introduceFont(), ZQVFunctionRecommendView::introduceTextWithType(type),
                            {feedcard::screenWidth() - 110, 500})
      .height;
}

}  // namespace function_recommend_detail

using namespace function_recommend_detail;

ZQVFunctionRecommendView::ZQVFunctionRecommendView(const ui::Rect& frame, int type) : ui::View(frame) {
  initElementsWithType(type);
  setValueWithType(type);
}

// Types 1, 2 and 4 have an icon and a colour below but get empty text here, as they do in
// introduceTextWithType().
std::string ZQVFunctionRecommendView::titleWithType(int type) const {
  switch (type) {
    case 0: return "星桥讲堂";
    case 3: return "我是词骁";
    case 5: return "语文朗读";
    default: return "";
  }
}

std::string ZQVFunctionRecommendView::introduceTextWithType(int type) {
  switch (type) {
    case 0: return "课程同步学习、重难点名师视频讲解";
    case 3: return "同步原音跟读，口语自动评测，再也不担心家长口语能力不足无法教导孩子啦！";
    case 5: return "在读中整体感知，在读中整体感悟，培养语感，并且受到情感的熏陶。";
    default: return "";
  }
}

ui::Color ZQVFunctionRecommendView::colorWithType(int type) {
  switch (type) {
    case 0: return feedcard::rgb(252, 130, 121);
    case 1: return feedcard::rgb(74, 144, 226);
    case 2: return feedcard::rgb(157, 137, 241);
    case 3: return feedcard::rgb(61, 203, 159);
    case 4: return feedcard::rgb(245, 166, 35);
    // Type 5 has a name and an icon but no colour of its own, so it gets yellow like unknown
    // types.
    default: return ui::Color::yellow();
  }
}

// 103 is the heading's bottom at 38, a gap of 13, an icon 40 high and a gap of 12; the last 20 is
// the bottom margin. An icon picture of another height would make the built card differ from this.
double ZQVFunctionRecommendView::viewHeightType(int type) { return 103 + introduceHeight(type) + 20; }

void ZQVFunctionRecommendView::initElementsWithType(int type) {
  functionRecommendLabel_ = feedcard::makeLabel(feedcard::font(19, 18, 17, 17), feedcard::grey(120));
  functionRecommendLabel_->setFrame({15, 18, 200, 20});
  addSubview(functionRecommendLabel_);

  const std::string icon = iconOfType(type);
  auto image = icon.empty() ? nullptr : ui::Image::named(icon);
  ui::Size size = image ? image->size() : ui::Size{0, 0};
  // A missing picture, or one without a size, still gets a 40 by 40 place, so the coloured disc
  // and the views laid out from it keep their positions.
  if (size.width == 0) size.width = 40;
  if (size.height == 0) size.height = 40;
  iconImageView_ = std::make_shared<ui::ImageView>(image);
  iconImageView_->setFrame({15, feedcard::bottomOf(*functionRecommendLabel_) + 13, size.width, size.height});
  // Half the height as radius turns a square icon into a circle; clipping cuts the picture to it.
  iconImageView_->setCornerRadius(size.height / 2);
  iconImageView_->setClipsToBounds(true);
  addSubview(iconImageView_);

  nameLabel_ = feedcard::makeLabel(feedcard::font(16, 16, 15, 15), colorWithType(type));
  nameLabel_->setFrame({feedcard::rightOf(*iconImageView_) + 10, feedcard::bottomOf(*functionRecommendLabel_) + 18, 64, 16});
  addSubview(nameLabel_);

  introduceBtn_ = std::make_shared<HyperlinksButton>(ui::ButtonType::Custom);
  introduceBtn_->titleLabel()->setFont(captionFont());
  introduceBtn_->setTitleColor(feedcard::grey(166));
  introduceBtn_->setColor(feedcard::grey(166));
  introduceBtn_->setFrame({nameLabel_->frame().x(), feedcard::bottomOf(*nameLabel_) + 5, 100, 16});
  addSubview(introduceBtn_);

  introduceLabel_ = feedcard::makeLabel(introduceFont(), feedcard::grey(51), 0);
  addSubview(introduceLabel_);
}

void ZQVFunctionRecommendView::setValueWithType(int type) {
  functionRecommendLabel_->setText("提分功能推荐");
  iconImageView_->setBackgroundColor(colorWithType(type));
  const std::string name = titleWithType(type);
  nameLabel_->setText(name);
  const std::string caption = name + "是什么？";
  introduceBtn_->setTitle(caption);
  const ui::Size captionSize = feedcard::measured(captionFont(), caption, {500, 500});
  // The caption's final size is known only now; the 100 by 16 from initElementsWithType() was
  // provisional.
  introduceBtn_->setFrame({introduceBtn_->frame().x(), introduceBtn_->frame().y(), captionSize.width, captionSize.height});

  const std::string text = introduceTextWithType(type);
  introduceLabel_->setText(text);
  const ui::Size size = feedcard::measured(introduceFont(), text, {feedcard::screenWidth() - 110, 500});
  introduceLabel_->setFrame({nameLabel_->frame().x(), feedcard::bottomOf(*iconImageView_) + 12, size.width, size.height});
  // Must precede the jump button, which copies the card's frame size and would otherwise miss the
  // part below the old height.
  feedcard::setHeight(*this, feedcard::bottomOf(*introduceLabel_) + 20);

  jumpButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  jumpButton_->setFrame({0, 0, frame().width(), frame().height()});
  // Added last so that it lies above the other views, including the caption button, and a tap
  // anywhere on the card reaches it.
  addSubview(jumpButton_);
}

void ZQVFunctionRecommendView::addTarget(std::function<void()> action) {
  // `jumpButton_` is made by setValueWithType(), so handlers can be attached once the constructor
  // is done; an empty action is dropped because calling it would throw.
  if (!jumpButton_ || !action) return;
  jumpButton_->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEvent::TouchUpInside);
}
