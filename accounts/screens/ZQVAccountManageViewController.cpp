/*
 * Shows the user's phone, e-mail, bound services and password entry as a table and opens the
 * screens for changing the phone or password. Every appearance sends a request; showReply turns
 * each reply into three row lists, one per section, and reloads the table. The table callbacks
 * read those lists through rowsOf, so the lists and the table must change together. Rows are told
 * apart by cell id, which decides both the arrow and what a tap does.
 */
#include "accounts/screens/ZQVAccountManageViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/requests/ZQVUserInformationRequest.h"
#include "accounts/screens/AccountRoads.h"
#include "accounts/screens/ZQVBindingPhonePromptViewController.h"
#include "foundation/ZQVCustomExtra.h"
#include "settings/ZQVSettingTableViewCell.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

namespace {


// A text of the reply's data, "" when missing or not a text.
std::string stringOf(const sys::Json& data, const char* key) {
  auto found = data.find(key);
  return found != data.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

void ZQVAccountManageViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  tableviewShow();
  auto table = tableview();
  table->setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64));
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setShowsVerticalScrollIndicator(false);
  // An empty reply gives the phone row without a number and the password row, so the table has
  // content before the first answer.
  showReply(sys::Json::object());
}

// The request is sent on each appearance and not just on loading, so a phone changed on a pushed
// screen shows on return.
void ZQVAccountManageViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("账户与安全");
  setNavBarBackItem();

  auto user = ZQVUserInformation::loginUser();
  sys::Json params = {{"userId", user ? str(user->userId) : std::string()}};
  showWaitWithMessage("加载中....");
  if (!accountQue_) accountQue_ = ZQVUserInformationRequest::userInformationRequestNetWork();
  // The callbacks hold the screen weakly: they do not keep it alive, and an answer that arrives
  // after it has gone is dropped.
  std::weak_ptr<ZQVAccountManageViewController> weak = self<ZQVAccountManageViewController>();
  // A reply kept from an earlier visit comes first, then the fresh one.
  accountQue_->userAccountnumberManageAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) {
          // May run twice in one visit, for the kept reply and the fresh one. The wait notice
          // closes at the first, and showReply rebuilds its lists from scratch, so rows do not
          // double.
          screen->closeWaitView();
          screen->showReply(reply);
        }
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) {
          screen->closeWaitView();
          // The rows already on screen stay as they are after a failure.
          screen->showErr(&error, "网络异常稍后重试");
        }
      },
      params);
}

void ZQVAccountManageViewController::showReply(const sys::Json& reply) {
  // A reply without an object under "data" counts as empty, so the lookups below always work on an
  // object.
  const sys::Json data = reply.is_object() && reply.contains("data") && reply["data"].is_object() ? reply["data"]
                                                                                                 : sys::Json::object();
  dataSource_ = {ZQVSettingCellShowModel::initCellId(kPhoneRow, "手机号/账号", stringOf(data, "mobile"))};
  const std::string email = stringOf(data, "email");
  if (!email.empty()) dataSource_.push_back(ZQVSettingCellShowModel::initCellId(kEmailRow, "邮箱账号", email));

  // Only bound services have a row, in the order the reply lists them.
  dataSource1_.clear();
  if (auto bindings = data.find("bindings"); bindings != data.end() && bindings->is_array()) {
    for (const auto& code : *bindings) {
      // Codes may come as texts or numbers. dump() serves numbers only, as it would put quotes
      // round a text and the comparisons below would fail.
      const std::string origin = code.is_string() ? code.get<std::string>() : code.is_number() ? code.dump() : "";
      const char* id = origin == "10" ? kQQRow : origin == "11" ? kWeChatRow : origin == "12" ? kWeiboRow : nullptr;
      // Unknown codes are skipped: ["11", 10, "13"] gives a WeChat row, then a QQ row, and nothing
      // for "13".
      if (!id) continue;
      const char* name = origin == "10" ? "QQ" : origin == "11" ? "微信" : "微博";
      dataSource1_.push_back(ZQVSettingCellShowModel::initCellId(id, name, "已绑定"));
    }
  }

  dataSource2_ = {ZQVSettingCellShowModel::initCellId(kPasswordRow, "岚舟网家长密码", "")};
  tableview()->reloadData();
}

// Returns the list itself, not a copy, so a reference must not be kept across a call to showReply,
// which refills it. Any section other than 0 and 1 gets the password list.
const std::vector<ZQVSettingCellShowModel>& ZQVAccountManageViewController::rowsOf(int section) const {
  return section == 0 ? dataSource_ : section == 1 ? dataSource1_ : dataSource2_;
}

int ZQVAccountManageViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  return int(rowsOf(section).size());
}

std::optional<double> ZQVAccountManageViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> ZQVAccountManageViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
  // Must agree with the header view below: 35 is the band's height, and with no bound services
  // there is neither height nor view.
  if (section == 1) return dataSource1_.empty() ? 0.0 : 35.0;
  return 10.0;
}

ui::ViewPtr ZQVAccountManageViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int section) {
  const double width = tableView.frame().width();
  if (section != 1) {
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 10));
    header->setBackgroundColor(ui::Color::clear());
    // A plain list keeps the header over the rows passing under it: a tap there is meant for them.
    header->setUserInteractionEnabled(false);
    return header;
  }
  if (dataSource1_.empty()) return nullptr;
  auto band = std::make_shared<ui::View>(ui::Rect(0, 0, width, 35));
  band->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  auto label = std::make_shared<ui::Label>(ui::Rect(10, 5, 90, 30));
  label->setText("第三方账户");
  label->setTextColor(ui::Color::rgb256(166, 166, 166));
  label->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 14, 13, 13)));
  band->addSubview(label);
  return band;
}

ui::TableViewCellPtr ZQVAccountManageViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  // The cell may have served another row before, so every property is set for each row, including
  // the arrow and lines that are switched off.
  auto cell = ZQVSettingTableViewCell::dequeue(tableView);
  const auto& rows = rowsOf(indexPath.section);
  const auto& row = rows.at(std::size_t(indexPath.row));
  cell->nameLabel()->setText(row.name);
  cell->specifierLabel()->setText(row.specifier);
  // Only rows that open a screen get an arrow; keep this in step with
  // tableViewDidSelectRowAtIndexPath.
  cell->setArrowShown(row.cellId == kPhoneRow || row.cellId == kPasswordRow);
  cell->topLine()->setHidden(indexPath.row != 0);
  // The top line belongs to a section's first row and the closing line to its last; a section with
  // a single row shows both.
  cell->closingLine()->setHidden(std::size_t(indexPath.row) + 1 != rows.size());
  return cell;
}

void ZQVAccountManageViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  // Done before the early returns, so the highlight also clears on rows that lead nowhere, such as
  // the e-mail.
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.section == 1) return;
  const auto& rows = rowsOf(indexPath.section);
  if (std::size_t(indexPath.row) >= rows.size()) return;
  const auto& row = rows[std::size_t(indexPath.row)];
  auto navigation = navigationController();
  if (!navigation) return;
  if (row.cellId == kPhoneRow) {
    auto prompt = std::make_shared<ZQVBindingPhonePromptViewController>();
    // Passes on the number as the row shows it, which is empty until a reply has brought one.
    prompt->setPhone(row.specifier);
    navigation->pushViewController(prompt, true);
  } else if (row.cellId == kPasswordRow) {
    // Road 6 is password recovery. The other fields keep their empty defaults, so the look-up is
    // given neither the phone nor the user type.
    pushAccountLookUp(*navigation, AccountLookUp{.pageType = 6});
  }
}
