#include "studyfeed/parentschool/ZQVSubscriptionViewController.h"

#include <algorithm>

#include "server/ServerHooks.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/parentschool/ZQVZazarirchoolRequests.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

std::vector<std::string> subscriptionBands(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(',', start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::vector<std::string> subscribedAges(const std::string& stored) {
  auto ages = subscriptionBands(stored);
  if (!ages.empty() && ages.back().empty()) ages.pop_back();
  return ages;
}

void reportSubscription(std::shared_ptr<ZQVScreenNewsRequest>& request) {
  const auto userId = signedInUserId();
  if (!userId || userId->empty()) return;
  sys::Json ages = sys::Json::array();
  for (const auto& age : subscribedAges(ZQVUserDefaults::getSubscription())) ages.push_back(age);
  if (!request) request = ZQVScreenNewsRequest::screenNewsRequestNetWork();
  request->screenNewsAction([](const sys::Json&) {}, [](const sys::Error&) {}, nullptr,
                            {{"userId", *userId}, {"ages", ages}});
}

ZQVSubscriptionModel ZQVSubscriptionModel::initDeclare(const std::string& declare, const std::string& ages,
                                                       const std::string& id, bool check) {
  return {id, declare, ages, check};
}

void ZQVSubscriptionTableViewCell::showCell(const ZQVSubscriptionModel& model) {
  const double width = sys::Device::screenWidth();
  setBackgroundColor(ui::Color::white());
  contentView()->setBackgroundColor(ui::Color::white());
  setFrame({0, 0, width, ZQVSubscriptionViewController::kRowHeight});
  auto label = [&](const ui::Rect& frame, const std::string& text) {
    auto view = std::make_shared<ui::Label>(frame);
    view->setText(text);
    view->setFont(ui::Font::systemFont(18));
    view->setTextColor(ui::Color::white(50.0 / 256));
    view->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(view);
  };
  label({12, 16, 60, 25}, model.age);
  label({70, 16, 200, 25}, model.declare);
  auto check = std::make_shared<ui::ImageView>(ui::Rect(width - 78 - 10, 13, 78, 33));
  check->setImage(ui::Image::named(model.isCheck ? "on_check_button_1" : "off_check_button_1"));
  check->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(check);
}

void ZQVSubscriptionViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  isScreen_ = false;
  createData();
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
}

void ZQVSubscriptionViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("订阅");
  setNavBarBackItem();
}

void ZQVSubscriptionViewController::createData() {
  const struct {
    const char* id;
    const char* age;
    const char* declare;
  } bands[] = {{"1", "0-6", "周岁(学前阶段)"},
               {"2", "6-9", "周岁(小学1-3年级)"},
               {"3", "9-12", "周岁(小学4-6年级)"},
               {"4", "12-15", "周岁(初中阶段)"},
               {"5", "15", "周岁以上(高中阶段)"}};
  const auto stored = subscriptionBands(ZQVUserDefaults::getSubscription());
  dataSource_.clear();
  for (const auto& band : bands) {
    const bool chosen = std::find(stored.begin(), stored.end(), band.id) != stored.end();
    dataSource_.push_back(ZQVSubscriptionModel::initDeclare(band.declare, band.age, band.id, chosen));
  }
}

int ZQVSubscriptionViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(dataSource_.size()); }

std::optional<double> ZQVSubscriptionViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath&) {
  return kRowHeight;
}

ui::TableViewCellPtr ZQVSubscriptionViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  auto cell = std::make_shared<ZQVSubscriptionTableViewCell>(ui::TableViewCellStyle::Default, "");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->showCell(dataSource_.at(std::size_t(indexPath.row)));
  if (std::size_t(indexPath.row) + 1 == dataSource_.size()) {
    auto rule = std::make_shared<ui::View>(ui::Rect(0, 59.5, tableView.frame().width(), 0.5));
    rule->setBackgroundColor(ui::Color::white(204.0 / 256));
    cell->contentView()->addSubview(rule);
  }
  return cell;
}

void ZQVSubscriptionViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.row < 0 || std::size_t(indexPath.row) >= dataSource_.size()) return;
  auto& band = dataSource_[std::size_t(indexPath.row)];
  band.isCheck = !band.isCheck;
  std::string chosen;
  for (const auto& each : dataSource_)
    if (each.isCheck) chosen += (chosen.empty() ? "" : ",") + each.subscriptionId;
  if (chosen.empty()) {
    // The last chosen band stays chosen.
    band.isCheck = true;
    return;
  }
  ZQVUserDefaults::setSubscription(chosen);
  isScreen_ = true;
  tableView.reloadData();
  screenNewQue();
}

void ZQVSubscriptionViewController::screenNewQue() {
  reportSubscription(screenQue_);
}

void ZQVSubscriptionViewController::leftBackNavBar() {
  if (isScreen_) sys::NotificationCenter::defaultCenter().post(kSubscriptionVariation);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
