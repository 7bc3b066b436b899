/*
 * Shows a table of possible children, lets the parent tick several and binds the ticked ones in
 * one request. relationids_, taken at load, fixes the layout of each row, while the child's own
 * relationid, filled in as relations are picked, decides what a tap on the row does.
 * selectedArray_ holds the ticked children and drives the tick images and the bind button, so a
 * change to it is followed by a reload and by bingingButtonEnable. Binding and skipping both lead
 * to a ZQVRegisterFinishViewController.
 */
#include "children/screens/ZQVBingDingChildListViewController.h"

#include "accounts/AccountsHooks.h"
#include "accounts/Asker.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVRelationInfoDB.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "children/ZQVChildRequests.h"
#include "children/screens/ChildScreenParts.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "sys/Timer.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace childparts;

namespace bind_child_list_detail {
const ui::Color kScreenGrey = ui::Color::rgb256(241, 241, 241);
// Used both to draw the labels and to measure the row height; the two must agree or the rows no
// longer fit their texts.
ui::Font schoolFont() { return ui::Font::systemFont(bySize(15, 15, 14, 14)); }
std::shared_ptr<ui::View> greyLine(const ui::Rect& frame) {
  auto line = std::make_shared<ui::View>(frame);
  line->setBackgroundColor(kLineGrey);
  return line;
}
}  // namespace bind_child_list_detail

using namespace bind_child_list_detail;

// --- The row ---

ZQVBingDingChildListTableViewCell::ZQVBingDingChildListTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "ZQVBingDingChildListTableViewCell") {}

double ZQVBingDingChildListTableViewCell::listCellTableViewH(bool isRelation) {
  const double h1 = ZQVCustomExtraUI::adjustWithFont(nameFont(), "名称", {300, 21}).height;
  const double h2 = ZQVCustomExtraUI::adjustWithFont(schoolFont(), "学校", {200, 21}).height;
  return h1 + 12 + 12 + h2 + 12 + (isRelation ? 0 : 50);
}

// The first argument is not used, and each call makes a new cell instead of taking one back from
// the table.
std::shared_ptr<ZQVBingDingChildListTableViewCell> ZQVBingDingChildListTableViewCell::initWithStyle(const std::string&,
                                                                                                   bool isRelation) {
  auto cell = std::make_shared<ZQVBingDingChildListTableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The 30 points match the table's inset of 15 on each side. The height comes from the same
  // function the table asks, so cell and row agree.
  const ui::Rect frame(0, 0, sys::Device::screenWidth() - 30, listCellTableViewH(isRelation));
  cell->setFrame(frame);
  cell->contentView()->setFrame(frame);
  cell->setBackgroundColor(kScreenGrey);
  // Called after make_shared and not from the constructor, since the button target needs a shared
  // pointer to the cell. It also reads the content view's bounds, so the frames above have to be
  // set first.
  cell->createCellSubView();
  return cell;
}

