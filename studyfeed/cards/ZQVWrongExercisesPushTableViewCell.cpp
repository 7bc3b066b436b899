/*
 * Shows a headline, a picture as wide as the card and a button below it, in a row whose height
 * depends on the picture. The row is first laid out for the placeholder; when the load completes,
 * everything from the picture down is placed again and the height is stored in the item. The
 * static height method reads that stored value, so a changed height is announced to let the list
 * ask again. Taps on the button go to a weakly held delegate.
 */
#include "studyfeed/cards/ZQVWrongExercisesPushTableViewCell.h"

#include "foundation/SmallViews.h"
#include "foundation/WebImage.h"
#include "studyfeed/cards/FeedCardParts.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/cards/ZQVBottomButtonView.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/ImageView.h"

namespace wrong_exercises_cell_detail {

constexpr char kPlaceholder[] = "question_placeholder_image";

// The picture's height when drawn `width` wide.
double heightAt(const ui::ImagePtr& picture, double width) {
  // No picture, or one without width, counts as height 0, which also avoids dividing by zero.
  if (!picture || picture->size().width <= 0) return 0;
  // A picture of 690 by 460 drawn 345 wide becomes 230 high.
  return picture->size().height / picture->size().width * width;
}

}  // namespace wrong_exercises_cell_detail

using namespace wrong_exercises_cell_detail;

ZQVWrongExercisesPushTableViewCell::ZQVWrongExercisesPushTableViewCell(ui::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setBackgroundColor(ui::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  initElements();
}

void ZQVWrongExercisesPushTableViewCell::initElements() {
  dateLabel_ = feedcard::makeDateLabel();
  contentView()->addSubview(dateLabel_);
  bgView_ = feedcard::makeCardBox(3);
  contentView()->addSubview(bgView_);
  const double width = bgView_->frame().width();
  titleLabel_ = feedcard::makeLabel(feedcard::font(20, 20, 19, 19), feedcard::grey(51));
  titleLabel_->setFrame({15, 20, 200, 21});
  bgView_->addSubview(titleLabel_);
  line_ = std::make_shared<ui::View>(ui::Rect{0, 56, width, 0.5});
  line_->setBackgroundColor(feedcard::grey(204));
  bgView_->addSubview(line_);
  exerciseImageView_ = std::make_shared<ui::ImageView>();
  // Until a picture arrives, the space is sized by the placeholder, so the button and the box have
  // a bottom edge to build on.
  exerciseImageView_->setFrame(
      {0, feedcard::bottomOf(*line_), width, heightAt(ui::Image::named(kPlaceholder), width)});
  bgView_->addSubview(exerciseImageView_);
  addDashLine();
  buttonView_ = std::make_shared<ZQVBottomButtonView>(ui::Rect{0, feedcard::bottomOf(*exerciseImageView_), width, 64});
  buttonView_->addTarget([this] { buttonViewClick(); });
  bgView_->addSubview(buttonView_);
  feedcard::setHeight(*bgView_, feedcard::bottomOf(*buttonView_));
}

void ZQVWrongExercisesPushTableViewCell::addDashLine() {
  // The position is read from the picture's frame, so this has to run again each time that frame
  // changes.
  feedcard::placeDashLine(dashLine_, *contentView(), feedcard::bottomOf(*exerciseImageView_),
                          feedcard::screenWidth() - 30);
}

ui::AttributedString ZQVWrongExercisesPushTableViewCell::cellContentStringModel(const ZQVStudyDynamicModel& item) {
  ui::AttributedString text;
  text.append(feedcard::run(item.teacherName, feedcard::font(20, 20, 19, 19), feedcard::grey(51)));
  text.append(feedcard::run(" 老师为 ", feedcard::font(15, 15, 14, 14), feedcard::grey(120)));
  text.append(feedcard::run(item.studentName, feedcard::font(19, 18, 17, 17), feedcard::rgb(74, 144, 226)));
  text.append(feedcard::run("讲解了错题", feedcard::font(15, 15, 14, 14), feedcard::grey(120)));
  return text;
}

double ZQVWrongExercisesPushTableViewCell::cellHeightWithModel(const ZQVStudyDynamicModel& item) {
  // Of the 164, 56.5 lies above the picture (the line's bottom edge), 64 is the button and 43.5 is
  // outside the box. A stored height of 230 gives 394; before any height is stored the row is 220.
  return item.imageHeight > 0 ? item.imageHeight + 164 : 220;
}

void ZQVWrongExercisesPushTableViewCell::showCellWithModel(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  // A null item leaves the row's earlier content in place.
  if (!item) return;
  dateLabel_->setText(feedcard::sendDate(item->sendTime));
  const auto headline = cellContentStringModel(*item);
  const ui::Size size = ZQVCustomExtraUI::attributedText(headline, {feedcard::screenWidth() - 60, 500});
  titleLabel_->setAttributedText(headline);
  // Centres the headline in the 56 above the line: text 24 high starts at 16.
  titleLabel_->setFrame({15, (56 - size.height) / 2, size.width, size.height});
  // The completion holds the card weakly and the item strongly.
  std::weak_ptr<ZQVWrongExercisesPushTableViewCell> weak = self<ZQVWrongExercisesPushTableViewCell>();
  // The address is the domain and the path simply joined, with no separator put in between.
  setImageWithServerURL(exerciseImageView_, item->dataServerDomain + item->questionImg, ui::Image::named(kPlaceholder),
                        [weak, item](ui::ImagePtr picture) {
                          if (auto cell = weak.lock()) cell->pictureArrived(picture, *item);
                        });
}

// The order of steps matters: the picture's frame is set first, then the dashed line and the
// button are placed from its bottom edge, and the box is closed under the button last.
void ZQVWrongExercisesPushTableViewCell::pictureArrived(const ui::ImagePtr& picture, ZQVStudyDynamicModel& item) {
  const double width = bgView_->frame().width();
  const double height = heightAt(picture ? picture : ui::Image::named(kPlaceholder), width);
  exerciseImageView_->setFrame({0, feedcard::bottomOf(*line_), width, height});
  addDashLine();
  buttonView_->setButtonStyleWithType(40);
  buttonView_->setFrame({0, feedcard::bottomOf(*exerciseImageView_), buttonView_->frame().width(), 64});
  feedcard::setHeight(*bgView_, feedcard::bottomOf(*buttonView_));
  // A failed load keeps the placeholder's height in the item but posts nothing, so it does not set
  // off a reload.
  if (!picture) {
    item.imageHeight = height;
    return;
  }
  // This stops the cycle of reload, fill and load. The same picture at the same width gives
  // exactly the same quotient, so the second pass finds the height unchanged and ends here.
  if (item.imageHeight == height) return;
  item.imageHeight = height;
  // Posted on the next turn: the list reloads on it and fills this row again, which must not happen
  // inside the picture loader's own completion.
  sys::MainLoop::shared().post([height] {
    sys::NotificationCenter::defaultCenter().post("ReloadTableView", nullptr,
                                                  sys::Json{{"imageHeight", sys::formatF(height)}});
  });
}

void ZQVWrongExercisesPushTableViewCell::buttonViewClick() {
  // Once the delegate is gone, the tap has no effect.
  if (auto delegate = delegate_.lock()) delegate->wrongExercisesPushTableViewCell(*this, 12);
}
