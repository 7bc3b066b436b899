/*
 * Lists a student's parent accounts and signs in with the row that is tapped. A tap sends the
 * record's account and password digest; an accepted reply updates the stored login, then leads to
 * the phone number page when no mobile is bound, or otherwise to the app, with a notice first if
 * the account can be typed. The tapped record and the attempt counter are shared between the tap
 * and its reply, so a reply is always matched with the record it belongs to. The bottom button
 * takes the other road, on which a new parent account is made with the student's account and
 * password.
 */
#include "accounts/screens/ZQVPatriarchAccountListViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include <algorithm>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ZQVLoginRequest.h"
#include "accounts/screens/AccountRoads.h"
#include "accounts/screens/ZQVPatriarchAccountListLoginWarnView.h"
#include "accounts/screens/ZQVPatriarchAccountTableViewCell.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVStringUtil.h"
#include "kits/Analytics.h"
#include "server/WQUserDataManager.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using namespace accountstyle;

namespace {


std::shared_ptr<ui::View> greyLine(double y, double width) {
  auto line = std::make_shared<ui::View>(ui::Rect(0, y, width, 0.5));
  line->setBackgroundColor(kLineGrey);
  return line;
}

// Whether the sign-in reply's user has a bound mobile ("data"."accountMobile" present and not empty).
bool hasAccountMobile(const sys::Json& reply) {
  // The lookup needs a JSON object; loginSucceed has already turned away any other reply before it
  // asks.
  const auto data = reply.find("data");
  if (data == reply.end() || !data->is_object()) return false;
  const auto mobile = data->find("accountMobile");
  // A null counts as no mobile, the same as a missing key. A value that is not a string is judged
  // by its text form.
  if (mobile == data->end() || mobile->is_null()) return false;
  return mobile->is_string() ? !mobile->get<std::string>().empty() : !sys::describe(*mobile).empty();
}

}  // namespace

ZQVPatriarchAccountListViewController::ZQVPatriarchAccountListViewController() = default;
ZQVPatriarchAccountListViewController::~ZQVPatriarchAccountListViewController() = default;

// Records must come in with their plain password. The digest is written into the shared record
// itself, so the caller's pointer sees it too, and passing the same record in a second time would
// hash the digest again.
void ZQVPatriarchAccountListViewController::setDataSource(std::vector<Record> records) {
  dataSource_.clear();
  for (auto& record : records) {
    // Null records are dropped here, which lets the row methods dereference any entry after a
    // range check alone.
    if (!record) continue;
    // Only the digest is ever needed: the sign-in sends it and the stored password is a digest.
    record->passwd = sys::md5Hex(str(record->passwd));
    dataSource_.push_back(std::move(record));
  }
  // The list may be set before the table exists; there is nothing to reload then, and the table
  // asks for its rows later.
  if (tableview()) tableview()->reloadData();
}

void ZQVPatriarchAccountListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  setStatusWithUIStatusBarStyleLightContent();
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // The table reaches one point past the top edge of the bottom bar. On a 667-point screen it is
  // 667 - 64 - 49 + 1 = 555 high, while the bar starts at 554.
  tableview()->setFrame(ui::Rect(0, 0, width, height - 64 - 49 + 1));

  bottomBar_ = std::make_shared<ui::View>(ui::Rect(0, height - 64 - 49, width, 49));
  bottomBar_->setBackgroundColor(ui::Color::white());
  addButton_ = std::make_shared<ui::Button>(ui::Rect(0, 0, width, 49));
  addButton_->setImage(ui::Image::named("add_parent_account_icon_image"));
  // The 10-point caps keep the picture's corners unstretched across the full-width button. If the
  // picture cannot be loaded, the button simply has no background.
  if (auto background = ui::Image::named("add_parent_account_but_image")) {
    addButton_->setBackgroundImage(background->resizableImage({10, 10, 10, 10}));
  }
  addButton_->setTitle("创建新的家长帐号");
  addButton_->setTitleColor(kLinkGreen);
  addButton_->titleLabel()->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(21, 21, 20, 20)));
  // Picture and title each move 5 points apart, keeping their sizes.
  addButton_->setTitleEdgeInsets({0, 5, 0, -5});
  addButton_->setImageEdgeInsets({0, -5, 0, 5});
  addButton_->addTarget(self<ZQVPatriarchAccountListViewController>(),
                        &ZQVPatriarchAccountListViewController::addAccountClick, ui::ControlEvent::TouchUpInside);
  bottomBar_->addSubview(addButton_);
  bottomBar_->addSubview(greyLine(0, width));
  view()->addSubview(bottomBar_);
}

void ZQVPatriarchAccountListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("选择家长");
  setNavBarBackItem();
}

// --- Rows ---

int ZQVPatriarchAccountListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(dataSource_.size());
}

std::optional<double> ZQVPatriarchAccountListViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  // The height comes from the same static function that sizes the cell, so the row and its content
  // cannot disagree. A row outside the list takes no space.
  if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size())) return 0.0;
  return ZQVPatriarchAccountTableViewCell::patriarchAccountListTableviewH(*dataSource_[indexPath.row]);
}

ui::TableViewCellPtr ZQVPatriarchAccountListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Every row gets a cell of its own: the first and the last carry extra lines.
  auto cell = std::make_shared<ZQVPatriarchAccountTableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The table still needs a cell for a row outside the list, so it gets an empty one.
  if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size())) return cell;
  const auto& model = *dataSource_[indexPath.row];
  const double height = ZQVPatriarchAccountTableViewCell::patriarchAccountListTableviewH(model);
  cell->setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), height));
  cell->showView(model);
  const double width = tableView.frame().width();
  if (indexPath.row == 0) cell->contentView()->addSubview(greyLine(0, width));
  // With a single record both conditions hold, and the one cell carries the top and the bottom
  // line. This line runs from x 0, unlike the cell's own, which starts at 84.
  if (indexPath.row == int(dataSource_.size()) - 1) cell->contentView()->addSubview(greyLine(height - 0.5, width));
  return cell;
}

void ZQVPatriarchAccountListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size())) return;
  log(dataSource_[indexPath.row]);
}

// --- Creating a parent account ---

void ZQVPatriarchAccountListViewController::addAccountClick() {
  kits::Analytics::shared()->event("Register");
  // The student's account and password travel with this road. After a successful sign-in the
  // password has been cleared, so the road would then carry an empty one.
  AccountLookUp road;
  road.pageType = 5;
  road.userType = "G";
  road.stuaccount = stuaccount_;
  road.stupassword = stupassword_;
  openAccountLookUp(*this, road);
}

// --- Signing in with a row ---

void ZQVPatriarchAccountListViewController::log(const Record& model) {
  if (!model) return;
  // Every tap sends its own sign-in. Only the reply to the latest is acted on: the account tapped
  // last is the one signed in, and what follows a sign-in runs once.
  const int attempt = ++loginAttempt_;
  logging_ = true;
  // Set together with the attempt number, so that loginSucceed and goPage read the record of the
  // latest tap. If row A is tapped as attempt 1 and row B as attempt 2, this holds B, and A's late
  // reply finds 1 != 2 and changes nothing: the wait view stays up for B.
  loginModel_ = model;
  showWaitWithMessage("正在登录....");
  const sys::Json params = {{"account", str(model->account)},
                            {"password", str(model->passwd)},
                            {"appId", ZQVCustomExtra::getAppId()},
                            {"imei", WQUserDataManager::readUniqueIdentification().value_or("")}};
  // A request object of its own per tap: a request counts its failed attempts, and a shared one
  // would let this tap cut short the retries of the sign-in still on its way. The closures keep
  // it until its answer comes, whichever tap is the latest by then.
  auto request = ZQVLoginRequest::loginRequestNetWork();
  // The screen is held weakly, so a sign-in on its way does not keep a closed screen alive, and a
  // reply that comes after it is gone is ignored.
  std::weak_ptr<ZQVPatriarchAccountListViewController> weak = self<ZQVPatriarchAccountListViewController>();
  request->loginAction(
      [weak, attempt, request](const sys::Json& reply) {
        if (auto screen = weak.lock(); screen && attempt == screen->loginAttempt_) screen->loginSucceed(reply);
      },
      [weak, attempt, request](const sys::Json&, const sys::Error& error) {
        if (auto screen = weak.lock(); screen && attempt == screen->loginAttempt_) screen->loginFail(error);
      },
      params);
}