void ZQVBingDingChildListTableViewCell::createCellSubView() {
  const double width = sys::Device::screenWidth();
  const ui::Rect bounds = contentView()->bounds();
  // The white view lies under all the others and carries the grey edge lines, which therefore stay
  // behind the texts.
  cellBgView_ = std::make_shared<ui::View>(bounds);
  cellBgView_->setBackgroundColor(ui::Color::white());
  cellBgView_->addSubview(greyLine({0, 0, 0.5, bounds.height()}));
  cellBgView_->addSubview(greyLine({bounds.width() - 0.5, 0, 0.5, bounds.height()}));
  contentView()->addSubview(cellBgView_);

  auto tick = ui::Image::named("show_password_1_image");
  const ui::Size tickSize = tick ? tick->size() : ui::Size{22, 22};
  chooseImageView_ = std::make_shared<ui::ImageView>(ui::Rect(30, 27, tickSize.width, tickSize.height));
  chooseImageView_->setImage(tick);
  contentView()->addSubview(chooseImageView_);
  // The texts start 15 points after the tick image: with the fallback width of 22 that is at 67.
  const double left = 30 + tickSize.width + 15;
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(left, 12, width - left, 21));
  nameLabel_->setFont(nameFont());
  schoolLabel_ = std::make_shared<ui::Label>(ui::Rect(left, nameLabel_->frame().maxY() + 12, width - left, 21));
  schoolLabel_->setFont(schoolFont());
  relationLabel_ = std::make_shared<ui::Label>(ui::Rect(left, schoolLabel_->frame().maxY() + 12, width - left, 50));
  relationLabel_->setFont(schoolFont());
  relationLabel_->setTextColor(kThemeGreen);
  relationLabel_->setText("请选择与孩子的关系");
  for (const auto& label : {nameLabel_, schoolLabel_, relationLabel_}) {
    label->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(label);
  }
  // A clear button lies exactly over the relation line, so a tap there reaches tap() and the
  // delegate apart from the row's own selection.
  relationButton_ = std::make_shared<ui::Button>(relationLabel_->frame());
  relationButton_->setBackgroundColor(ui::Color::clear());
  relationButton_->addTarget(self<ZQVBingDingChildListTableViewCell>(), &ZQVBingDingChildListTableViewCell::tap,
                             ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(relationButton_);
  line_ = greyLine({left, schoolLabel_->frame().maxY() + 11, width, 0.5});
  line1_ = greyLine({0, bounds.height() - 0.5, bounds.width(), 0.5});
  cellBgView_->addSubview(line_);
  cellBgView_->addSubview(line1_);
}

// Fills the labels and stacks them again from the measured heights, name first, then school, then
// relation, as each y depends on the label above. A null child gives empty texts and the prompt to
// choose a relation.
void ZQVBingDingChildListTableViewCell::showVIew(const std::shared_ptr<ZQVUserInfoModel>& child, bool isRelation) {
  child_ = child;
  const std::string name = child ? str(child->realName) : std::string();
  nameLabel_->setText(name);
  auto frame = nameLabel_->frame();
  frame.size.height = ZQVCustomExtraUI::adjustWithFont(nameFont(), name, {frame.width(), 21}).height;
  nameLabel_->setFrame(frame);

  std::string school = child ? str(child->schoolName) : std::string();
  // Only the first class is shown, its school and class names added after the child's own
  // schoolName. A child without classes shows schoolName alone.
  if (child && !child->classes.empty() && child->classes.front()) {
    school += child->classes.front()->schoolName + " " + child->classes.front()->className;
  }
  schoolLabel_->setText(school);
  auto schoolFrame = schoolLabel_->frame();
  schoolFrame.origin.y = nameLabel_->frame().maxY() + 12;
  schoolFrame.size.height = ZQVCustomExtraUI::adjustWithFont(schoolFont(), school, {schoolFrame.width(), 21}).height;
  schoolLabel_->setFrame(schoolFrame);

  const std::string relationId = child ? str(child->relationid) : std::string();
  const std::string relationName = relationId.empty() ? std::string() : ZQVRelationInfoDB::getItem(relationId).relationName;
  // An id that is empty, or for which no name is found, shows the prompt instead of a sentence
  // without its end.
  relationLabel_->setText(relationName.empty() ? "请选择与孩子的关系" : "我是孩子的 " + relationName);
  auto relationFrame = relationLabel_->frame();
  relationFrame.origin.y = schoolLabel_->frame().maxY() + 12;
  relationLabel_->setFrame(relationFrame);
  relationButton_->setFrame(relationFrame);
  // The caller passes the state at load, so a row whose relation is picked on this screen keeps
  // the line and shows the choice in it.
  relationLabel_->setHidden(isRelation);
  relationButton_->setHidden(isRelation);
  line_->setHidden(isRelation);
}

void ZQVBingDingChildListTableViewCell::tap() {
  // The cell only reports the tap; with the delegate gone nothing happens.
  if (auto d = cdelegate()) d->bingDingCell(*this);
}

// --- The screen ---

