/*
 * Lays out and fills one row for a group application and reports a tap on its button to a delegate
 * with an action number. The list version of show checks the index and sets the separator, then
 * passes the record to the single-record version; both run build(), so either can be the first
 * call on a cell. The record kept there is what a later tap sends on.
 */
#include "groups/screens/ZQVAddGroupCell.h"

#include "foundation/HeadView.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"
#include "groups/screens/AnswerViews.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Label.h"

ZQVAddGroupCell::ZQVAddGroupCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void ZQVAddGroupCell::build() {
  // headView_ stands for all the subviews: once it exists the row is built, and a reused cell only
  // gets new content.
  if (headView_) return;
  const double width = sys::Device::screenWidth();
  setFrame({0, 0, width, 62});
  headView_ = std::make_shared<HeadView>(ui::Rect(10, 6, 50, 50));
  headView_->setDefaultHeadImage(ui::Image::named("chatListCellHead.png"));
  contentView()->addSubview(headView_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(75, 5, 160, 33));
  nameLabel_->setFont(ui::Font::systemFont(17));
  nameLabel_->setTextColor(ui::Color::rgb256(31, 31, 31));
  contentView()->addSubview(nameLabel_);
  statusNowLabel_ = std::make_shared<ui::Label>(ui::Rect(75, 36, 210, 20));
  statusNowLabel_->setFont(ui::Font::systemFont(16));
  statusNowLabel_->setTextColor(ui::Color::lightGray());
  contentView()->addSubview(statusNowLabel_);
  agreeBtn_ = std::make_shared<ui::Button>(ui::Rect(width - 72, 15.5, 50, 31));
  agreeBtn_->setTitle("同意");
  agreeBtn_->setTitleColor(ui::Color::white());
  agreeBtn_->setBackgroundColor(ui::Color::rgb256(141, 201, 55));
  agreeBtn_->setCornerRadius(5);
  // agreeBtnResult reads this tag; without the 1, a tap on "同意" would report 12, a refusal.
  agreeBtn_->setTag(1);
  agreeBtn_->addTarget(self<ZQVAddGroupCell>(), &ZQVAddGroupCell::agreeBtnResult, ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(agreeBtn_);
  resultLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 72, 15.5, 50, 31));
  resultLabel_->setFont(ui::Font::systemFont(14));
  resultLabel_->setTextColor(ui::Color::lightGray());
  resultLabel_->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(resultLabel_);
  // Starting at 61.5 and 0.5 high, the line ends exactly at the row height of 62; 75 lines it up
  // with the name.
  lineView_ = std::make_shared<ui::View>(ui::Rect(75, 61.5, width - 75, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(204, 204, 204));
  contentView()->addSubview(lineView_);
}

void ZQVAddGroupCell::showCellWithDataSource(const std::vector<std::shared_ptr<ZQVChatAddGroupsModel>>& records,
                                             const ui::IndexPath& indexPath) {
  build();
  if (indexPath.row < 0 || indexPath.row >= int(records.size())) return;
  const double width = sys::Device::screenWidth();
  // Full width under the last row, from 75 under the others: with 4 records, row 3 gives x = 0 and
  // row 2 gives x = 75.
  const double x = indexPath.row + 1 == int(records.size()) ? 0 : 75;
  lineView_->setFrame({x, 61.5, width - x, 0.5});
  showCellWithGroupRecord(records[indexPath.row], indexPath);
}

void ZQVAddGroupCell::showCellWithGroupRecord(const std::shared_ptr<ZQVChatAddGroupsModel>& record,
                                              const ui::IndexPath&) {
  build();
  // Kept before the null check, so a row given null no longer holds the earlier record.
  currentRecord_ = record;
  if (!record) return;
  // The heads are passed as a list; an empty avatar becomes an empty list, not a list with one
  // empty entry.
  headView_->reloadHeads(record->avatar.empty() ? std::vector<std::string>{} : std::vector<std::string>{record->avatar});
  nameLabel_->setText(record->realName);
  statusNowLabel_->setText(ZQVChatAddGroupsModel::groupRecordInfoWithRecord(*record));
  answer_views::showAnswerState(ZQVChatManager::applyTypeWithGroupRecord(*record), *agreeBtn_, *resultLabel_);
}

void ZQVAddGroupCell::showActionBtn() {
  // Button and label share one place, so both are switched together and exactly one is visible.
  agreeBtn_->setHidden(false);
  resultLabel_->setHidden(true);
}

void ZQVAddGroupCell::hiddenActionBtn() {
  agreeBtn_->setHidden(true);
  resultLabel_->setHidden(false);
}

void ZQVAddGroupCell::agreeBtnResult(ui::Control& button) {
  // Tag 1 gives 11, any other tag 12; if the delegate is gone, nothing is reported.
  if (auto delegate = delegate_.lock()) delegate->recordWithGroupRecord(currentRecord_, button.tag() == 1 ? 11 : 12);
}