void ZQVPatriarchAccountListViewController::loginSucceed(const sys::Json& reply) {
  logging_ = false;
  closeWaitView();
  const auto result = reply.is_object() ? reply.find("result") : reply.end();
  // The tests run from left to right: the result is dereferenced only once the reply is known to
  // be an object that has the key. A reply that arrives but carries another result is a refusal
  // and leaves the stored login untouched.
  if (!reply.is_object() || reply.empty() || result == reply.end() || sys::describe(*result) != "1") {
    const auto msg = reply.is_object() ? reply.find("msg") : reply.end();
    // Only a non-empty string is shown as the service's message; a missing, empty or non-string
    // one gives the general text.
    const bool hasMessage = msg != reply.end() && msg->is_string() && !msg->get<std::string>().empty();
    ZQVStringUtil::showNotice(hasMessage ? msg->get<std::string>() : "登录失败");
    return;
  }
  ZQVUserDefaults::setIsLogin(true);
  // The stored password must be settled before userInformationSucceed, which compares it with the
  // record's and could sign the user out over a leftover one. A social-only record has no typed
  // sign-in, so its password is removed; any other stores its account and the digest. The record
  // is never null here, since log sets it before a request goes out.
  if (ZQVPatriarchAccountTableViewCell::isSocialOnly(*loginModel_)) {
    ZQVUserDefaults::removePassWord();
  } else {
    ZQVUserDefaults::setUserName(str(loginModel_->account));
    ZQVUserDefaults::setPassWord(str(loginModel_->passwd));
  }
  ZQVUserInformation::userInformationSucceed(reply);
  ZQVUserInformation::requestInformation();
  ZQVUserInformation::loginSucceed();
  // The student's road is over: its password is not needed any more.
  stupassword_.clear();
  if (hasAccountMobile(reply)) goPage();
  else goAddPhoneNumber();
}

// Reached only for the latest attempt. The list stays as it was, so another tap starts again with
// a new attempt number.
void ZQVPatriarchAccountListViewController::loginFail(const sys::Error& error) {
  logging_ = false;
  closeWaitView();
  showErr(&error, "网络异常稍后重试");
}

// The notice tells the parent which account to type next time, which makes no sense for a
// social-only record, so that one goes straight on. Otherwise the way into the app continues from
// the notice's button. The null check covers a call made before any row was tapped.
void ZQVPatriarchAccountListViewController::goPage() {
  if (!loginModel_ || ZQVPatriarchAccountTableViewCell::isSocialOnly(*loginModel_)) return loginSucceedGoPage();
  std::weak_ptr<ZQVPatriarchAccountListViewController> weak = self<ZQVPatriarchAccountListViewController>();
  ZQVPatriarchAccountListLoginWarnView::showPatriarchAccountWarnView(str(loginModel_->account), [weak] {
    if (auto screen = weak.lock()) screen->loginSucceedGoPage();
  });
}

void ZQVPatriarchAccountListViewController::loginSucceedGoPage() { leaveIntoMainOrSuccessPage(*this); }

// Unlike addAccountClick, this road carries no student account or password: the parent is already
// signed in and only lacks a mobile.
void ZQVPatriarchAccountListViewController::goAddPhoneNumber() {
  AccountLookUp road;
  road.pageType = 2;
  road.userType = "G";
  road.phoneNumber = "";
  openAccountLookUp(*this, road);
}