std::string ZQVBingDingChildListViewController::maskedPhone(const std::string& phone) {
  const std::size_t length = sys::utf16Length(phone);
  // Besides leaving very short texts as they are, this keeps the unsigned length - 3 below from
  // wrapping round to a huge number.
  if (length <= 3) return phone;
  // Shorter texts (an account) mask what they have of the five.
  const std::size_t masked = std::min<std::size_t>(5, length - 3);
  // The first three units stay, then up to five are masked: 12345678901 becomes 123*****901 and
  // abcdef becomes abc***.
  return sys::utf16Replace(phone, 3, masked, std::string(masked, '*'));
}

void ZQVBingDingChildListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  relationids_.clear();
  // A snapshot with one entry per child, empty for a null child, so the index is the row number.
  // It is kept apart from the models because their relationid changes when a relation is picked,
  // and the row's layout must not change with it.
  for (const auto& child : dataSource_) relationids_.push_back(child ? str(child->relationid) : std::string());
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview()->setFrame({15, 0, sys::Device::screenWidth() - 30, sys::Device::screenHeight() - 64});
  tableview()->setShowsVerticalScrollIndicator(false);
  tableview()->setCornerRadius(6);
  tableview()->setClipsToBounds(true);
  selectedArray_.clear();
  tableviewHeaderView();
  // Has to follow setFrame above, because it shortens the table's frame to make room for the
  // buttons.
  lowButtonView();
  tableview()->reloadData();
  std::weak_ptr<ZQVBingDingChildListViewController> weak = self<ZQVBingDingChildListViewController>();
  leaveOnSignOut(self<ZQVBingDingChildListViewController>(), [weak] {
    // A sign-out may leave the request without an answer, and a request still held here would
    // block the bind button's action for good.
    if (auto alive = weak.lock()) alive->inFlight_.reset();
  });
}

void ZQVBingDingChildListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("孩子信息");
  if (pageType_ != 0) {
    setNavBarRightItemWithTitle("");
    gestureRecognizerWithClose();
  } else {
    setNavBarBackItem();
  }
}

void ZQVBingDingChildListViewController::tableviewHeaderView() {
  const double width = sys::Device::screenWidth();
  // Starts without a height; the parts are stacked first and the last one decides how high the
  // header is.
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0));
  header->setBackgroundColor(kScreenGrey);
  ui::AttributedString text;
  text.append({"你的手机号：", ui::Font::systemFont(bySize(15, 15, 14, 14)), kCaptionGrey});
  text.append({maskedPhone(phone_), ui::Font::systemFont(bySize(22, 22, 21, 21)), kThemeGreen});
  auto phone = std::make_shared<ui::Label>();
  phone->setNumberOfLines(0);
  phone->setBackgroundColor(ui::Color::clear());
  phone->setAttributedText(text);
  phone->setFrame({0, 30, width, ZQVCustomExtraUI::attributedText(text, {width, 60}).height});
  header->addSubview(phone);
  auto rule = std::make_shared<ui::ImageView>(ui::Rect(0, phone->frame().maxY() + 15, width, 2));
  rule->setImage(ui::Image::named("imaginary_line_1"));
  header->addSubview(rule);
  auto note = std::make_shared<ui::Label>(ui::Rect(0, rule->frame().maxY() + 10, width, 60));
  note->setNumberOfLines(0);
  note->setFont(ui::Font::systemFont(bySize(15, 15, 14, 14)));
  note->setTextColor(ui::Color::rgb256(166, 166, 166));
  note->setText("可能存在如下孩子信息，请选择你的孩子并绑定。绑定孩子后才能收到老师发出的通知和作业！");
  header->addSubview(note);
  header->setFrame({0, 0, width, note->frame().maxY() + 15});
  tableview()->setTableHeaderView(header);
}

