/*
 * Lists the signed-in parent's children, or shows a prompt with a bind button when there are none.
 * dataSource_ is refilled from the login user on each appearance and on each record change;
 * showBar and noChildViewShow then choose their state by whether it is empty, so readChildren has
 * to run before them. The table and the prompt are both built in viewDidLoad and swapped by hiding
 * one of them. A tapped row opens that child's information, while the bar item and the prompt's
 * button lead to the same add page.
 */
#include "children/screens/ZQVMyChildViewController.h"

#include "children/screens/ChildScreenParts.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVChildInformationViewController.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "kits/Analytics.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

using namespace childparts;

namespace my_child_detail {

// The row height and the second label are both measured with this font, so they stay in step when
// it changes.
ui::Font otherFont() { return ui::Font::systemFont(childparts::bySize(14, 13, 12, 12)); }

// A 0.5-point grey rule tagged so a reused row can find it again.
constexpr long kTopRuleTag = 705001;

}  // namespace my_child_detail

using namespace my_child_detail;

// --- The child row ---

ZQVUserInfoTableViewCell::ZQVUserInfoTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "ZQVUserInfoTableViewCell") {}

double ZQVUserInfoTableViewCell::heightForRowAtIndexPath() {
  const double name = ZQVCustomExtraUI::adjustWithFont(nameFont(), "计算", {100, 21}).height;
  const double other = ZQVCustomExtraUI::adjustWithFont(otherFont(), "计算", {100, 21}).height;
  return name + 12 + 8 + other + 12;
}

// Lays the cell out by fixed frames; showController later adjusts only the two labels. The reuse
// identifier comes from the constructor and has to match the string the table dequeues with.
std::shared_ptr<ZQVUserInfoTableViewCell> ZQVUserInfoTableViewCell::initWithStyle(const std::string&) {
  auto cell = std::make_shared<ZQVUserInfoTableViewCell>();
  const double width = sys::Device::screenWidth();
  const double height = heightForRowAtIndexPath();
  cell->setFrame({0, 0, width, height});
  cell->contentView()->setFrame({0, 0, width, height});
  // Centred vertically: in a row 68 high the picture starts at (68 - 42) / 2 = 13. The radius is
  // half the side, which with clipping makes the picture round.
  cell->headView_ = std::make_shared<ui::ImageView>(ui::Rect(15, (height - 42) / 2, 42, 42));
  cell->headView_->setCornerRadius(21);
  cell->headView_->setClipsToBounds(true);
  cell->headView_->setImage(ui::Image::named("chat_head_image"));
  cell->contentView()->addSubview(cell->headView_);
  // The labels start at 65, past the picture and its gap. On a screen 320 wide they are 320 - 42 -
  // 60 = 218 wide and end at 283.
  const double x = 15 + 42 + 8;
  cell->nameLabel_ = std::make_shared<ui::Label>(ui::Rect(x, 12, width - 42 - 60, 21));
  cell->nameLabel_->setFont(nameFont());
  cell->nameLabel_->setTextColor(ui::Color::black());
  cell->contentView()->addSubview(cell->nameLabel_);
  cell->othenLabel_ = std::make_shared<ui::Label>(ui::Rect(x, cell->nameLabel_->frame().maxY() + 8, width - 42 - 60, 21));
  cell->othenLabel_->setFont(otherFont());
  cell->othenLabel_->setTextColor(ui::Color::rgb256(166, 166, 166));
  cell->contentView()->addSubview(cell->othenLabel_);
  cell->lineView_ = std::make_shared<ui::View>(ui::Rect(0, height - 0.5, width, 0.5));
  cell->lineView_->setBackgroundColor(kLineGrey);
  cell->contentView()->addSubview(cell->lineView_);
  return cell;
}

// Runs on new and reused cells alike, so it sets the picture, both texts and both label heights
// each time, leaving nothing of the previous child.
void ZQVUserInfoTableViewCell::showController(const ZQVUserInfoModel& child) {
  setImageWithURL(headView_, str(child.avatar), ui::Image::named("chat_head_image"));
  nameLabel_->setText(str(child.realName));
  auto frame = nameLabel_->frame();
  frame.size.height = ZQVCustomExtraUI::adjustWithFont(nameFont(), str(child.realName), {frame.width(), 21}).height;
  nameLabel_->setFrame(frame);
  // Only the child's first class is shown, as school and class name with a space between. With no
  // class, or a null first one, the text stays empty.
  std::string other;
  if (!child.classes.empty() && child.classes.front()) {
    other = str(child.classes.front()->schoolName) + " " + str(child.classes.front()->className);
  }
  othenLabel_->setText(other);
  auto otherFrame = othenLabel_->frame();
  // Placed from the name's measured height: a name at 12 that is 20 high ends at 32, so this label
  // starts at 40. An empty text gets height 0 without being measured.
  otherFrame.origin.y = nameLabel_->frame().maxY() + 8;
  otherFrame.size.height = other.empty() ? 0 : ZQVCustomExtraUI::adjustWithFont(otherFont(), other, {otherFrame.width(), 21}).height;
  othenLabel_->setFrame(otherFrame);
}

