/*
 * Lists the parent's children who have no class and puts the ticked one into the class given to
 * the screen. The rows come from `dataSource_` and the tick from `selectedArray_`; a change of the
 * parent's record rebuilds both and reloads the table. Children are matched by `userId` and not by
 * pointer, because a record read again may hold new objects for the same child. The button passes
 * the ticked child to the request, and success opens the finish page. `inFlight_` keeps a second
 * request from starting before the first has ended.
 */
#include "classes/screens/ZQVNoClassChildViewController.h"

#include "accounts/Asker.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ZQVClassInitRequest.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "children/screens/ChildScreenParts.h"
#include "classes/ChoiceRows.h"
#include "classes/ZQVNoticeSendObjectTableViewCell.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace childparts;

// The table comes first because the header and the button panel both work on it. The reload comes
// last, when the ticks are cleared and the header is in place.
void ZQVNoClassChildViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // Not the final height: lowButtonView shortens the table by a further 105 to make room for its
  // panel.
  tableview()->setFrame({0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64});
  tableview()->setShowsVerticalScrollIndicator(false);
  selectedArray_.clear();
  tableviewHeaderView();
  lowButtonView();
  tableview()->reloadData();
  std::weak_ptr<ZQVNoClassChildViewController> weak = self<ZQVNoClassChildViewController>();
  leaveOnSignOut(self<ZQVNoClassChildViewController>(), [weak] {
    if (auto alive = weak.lock()) alive->inFlight_.reset();
  });
  // The record read again lists the parent's children without a class as they are now: a child
  // renamed by its new name, one let go on another phone or put into a class no longer.
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVNoClassChildViewController>(),
                                                       ZQVUserInformation::kRecordChanged,
                                                       [weak](const sys::Notification&) {
                                                         if (auto alive = weak.lock()) alive->recordChanged();
                                                       });
}

// Builds both new lists before storing either, as the old ticks are needed to find the new ones.
// With nobody signed in, the list and the ticks both end up empty.
void ZQVNoClassChildViewController::recordChanged() {
  std::vector<std::shared_ptr<ZQVUserInfoModel>> children;
  if (auto user = ZQVUserInformation::loginUser())
    for (const auto& child : user->genearChilds)
      if (child && child->classes.empty()) children.push_back(child);
  // The ticked child stays ticked while it is still listed.
  std::vector<std::shared_ptr<ZQVUserInfoModel>> ticked;
  // The tick moves to the new object with the same id. A ticked child that was renamed stays
  // ticked under its new data; one that has joined a class finds no match, so the button asks for
  // a choice again.
  for (const auto& picked : selectedArray_)
    for (const auto& child : children)
      if (picked && str(picked->userId) == str(child->userId)) ticked.push_back(child);
  // Moved only now: the loop above reads `children`, and a move before it would lose every tick.
  dataSource_ = std::move(children);
  selectedArray_ = std::move(ticked);
  tableview()->reloadData();
}

void ZQVNoClassChildViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("请选择孩子");
  setNavBarBackItem();
}

void ZQVNoClassChildViewController::tableviewHeaderView() {
  const double width = sys::Device::screenWidth();
  const double m = margin();
  // Starts with height 0, because the real height is known only once the class name has been
  // fitted.
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0));
  header->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  auto caption = addFittedLabel(*header, "班级信息:", bySize(15, 15, 14, 14), kCaptionGrey, m, 30, {width - 2 * m, 25});
  caption->setFrame({m, 30, width - 2 * m, caption->frame().height()});
  const std::string name = classModel_ ? classModel_->schoolName + " " + classModel_->className : std::string(" ");
  auto className = addFittedLabel(*header, name, bySize(19, 18, 17, 17), kThemeGreen, m, caption->frame().maxY() + 6,
                                  {width - 2 * m, 1000});
  className->setFrame({m, className->frame().y(), width - 2 * m, className->frame().height()});
  // Ends the header 15 below the class name, however many lines that takes. This is done before
  // the table receives the header, so the table gets it at its full height.
  header->setFrame({0, 0, width, className->frame().maxY() + 15});
  tableview()->setTableHeaderView(header);
}