void ZQVBingDingChildListViewController::lowButtonView() {
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  // The 64 points taken off here are taken off the table's height too, so the two frames have to
  // change together.
  auto panel = std::make_shared<ui::View>(ui::Rect(0, height - 135 - 64, width, 135));
  panel->setBackgroundColor(ui::Color::clear());
  bindingButton_ = std::make_shared<ui::Button>(ui::Rect(15, 0, width - 30, 50));
  bindingButton_->setTitle("立即绑定");
  bindingButton_->titleLabel()->setFont(ui::Font::systemFont(bySize(20, 20, 19, 19)));
  bindingButton_->setCornerRadius(3);
  bindingButton_->addTarget(self<ZQVBingDingChildListViewController>(), &ZQVBingDingChildListViewController::bingingCilck,
                            ui::ControlEvent::TouchUpInside);
  skipButton_ = std::make_shared<ui::Button>(ui::Rect(15, 65, width - 30, 50));
  skipButton_->setBackgroundColor(ui::Color::white());
  skipButton_->setTitle("以上都不是，跳过");
  skipButton_->setTitleColor(kThemeGreen);
  skipButton_->titleLabel()->setFont(ui::Font::systemFont(bySize(20, 20, 19, 19)));
  skipButton_->setCornerRadius(3);
  skipButton_->setBorderWidth(1);
  skipButton_->setBorderColor(kThemeGreen);
  skipButton_->addTarget(self<ZQVBingDingChildListViewController>(), &ZQVBingDingChildListViewController::skipCilck,
                         ui::ControlEvent::TouchUpInside);
  panel->addSubview(bindingButton_);
  panel->addSubview(skipButton_);
  view()->addSubview(panel);
  auto frame = tableview()->frame();
  // Ends the table 15 points above the button panel: on a screen 667 high the panel starts at 468
  // and the table is 453 high.
  frame.size.height = height - 64 - 135 - 15;
  tableview()->setFrame(frame);
  // Needs bindingButton_ to exist, and selectedArray_ to have been cleared, so the button starts
  // disabled.
  bingingButtonEnable();
}

void ZQVBingDingChildListViewController::bingingButtonEnable() {
  // Only the ticks count here. A running request does not grey the button; bingingCilck turns the
  // second tap away itself.
  const bool any = !selectedArray_.empty();
  bindingButton_->setEnabled(any);
  bindingButton_->setBackgroundColor(any ? kThemeGreen : ui::Color::rgb256(230, 230, 230));
  bindingButton_->setTitleColor(any ? ui::Color::white() : ui::Color::rgb256(214, 214, 214));
}

// Children are compared by userId and not by pointer, so two models of the same child count as
// one.
bool ZQVBingDingChildListViewController::isTicked(const std::string& userId) const {
  for (const auto& child : selectedArray_) {
    if (child && str(child->userId) == userId) return true;
  }
  return false;
}

void ZQVBingDingChildListViewController::untick(const std::string& userId) {
  // Removes every entry with this id, so no second copy can keep the row ticked.
  std::erase_if(selectedArray_, [&](const auto& child) { return child && str(child->userId) == userId; });
}

int ZQVBingDingChildListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  return section == 0 ? int(dataSource_.size()) : 0;
}

std::optional<double> ZQVBingDingChildListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                         const ui::IndexPath& indexPath) {
  const std::size_t row = std::size_t(indexPath.row);
  // Must follow the same rule as the cell builder below, or a cell would be built for another
  // height than its row has. A row beyond the snapshot counts as having no known relation.
  return ZQVBingDingChildListTableViewCell::listCellTableViewH(row < relationids_.size() && !relationids_[row].empty());
}

