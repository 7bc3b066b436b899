/*
 * Lays out and fills one row for a friend request and passes a tap on its button to a delegate.
 * Both show methods run build() first, which makes the subviews once; the list version checks the
 * index and sets the separator, then hands over to the single-person version. That one keeps the
 * person for the later tap and lets answer_views choose between button and result label.
 */
#include "groups/screens/ZQVAddFriendCell.h"

#include "foundation/HeadView.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/AnswerViews.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Label.h"

ZQVAddFriendCell::ZQVAddFriendCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void ZQVAddFriendCell::build() {
  // nameLabel_ marks a built row: a reused cell keeps its subviews, and without this check a
  // further show would stack a second set on them.
  if (nameLabel_) return;
  const double width = sys::Device::screenWidth();
  setFrame({0, 0, width, 62});
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 5, 220, 33));
  nameLabel_->setFont(ui::Font::systemFont(17));
  nameLabel_->setTextColor(ui::Color::rgb256(31, 31, 31));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  addReasonLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 36, 270, 22));
  addReasonLabel_->setFont(ui::Font::systemFont(16));
  addReasonLabel_->setTextColor(ui::Color::lightGray());
  contentView()->addSubview(addReasonLabel_);
  // Has the same frame as the button below, so the two must not show together; at a width of 320
  // both span 248 to 298.
  resultLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 72, 15.5, 50, 31));
  resultLabel_->setFont(ui::Font::systemFont(14));
  resultLabel_->setTextColor(ui::Color::lightGray());
  resultLabel_->setTextAlignment(ui::TextAlignment::Center);
  resultLabel_->setHidden(true);
  contentView()->addSubview(resultLabel_);
  addPersonBtn_ = std::make_shared<ui::Button>(ui::Rect(width - 72, 15.5, 50, 31));
  addPersonBtn_->setTitle("同意");
  addPersonBtn_->setTitleColor(ui::Color::white());
  addPersonBtn_->setBackgroundColor(ui::Color::rgb256(141, 201, 55));
  addPersonBtn_->setCornerRadius(5);
  addPersonBtn_->addTarget(self<ZQVAddFriendCell>(), &ZQVAddFriendCell::addPersonAction, ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(addPersonBtn_);
  lineView_ = std::make_shared<ui::View>(ui::Rect(15, 61.5, width - 15, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(204, 204, 204));
  contentView()->addSubview(lineView_);
}

void ZQVAddFriendCell::showCellWithDataSource(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons,
                                              const ui::IndexPath& indexPath) {
  build();
  if (indexPath.row < 0 || indexPath.row >= int(persons.size())) return;
  const double width = sys::Device::screenWidth();
  // The last row's line runs the full width, the others start at 15: with 3 persons, row 2 gives 2
  // + 1 == 3 and x = 0.
  const double x = indexPath.row + 1 == int(persons.size()) ? 0 : 15;
  lineView_->setFrame({x, 61.5, width - x, 0.5});
  showCellWithPerson(persons[indexPath.row], indexPath);
}

void ZQVAddFriendCell::showCellWithPerson(const std::shared_ptr<ZQVChatPersonModel>& person, const ui::IndexPath&) {
  build();
  // Stored before the null check, so a null person also clears the person and id left from the
  // row's earlier use.
  person_ = person;
  uesrID_ = person ? person->userId : "";
  if (!person) return;
  nameLabel_->setText(person->realName);
  addReasonLabel_->setText(ZQVChatPersonModel::personInfoWithPerson(*person));
  answer_views::showAnswerState(ZQVChatManager::applyTypeWithPerson(*person), *addPersonBtn_, *resultLabel_);
}

void ZQVAddFriendCell::showActionBtn() {
  addPersonBtn_->setHidden(false);
  resultLabel_->setHidden(true);
}

void ZQVAddFriendCell::hiddenActionBtn() {
  addPersonBtn_->setHidden(true);
  resultLabel_->setHidden(false);
}

void ZQVAddFriendCell::addPersonAction() {
  // The delegate is held weakly; once it is gone the tap does nothing.
  if (auto delegate = delegate_.lock()) delegate->addFriendWithPerson(person_);
}