// --- The screen ---

void ZQVMyChildViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  kits::Analytics::shared()->event("MyChild");
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview()->setFrame({0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64});
  tableview()->setShowsVerticalScrollIndicator(false);
  // Built before the observer is added, because a record change ends in noChildViewShow, which
  // uses these views without testing them.
  buildNoChildView();
  // The callback holds the screen weakly, so it doesn't keep the screen alive and does nothing
  // once it is gone.
  std::weak_ptr<ZQVMyChildViewController> weak = self<ZQVMyChildViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVMyChildViewController>(),
                                                       ZQVUserInformation::kRecordChanged,
                                                       [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->recordChanged();
                                                       });
}

// Starts hidden, with the vertical positions left at 0: noChildViewShow places the picture, text
// and button when the prompt is needed. The height matches the table's, so either can take the
// other's place.
void ZQVMyChildViewController::buildNoChildView() {
  const double width = sys::Device::screenWidth();
  nochildView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, sys::Device::screenHeight() - 64));
  nochildView_->setHidden(true);
  noChildImageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 0, 0));
  nochildLable_ = std::make_shared<ui::Label>(ui::Rect(15, 0, width - 30, 50));
  nochildLable_->setNumberOfLines(0);
  addChildButton_ = std::make_shared<ui::Button>(ui::Rect(15, 0, width - 30, 50));
  addChildButton_->setTitle("绑定孩子");
  addChildButton_->setTitleColor(ui::Color::white());
  addChildButton_->addTarget(self<ZQVMyChildViewController>(), &ZQVMyChildViewController::addChildClicck,
                             ui::ControlEvent::TouchUpInside);
  nochildView_->addSubview(noChildImageView_);
  nochildView_->addSubview(nochildLable_);
  nochildView_->addSubview(addChildButton_);
  view()->addSubview(nochildView_);
}

void ZQVMyChildViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  // Read on every appearance, so a child added or deleted on a screen pushed from here is
  // reflected on return. The bar follows at once, the table or prompt 0.1 seconds later; the weak
  // pointer covers a screen released in between.
  readChildren();
  showBar();
  std::weak_ptr<ZQVMyChildViewController> weak = self<ZQVMyChildViewController>();
  sys::MainLoop::shared().postDelayed(0.1, [weak] {
    if (auto screen = weak.lock()) screen->noChildViewShow();
  }, this);
}

// With no login user the list is left empty, which leads to the same prompt as a parent without
// children.
void ZQVMyChildViewController::readChildren() {
  auto user = ZQVUserInformation::loginUser();
  dataSource_.clear();
  if (user) dataSource_.assign(user->genearChilds.begin(), user->genearChilds.end());
}

// An answer that bound, made or let go a child, or changed one, may come while this list shows (the
// screen that asked has gone back here): the list, and the bar while it is this screen's, follow.
void ZQVMyChildViewController::recordChanged() {
  // The table and the prompt exist only once the view is loaded.
  if (!isViewLoaded()) return;
  readChildren();
  auto navigation = navigationController();
  // With another screen on top the bar is left alone; viewWillAppear sets it when this screen
  // comes back. The body is refreshed either way.
  if (navigation && navigation->topViewController() == self<ZQVMyChildViewController>()) showBar();
  noChildViewShow();
}

// Both branches set the title and the right item, since the screen can pass from one state to the
// other while it is showing and would otherwise keep the earlier ones.
void ZQVMyChildViewController::showBar() {
  if (!dataSource_.empty()) {
    setNavBarWithTitle("我的孩子");
    setNavBarBackItem();
    setNavBarRightItemWithImg(ui::Image::named("bind_child_icon"));
  } else {
    setNavBarWithTitle("没有绑定孩子");
    setNavBarBackItem();
    setNavBarRightItemWithTitle("");
  }
}