ui::TableViewCellPtr ZQVBingDingChildListViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& indexPath) {
  const std::size_t row = std::size_t(indexPath.row);
  const bool isRelation = row < relationids_.size() && !relationids_[row].empty();
  // As the cell is new each time, the extra line and the rounded corners set below cannot turn up
  // on another row.
  auto cell = ZQVBingDingChildListTableViewCell::initWithStyle("ZQVBingDingChildListTableViewCell", isRelation);
  cell->setCdelegate(self<ZQVBingDingChildListViewController>());
  // at() throws on a row outside the data, so the table has to be reloaded whenever dataSource_
  // changes its size.
  const auto& child = dataSource_.at(row);
  cell->showVIew(child, isRelation);
  const bool ticked = child && isTicked(str(child->userId));
  cell->chooseImageView()->setImage(ui::Image::named(ticked ? "show_password_2_image" : "show_password_1_image"));
  if (row == 0) {
    // Each row draws its own lower line, so only the first one needs a line at the top.
    cell->contentView()->addSubview(greyLine({0, 0, cell->frame().width(), 0.5}));
    cell->setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::TopRight, 6);
  }
  if (row + 1 == dataSource_.size()) {
    cell->setRoundedCornersMask(ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight, 6);
  }
  return cell;
}

void ZQVBingDingChildListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  if (std::size_t(indexPath.row) >= dataSource_.size()) return;
  const auto& child = dataSource_[std::size_t(indexPath.row)];
  if (!child) return;
  // Reads the model and not the snapshot: once a relation has been picked, a tap on the row
  // toggles the tick instead of opening the sheet again.
  if (!str(child->relationid).empty()) {
    if (isTicked(str(child->userId))) untick(str(child->userId));
    else selectedArray_.push_back(child);
    tableView.reloadData();
    bingingButtonEnable();
    return;
  }
  // Without a relation the child cannot be ticked yet. It is remembered here, and the sheet's
  // answer sets the relation and the tick together.
  sUserModel_ = child;
  relativeClick();
}

// A tap on the relation line opens the sheet even when a relation is already chosen, which is how
// the parent changes it.
void ZQVBingDingChildListViewController::bingDingCell(ZQVBingDingChildListTableViewCell& cell) {
  sUserModel_ = cell.child();
  relativeClick();
}

void ZQVBingDingChildListViewController::relativeClick() {
  showRelationSheet(view(), relationPickerView_, self<ZQVBingDingChildListViewController>());
}

bool ZQVBingDingChildListViewController::isRelationPickerView() {
  // Asks the view itself and not relationPickerView_, so the answer is about a sheet actually on
  // the screen.
  return ZQVPickerSheet::shownIn<ZQVRelationPickerView>(*view()) != nullptr;
}

void ZQVBingDingChildListViewController::relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) {
  // An answer without a remembered child has nowhere to go and is dropped.
  if (!sUserModel_) return;
  // The model is shared with the list and the ticked children, so the new relation shows in the
  // row and goes into the request without being copied.
  sUserModel_->relationid = relation.relationId;
  if (!relation.relationId.empty()) {
    // For a child already ticked only the relation text changes; adding it again would put it into
    // selectedArray_ twice.
    if (isTicked(str(sUserModel_->userId))) {
      tableview()->reloadData();
      return;
    }
    // Choosing a relation also ticks the child, so the parent need not tap the row again.
    selectedArray_.push_back(sUserModel_);
  }
  bingingButtonEnable();
  tableview()->reloadData();
}

namespace {

// The children just bound join the signed-in parent's: the ticked ones first, then the former ones;
// a child the parent already has keeps its record and is not added twice. Whether any of them has
// a class.
bool addBoundChildren(const std::vector<std::shared_ptr<ZQVUserInfoModel>>& ticked) {
  auto user = ZQVUserInformation::loginUser();
  // With no signed-in user there is no record to extend, and the caller goes on as for children
  // without a class.
  if (!user) return false;
  std::vector<std::shared_ptr<ZQVLoginUserInfoModel>> children;
  // Looks through the children added so far as well as the former ones, so a child ticked twice is
  // added once. Ticked A and B with former B and C give A, B, C, where B is the former record.
  auto listed = [&](const std::string& id) {
    for (const auto& c : children) if (c && str(c->userId) == id) return true;
    for (const auto& c : user->genearChilds) if (c && str(c->userId) == id) return true;
    return false;
  };
  for (const auto& child : ticked) {
    if (!child || listed(str(child->userId))) continue;
    auto added = std::make_shared<ZQVLoginUserInfoModel>();
    // Copies only the ZQVUserInfoModel part; the fields that ZQVLoginUserInfoModel adds keep their
    // defaults.
    static_cast<ZQVUserInfoModel&>(*added) = *child;
    children.push_back(std::move(added));
  }
  for (const auto& former : user->genearChilds) {
    // Null entries in the former list are dropped on the way.
    if (former) children.push_back(former);
  }
  bool anyClass = false;
  // Former children count too: a parent who already had a child in a class gets true even when the
  // new ones have none.
  for (const auto& child : children) anyClass = anyClass || (child && !child->classes.empty());
  // Replaced only now, because the lookup and the loops above still read the old list.
  // recordChanged comes after it, so it finds the new one.
  user->genearChilds = std::move(children);
  ZQVUserInformation::recordChanged();
  return anyClass;
}

}  // namespace

