/*
 * Builds and fills one row of a list of class applications and passes a tap on its button to the
 * list. The subviews are created once; later showings change only their content, the separator's
 * frame and which of the result label and the button is visible. Filling from the data source
 * checks the index, settles the read mark and the separator, then hands the notice on to be drawn.
 * The notice drawn last is kept, and it is the one a tap reports.
 */
#include "classes/apply/ZQVApplyClassTableViewCell.h"

#include "foundation/WebImage.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVNotificationReceiveDB.h"
#include "notices/ZQVOperationNotificatio.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace apply_class_cell_detail {
const ui::Color kApplyGreen = ui::Color::rgb256(141, 201, 55);
constexpr double kRowHeight = 62;
}  // namespace apply_class_cell_detail

std::shared_ptr<ZQVApplyClassTableViewCell> ZQVApplyClassTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVApplyClassTableViewCell>(style, reuseIdentifier);
  // Runs after make_shared and not in the constructor, because build() registers the cell itself,
  // through self<>(), as the button's target.
  cell->build();
  return cell;
}

void ZQVApplyClassTableViewCell::build() {
  using namespace apply_class_cell_detail;
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = sys::Device::screenWidth();
  setFrame(ui::Rect(0, 0, width, kRowHeight));

  headView_ = std::make_shared<ui::ImageView>(ui::Rect(15, 6, 50, 50));
  // Half of the 50-point side makes the picture a circle.
  headView_->setCornerRadius(25);
  headView_->setClipsToBounds(true);
  contentView()->addSubview(headView_);

  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(80, 5, 170, 33));
  nameLabel_->setTextColor(ui::Color::rgb256(31, 31, 31));
  nameLabel_->setFont(ui::Font::systemFont(17));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);

  // The text ends where the right part begins: on a screen 320 wide it starts at 80, is 168 wide
  // and ends at 248, which is 320 − 72.
  addReasonLabel_ = std::make_shared<ui::Label>(ui::Rect(80, 36, width - 152, 22));
  addReasonLabel_->setTextColor(ui::Color::lightGray());
  addReasonLabel_->setFont(ui::Font::systemFont(16));
  addReasonLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(addReasonLabel_);

  // The result label and the button share this frame, so they must not both be visible. It is
  // centred in the row: 15.5 + 31 + 15.5 = 62.
  const ui::Rect rightPart(width - 72, 15.5, 50, 31);
  resultLabel_ = std::make_shared<ui::Label>(rightPart);
  resultLabel_->setTextColor(ui::Color::lightGray());
  resultLabel_->setFont(ui::Font::systemFont(14));
  resultLabel_->setTextAlignment(ui::TextAlignment::Center);
  resultLabel_->setHidden(true);
  contentView()->addSubview(resultLabel_);

  addPersonBtn_ = std::make_shared<ui::Button>(rightPart);
  addPersonBtn_->setBackgroundColor(ui::Color::white());
  addPersonBtn_->setTitle("同意");
  addPersonBtn_->setTitleColor(kApplyGreen);
  addPersonBtn_->setBorderWidth(1);
  addPersonBtn_->setBorderColor(kApplyGreen);
  addPersonBtn_->setCornerRadius(5);
  addPersonBtn_->setEnabled(true);
  addPersonBtn_->addTarget(self<ZQVApplyClassTableViewCell>(), &ZQVApplyClassTableViewCell::addPersonAction,
                           ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(addPersonBtn_);

  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(ui::Color::white(0.8));
  contentView()->addSubview(lineView_);
  setLastLineViewFrameWithLast(false);
}

void ZQVApplyClassTableViewCell::showCellWithDataSource(
    const std::vector<std::shared_ptr<ZQVNotificationModel>>& dataSource, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource.size())) return;
  const auto& notice = dataSource[static_cast<std::size_t>(indexPath.row)];
  if (!notice) return;
  // The shared model itself is changed, so the next showing of the same object finds "0" and
  // writes nothing.
  if (notice->unreadCount == "1") {
    notice->unreadCount = "0";
    // The facade's store keeps a stored notice's unread state, so the read mark is written to the
    // table first; the facade then stores the rest and counts the unread notices again.
    ZQVNotificationReceiveDB::updateItem(notice);
    ZQVOperationNotificatio::addReceiveModelToDB(notice);
  }
  // With ten notices row 9 is the last (9 + 1 == 10). This is set at each showing, since a reused
  // row may have had another position.
  setLastLineViewFrameWithLast(indexPath.row + 1 == static_cast<int>(dataSource.size()));
  showCellWithPerson(notice, indexPath);
}

void ZQVApplyClassTableViewCell::showCellWithPerson(const std::shared_ptr<ZQVNotificationModel>& notice,
                                                    const ui::IndexPath&) {
  if (!notice) return;
  uesrID_ = notice->sendUserId;
  // Kept for addPersonAction, so that the button of a reused row reports the notice now on show.
  applyModel_ = notice;
  nameLabel_->setText(notice->sendRealName + "老师");
  addReasonLabel_->setText(notice->content);
  setImageWithURL(headView_, notice->sendAvatar, ui::Image::named("chat_head_image"));
  // Read as the integer it holds ("01", " 2", "" and "x" count as 1, 2, 0 and 0).
  const long long status = sys::integerValue(notice->applyStatus);
  if (status == 1) {
    resultLabel_->setText("已同意");
    hiddenActionBtn();
  } else if (status == 2) {
    resultLabel_->setText("已拒绝");
    hiddenActionBtn();
  } else if (status == 0) {
    showActionBtn();
  } else {
    // A state this app does not know: a reused row must not keep another notice's result.
    resultLabel_->setText("");
    resultLabel_->setHidden(true);
    addPersonBtn_->setHidden(true);
  }
}

void ZQVApplyClassTableViewCell::hiddenActionBtn() {
  addPersonBtn_->setHidden(true);
  resultLabel_->setHidden(false);
}

void ZQVApplyClassTableViewCell::showActionBtn() {
  addPersonBtn_->setHidden(false);
  resultLabel_->setHidden(true);
}

void ZQVApplyClassTableViewCell::setLastLineViewFrameWithLast(bool last) {
  const double width = sys::Device::screenWidth();
  const double x = last ? 0 : 15;
  // The line lies on the row's lower edge (61.5 + 0.5 = 62). On a screen 320 wide it runs from 15
  // for 305 points, or across all 320 under the last row.
  lineView_->setFrame(ui::Rect(x, 61.5, width - x, 0.5));
}

void ZQVApplyClassTableViewCell::addPersonAction() {
  // The delegate is held weakly, so a tap does nothing once the list is gone. The row keeps its
  // look here; the result appears when the notice is shown again with a new status.
  if (auto target = delegate()) target->applyClassWithNotificationModel(applyModel_);
}