// Needs dataSource_ to be current. With children it only swaps the views and reloads; without, it
// lays the prompt out from top to bottom, each part placed from the bottom edge of the one above.
void ZQVMyChildViewController::noChildViewShow() {
  if (!dataSource_.empty()) {
    nochildView_->setHidden(true);
    tableview()->setHidden(false);
    tableview()->reloadData();
    return;
  }
  auto picture = ui::Image::named("login_location_error");
  // The fallback size keeps the layout working when the picture can't be found.
  const ui::Size size = picture ? picture->size() : ui::Size{120, 120};
  noChildImageView_->setImage(picture);
  // On a screen 320 wide, a 120 by 120 picture starts at x = (320 - 120) / 2 = 100. Taking the
  // first value of each set, it spans 140 to 260, the text 290 to 340, and the button starts at
  // 370.
  noChildImageView_->setFrame({(sys::Device::screenWidth() - size.width) / 2, bySize(140, 140, 60, 60), size.width, size.height});

  ui::AttributedString text;
  text.append({"你当前没有绑定任何孩子，快快", ui::Font::systemFont(bySize(15, 15, 14, 14)), ui::Color::rgb256(120, 120, 120)});
  text.append({"绑定孩子", ui::Font::systemFont(bySize(20, 20, 19, 19)), kThemeGreen});
  text.append({"哟！", ui::Font::systemFont(bySize(15, 15, 14, 14)), ui::Color::rgb256(120, 120, 120)});
  text.alignment = ui::TextAlignment::Center;
  nochildLable_->setAttributedText(text);
  auto labelFrame = nochildLable_->frame();
  labelFrame.origin.y = noChildImageView_->frame().maxY() + bySize(30, 30, 20, 20);
  nochildLable_->setFrame(labelFrame);

  auto buttonFrame = addChildButton_->frame();
  buttonFrame.origin.y = labelFrame.maxY() + bySize(30, 30, 20, 20);
  addChildButton_->setFrame(buttonFrame);
  addChildButton_->setCornerRadius(3);
  addChildButton_->setClipsToBounds(true);
  addChildButton_->setBackgroundColor(kThemeGreen);
  addChildButton_->setBackgroundImage(ZQVCustomExtraUI::imageWithColor(ui::Color::rgb256(111, 177, 16), buttonFrame.size),
                                      ui::ControlState::Highlighted);
  nochildView_->setHidden(false);
  tableview()->setHidden(true);
  // Reloaded even while hidden, so the table drops its old rows: the row methods index
  // dataSource_, which is now empty.
  tableview()->reloadData();
}

// Differs from addChildClicck only in the analytics event, which tells the two ways to the add
// page apart.
void ZQVMyChildViewController::rightItemAction() {
  kits::Analytics::shared()->event("ChildBind");
  goAddChildPage();
}

void ZQVMyChildViewController::addChildClicck() {
  kits::Analytics::shared()->event("NJoinChild");
  goAddChildPage();
}

// Shared by the bar item, the prompt's button and the action sheet. Without a navigation
// controller the new page is simply dropped.
void ZQVMyChildViewController::goAddChildPage() {
  auto bind = std::make_shared<ZQVAddChildViewController>();
  bind->setPageType(0);
  if (auto navigation = navigationController()) navigation->pushViewController(bind, true);
}

void ZQVMyChildViewController::actionSheetClickedButtonAtIndex(long buttonIndex) {
  if (buttonIndex == 0) goAddChildPage();
}

int ZQVMyChildViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(dataSource_.size()); }

std::optional<double> ZQVMyChildViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return ZQVUserInfoTableViewCell::heightForRowAtIndexPath();
}

std::optional<double> ZQVMyChildViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 20.0; }

ui::ViewPtr ZQVMyChildViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int) {
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, tableView.frame().width(), 20));
  header->setBackgroundColor(ui::Color::clear());
  // A plain list keeps the header over the rows passing under it: a tap there is meant for them.
  header->setUserInteractionEnabled(false);
  return header;
}

ui::TableViewCellPtr ZQVMyChildViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  // The cast gives null both when no cell is waiting and when the waiting one has another type; a
  // new cell is made in either case.
  auto cell = std::dynamic_pointer_cast<ZQVUserInfoTableViewCell>(tableView.dequeueReusableCellWithIdentifier("ZQVUserInfoTableViewCell"));
  if (!cell) cell = ZQVUserInfoTableViewCell::initWithStyle("ZQVUserInfoTableViewCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const auto& child = dataSource_.at(std::size_t(indexPath.row));
  if (child) cell->showController(*child);
  // The first row is ruled across its top, the last along its bottom.
  auto top = cell->contentView()->viewWithTag(kTopRuleTag);
  if (!top) {
    top = std::make_shared<ui::View>(ui::Rect(0, 0, tableView.frame().width(), 0.5));
    top->setTag(kTopRuleTag);
    top->setBackgroundColor(kLineGrey);
    cell->contentView()->addSubview(top);
  }
  // Set on every call, because a cell that served row 0 may come back for a lower row, and the
  // other way round.
  top->setHidden(indexPath.row != 0);
  return cell;
}

void ZQVMyChildViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // A tap on a row that no longer exists is dropped before the event is counted.
  if (std::size_t(indexPath.row) >= dataSource_.size()) return;
  kits::Analytics::shared()->event("ChildDetail");
  auto information = std::make_shared<ZQVChildInformationViewController>();
  // The child is handed over before the push, so the information screen has it by the time it
  // appears.
  information->setUserModel(dataSource_[std::size_t(indexPath.row)]);
  if (auto navigation = navigationController()) navigation->pushViewController(information, true);
}