void ZQVBingDingChildListViewController::bingingCilck() {
  // The button is disabled without a tick, but the method is public to its callers' logic, so the
  // empty case answers with an alert.
  if (selectedArray_.empty()) {
    showAlert("请选择要绑定的孩子");
    return;
  }
  // One request at a time: inFlight_ is set below and emptied by success, failure or sign-out.
  if (inFlight_) return;
  sys::Json students = sys::Json::object();
  for (const auto& child : selectedArray_) {
    // Maps each child's user id to the relation id, so a child 12 with relation 3 gives {"12":
    // "3"}. A child without a relation is left out.
    if (child && !str(child->relationid).empty()) students[str(child->userId)] = str(child->relationid);
  }
  auto request = ZQVBangdingChildRequest::bangdingChildRequestNetWork();
  inFlight_ = request;
  std::weak_ptr<ZQVBingDingChildListViewController> weak = self<ZQVBingDingChildListViewController>();
  request->bangdingChildAction1(
      [weak, ticked = selectedArray_, asker = Asker()](const sys::Json&) {
        // The service has bound them: so has the parent's record, whether or not the list is still
        // on screen, as long as that parent is the one signed in.
        const bool mine = asker.stillSignedIn();
        const bool anyClass = mine && addBoundChildren(ticked);
        auto screen = weak.lock();
        if (!screen) return;
        // Emptied before the check on the user, so the screen is free again even when the answer
        // belongs to a parent who has left.
        screen->inFlight_.reset();
        if (!mine) return;
        auto finish = std::make_shared<ZQVRegisterFinishViewController>();
        // Type 0 is used when at least one of the parent's children has a class, otherwise 1, the
        // same type that skipping uses.
        finish->setType(anyClass ? 0 : 1);
        finish->setPageType(screen->pageType_);
        if (auto navigation = screen->navigationController()) navigation->pushViewController(finish, true);
      },
      [weak](const sys::Error& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // The ticks and relations stay as they are after a failure, so the same choice can be sent
        // again with one tap.
        screen->inFlight_.reset();
        screen->closeWaitView();
        screen->showErr(&error, "网络异常稍后重试");
      },
      nullptr, sys::Json{{"userId", loginUserId()}, {"students", students}});
}

void ZQVBingDingChildListViewController::skipCilck() { popPage(); }

// Goes forward, not back: it pushes the finish screen with type 1, as after a binding that found
// no class, and leaves the parent's record untouched.
void ZQVBingDingChildListViewController::popPage() {
  auto finish = std::make_shared<ZQVRegisterFinishViewController>();
  finish->setType(1);
  finish->setPageType(pageType_);
  if (auto navigation = navigationController()) navigation->pushViewController(finish, true);
}

void ZQVBingDingChildListViewController::getMsgList() {
  // Fires once after five seconds and captures nothing of the screen, so it works even when the
  // screen has gone. The hook is read when the timer fires, not when it is set.
  sys::Timer::scheduled(5.0, false, [](sys::Timer&) {
    if (const auto& fetch = accountsHooks().queNotification) fetch();
  });
}