// Puts the button in a panel under the table, outside the scrolled content. On a screen 667 high
// the panel starts at 667 - 105 - 64 = 498 and ends at 603, and the table is cut to a height of
// 498, so the panel covers no row.
void ZQVNoClassChildViewController::lowButtonView() {
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  auto panel = std::make_shared<ui::View>(ui::Rect(0, height - 105 - 64, width, 105));
  panel->setBackgroundColor(ui::Color::clear());
  addClassButton_ = std::make_shared<ui::Button>(ui::Rect(15, 0, width - 30, 50));
  addClassButton_->setBackgroundColor(kThemeGreen);
  addClassButton_->setTitle("绑定");
  addClassButton_->setTitleColor(ui::Color::white());
  addClassButton_->titleLabel()->setFont(ui::Font::systemFont(bySize(20, 20, 19, 19)));
  addClassButton_->setCornerRadius(3);
  addClassButton_->setClipsToBounds(true);
  addClassButton_->addTarget(self<ZQVNoClassChildViewController>(), &ZQVNoClassChildViewController::addClassCilck,
                             ui::ControlEvent::TouchUpInside);
  panel->addSubview(addClassButton_);
  view()->addSubview(panel);
  tableview()->setFrame({0, 0, width, height - 64 - 105});
}

// Works on the first ticked child; a tap on a row replaces the previous tick, so that is the child
// the user sees chosen.
void ZQVNoClassChildViewController::addClassCilck() {
  if (selectedArray_.empty()) {
    showAlert("请选择孩子");
    return;
  }
  addChildToClass(selectedArray_.front());
}

void ZQVNoClassChildViewController::addChildToClass(const std::shared_ptr<ZQVUserInfoModel>& child) {
  // The child is dereferenced for its id when the request is built, so a null one has to stop
  // here.
  if (inFlight_ || !child) return;
  showWaitWithMessage("加载中...");
  auto request = ZQVAddChildToClassRequest::addChildToClassRequestNetWork();
  // Holds the request and serves as the guard, and is set before sending so that a reply during
  // the call can still clear it.
  inFlight_ = request;
  std::weak_ptr<ZQVNoClassChildViewController> weak = self<ZQVNoClassChildViewController>();
  // The ids go out as an array, though this screen puts a single child in it. The asker is
  // recorded now, so a late success can tell whether the same parent is still signed in.
  request->addChildToClassAction(
      [weak, asker = Asker()](const sys::Json&) {
        auto screen = weak.lock();
        if (!screen) {
          // The service has put the child into the class. The finish page this list opens would
          // have refreshed the record of the parent who asked; with the list gone, it is done here.
          if (asker.stillSignedIn()) ZQVUserInformation::requestInformation();
          return;
        }
        // Cleared before the finish page is pushed, so the button works again if the user comes
        // back to this list.
        screen->inFlight_.reset();
        screen->closeWaitView();
        auto finish = std::make_shared<ZQVRegisterFinishViewController>();
        finish->setType(3);
        finish->setPageType(screen->pageType_);
        if (auto navigation = screen->navigationController()) navigation->pushViewController(finish, true);
      },
      [weak](const sys::Error& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // The tick is left alone, so after a failure another tap on the button tries the same
        // child again.
        screen->inFlight_.reset();
        screen->closeWaitView();
        screen->showErr(&error, "网络异常稍后重试");
      },
      sys::Json{{"userId", loginUserId()},
                {"classCode", classModel_ ? classModel_->classCode : std::string()},
                {"studentIds", sys::Json::array({str(child->userId)})}});
}

int ZQVNoClassChildViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(dataSource_.size()); }

std::optional<double> ZQVNoClassChildViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                    const ui::IndexPath&) {
  return kChoiceRowHeight;
}

ui::TableViewCellPtr ZQVNoClassChildViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  // Named as the record names the child now: it may have been read again since the list was given.
  const auto child = ZQVUserInformation::currentChild(dataSource_.at(std::size_t(indexPath.row)));
  bool chosen = false;
  // Compared by id, since the child looked up above may be another object than the one that was
  // ticked.
  for (const auto& picked : selectedArray_) chosen = chosen || (picked && child && str(picked->userId) == str(child->userId));
  // Made 64 high; the list gives the row its 44.
  auto cell = recipientChoiceRow(child ? str(child->realName) : std::string(), chosen, 64);
  // The table's own separators are switched off in viewDidLoad, so the last row gets an extra
  // line. With 3 children that is row 2, as 2 + 1 == 3.
  if (indexPath.row + 1 == int(dataSource_.size())) addLastChoiceRowLine(*cell, tableView.bounds().width());
  return cell;
}

void ZQVNoClassChildViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  // Ignores a tap on a row that the list no longer has, for example after the record was read
  // again and the list became shorter.
  if (std::size_t(indexPath.row) >= dataSource_.size()) return;
  selectedArray_.clear();
  selectedArray_.push_back(dataSource_[std::size_t(indexPath.row)]);
  // Redraws all rows, because the previously ticked one has to lose its mark as well.
  tableView.reloadData();
}
