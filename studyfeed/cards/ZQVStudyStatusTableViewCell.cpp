/*
 * Fills one feed row with a date, a headline and a stack of blocks, one per entry in the item's
 * module list. The constructor builds the lasting parts; each fill empties the card box, puts the
 * headline back and stacks new blocks under it. A tap goes from a block's button, by way of the
 * module number kept in its tag, to the delegate as a click code. The static height works from the
 * item alone, so it has to agree with this stacking.
 */
#include "studyfeed/cards/ZQVStudyStatusTableViewCell.h"

#include "foundation/SmallViews.h"
#include "studyfeed/cards/FeedCardParts.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/cards/ZQVStudyStatusView.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Text.h"
#include "ui/Button.h"

ZQVStudyStatusTableViewCell::ZQVStudyStatusTableViewCell(ui::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setBackgroundColor(ui::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  initElements();
}

void ZQVStudyStatusTableViewCell::initElements() {
  dateLabel_ = feedcard::makeDateLabel();
  contentView()->addSubview(dateLabel_);
  bgView_ = feedcard::makeCardBox(3);
  contentView()->addSubview(bgView_);
  // The label starts 15 in and ends at the box's right edge: on a 375 wide screen it is 330 wide
  // in a 345 wide box.
  studyStatusLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 0, feedcard::screenWidth() - 45, 60});
  bgView_->addSubview(studyStatusLabel_);
  addDashLine();
}

void ZQVStudyStatusTableViewCell::addDashLine() { feedcard::placeDashLine(dashLine_, *contentView(), 60, feedcard::screenWidth() - 30); }

// A number outside the four cases, such as 5040, gives 90.
int ZQVStudyStatusTableViewCell::typeToStudyDynamicButType(int productNumber) {
  switch (productNumber) {
    case 5013: return 91;
    case 5009: return 92;
    case 5012: return 93;
    case 5080: return 94;
    default: return 90;
  }
}

void ZQVStudyStatusTableViewCell::showCellWithModel(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  // A null item leaves the row as it was, with its earlier content still showing.
  if (!item) return;
  // The loop walks a copy, because removing a view changes the box's own list. The headline goes
  // out with the old blocks and is added again below.
  for (const auto& view : std::vector<std::shared_ptr<ui::View>>(bgView_->subviews())) view->removeFromSuperview();
  dateLabel_->setText(feedcard::sendDate(item->sendTime));
  ui::AttributedString title;
  title.append(feedcard::run(item->studentName, ui::Font::boldSystemFont(layoutL(20, 20, 19, 19)), ui::Color::black()));
  title.append(feedcard::run(" 本周自主学习情况", feedcard::font(20, 20, 19, 19), ui::Color::black()));
  studyStatusLabel_->setAttributedText(title);
  bgView_->addSubview(studyStatusLabel_);

  const double width = feedcard::screenWidth() - 30;
  double y = 60;
  if (item->moduleList) {
    const auto& modules = *item->moduleList;
    std::weak_ptr<ZQVStudyStatusTableViewCell> weak = self<ZQVStudyStatusTableViewCell>();
    for (std::size_t i = 0; i < modules.size(); ++i) {
      // The height of 100 is provisional: the block sets its real height while it is built, and y
      // advances by that.
      auto block = std::make_shared<ZQVStudyStatusView>(ui::Rect{0, y, width, 100}, modules[i]);
      auto button = block->goDetailsBtn();
      button->setTag(sys::intValue(modules[i].moduleId));
      bgView_->addSubview(block);
      // A strong pointer here would let the button own itself through its own action; the cell is
      // held weakly for the same reason, as it owns the block.
      std::weak_ptr<ui::Button> weakButton = button;
      block->addGoDetailsBtnTarget([weak, weakButton] {
        auto me = weak.lock();
        auto tapped = weakButton.lock();
        if (me && tapped) me->goDetailsClick(*tapped);
      });
      // Separators go between blocks only, so three blocks get two, and they add nothing to y.
      if (i + 1 < modules.size()) {
        auto separator = std::make_shared<ZQVDashedLine>(ui::Rect{0, block->frame().maxY(), width, 0.5});
        separator->setBackgroundColor(ui::Color::clear());
        bgView_->addSubview(separator);
      }
      y += block->frame().height();
    }
  }
  feedcard::setHeight(*bgView_, y);
}

void ZQVStudyStatusTableViewCell::goDetailsClick(const ui::Button& button) {
  if (auto delegate = delegate_.lock())
    delegate->studyStatusTableViewCell(*this, typeToStudyDynamicButType(static_cast<int>(button.tag())));
}

double ZQVStudyStatusTableViewCell::cellHeightWithModel(const ZQVStudyDynamicModel& item) {
  // This is the 60 of the headline row plus 44 outside the box. Blocks of 197 and 177 give 104 +
  // 374 = 478.
  double height = 104;
  if (item.moduleList)
    for (const auto& module : *item.moduleList) height += ZQVStudyStatusView::viewHeightWithModel(module);
  return height;
}
