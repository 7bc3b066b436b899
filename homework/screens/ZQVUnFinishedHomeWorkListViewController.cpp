#include "homework/screens/ZQVUnFinishedHomeWorkListViewController.h"

#include <algorithm>
#include <set>

#include "foundation/ZQVCustomExtraUI.h"
#include "homework/ZQVChildHomeWorkStatisticalModel.h"
#include "homework/ZQVLearningGardenManager.h"
#include "homework/screens/ZQVRemainHomeworkTableViewCell.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace unfinished_list_detail {
constexpr const char* kCell = "ZQVUnFinishedHomeWorkTableViewCell";
constexpr std::size_t kPage = 10;
}  // namespace unfinished_list_detail

void ZQVUnFinishedHomeWorkListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  dataSource_.clear();
  tableviewShow();
  createHeaderView();
  setAllLoad(true);
  tableview()->setFrame({0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64});
  loadHomeWorkList();
}

void ZQVUnFinishedHomeWorkListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("待完成作业");
  setNavBarBackItem();
}

void ZQVUnFinishedHomeWorkListViewController::loadHomeWorkList() {
  showWaitWithMessage("加载中...");
  refreshLoad();
}

void ZQVUnFinishedHomeWorkListViewController::refreshLoad() {
  std::weak_ptr<ZQVUnFinishedHomeWorkListViewController> weak = self<ZQVUnFinishedHomeWorkListViewController>();
  ZQVLearningGardenManager::LGChildUnFinishedHomeWorkListBlock(
      [weak](const std::optional<std::vector<HomeWorkPtr>>& list, const std::optional<sys::Error>&) {
        if (auto screen = weak.lock()) screen->answered(false, list);
      },
      childHomeWorkModel_ ? childHomeWorkModel_->studentUserId : std::string());
}

void ZQVUnFinishedHomeWorkListViewController::refreshLoadMoreLoad() {
  std::weak_ptr<ZQVUnFinishedHomeWorkListViewController> weak = self<ZQVUnFinishedHomeWorkListViewController>();
  ZQVLearningGardenManager::LGChildUnFinishedHomeWorkListBlock(
      [weak](const std::optional<std::vector<HomeWorkPtr>>& list, const std::optional<sys::Error>&) {
        if (auto screen = weak.lock()) screen->answered(true, list);
      },
      childHomeWorkModel_ ? childHomeWorkModel_->studentUserId : std::string());
}

void ZQVUnFinishedHomeWorkListViewController::answered(bool more, const std::optional<std::vector<HomeWorkPtr>>& list) {
  closeWaitView();
  if (list && !list->empty()) {
    if (!more) {
      dataSource_ = *list;
    } else {
      // The list has no paging of its own: what is already listed is not listed twice.
      std::set<std::string> listed;
      for (const auto& homework : dataSource_) listed.insert(homework->homeworkId);
      for (const auto& homework : *list)
        if (listed.insert(homework->homeworkId).second) dataSource_.push_back(homework);
    }
    tableview()->reloadData();
    setAllLoad(list->size() < unfinished_list_detail::kPage);
  }
  testFinishedLoadData();
}

int ZQVUnFinishedHomeWorkListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

std::optional<double> ZQVUnFinishedHomeWorkListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                               const ui::IndexPath&) {
  return ZQVUnFinishedHomeWorkTableViewCell::CellH();
}

ui::TableViewCellPtr ZQVUnFinishedHomeWorkListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                            const ui::IndexPath& indexPath) {
  using unfinished_list_detail::kCell;
  auto cell = std::dynamic_pointer_cast<ZQVUnFinishedHomeWorkTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCell));
  if (!cell) cell = std::make_shared<ZQVUnFinishedHomeWorkTableViewCell>(ui::TableViewCellStyle::Value1, kCell);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row < dataSource_.size()) cell->showCell(*dataSource_[row]);
  return cell;
}

std::optional<double> ZQVUnFinishedHomeWorkListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
  return isCloseSection_ ? 0.0 : kBannerHeight;
}

std::shared_ptr<ui::View> ZQVUnFinishedHomeWorkListViewController::tableViewViewForHeaderInSection(ui::TableView&,
                                                                                                  int section) {
  if (isCloseSection_) return nullptr;
  return createViewSection(section);
}

const std::shared_ptr<ui::View>& ZQVUnFinishedHomeWorkListViewController::createViewSection(int section) {
  if (sectionBgView_) return sectionBgView_;
  const double width = sys::Device::screenWidth();
  sectionBgView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kBannerHeight});
  sectionBgView_->setBackgroundColor(ui::Color::white());
  auto yellow = std::make_shared<ui::View>(ui::Rect{0, 0, width, kBannerHeight});
  yellow->setBackgroundColor(ui::Color::rgb256(255, 243, 188));
  sectionBgView_->addSubview(yellow);
  auto iconImage = ui::Image::named("remind_no_finished_homeWork");
  const ui::Size iconSize = iconImage ? iconImage->size() : ui::Size{0, 0};
  auto icon = std::make_shared<ui::ImageView>(ui::Rect{10, (kBannerHeight - iconSize.height) / 2, iconSize.width, iconSize.height});
  icon->setImage(iconImage);
  sectionBgView_->addSubview(icon);
  const std::string text = "赶快让孩子电脑登录岚舟网完成作业哟！";
  const ui::Size size = ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(layoutL(16, 16, 15, 15)), text, {width, 21});
  auto label = std::make_shared<ui::Label>(
      ui::Rect{icon->frame().maxX() + 5, (kBannerHeight - size.height) / 2, size.width, size.height});
  label->setText(text);
  label->setTextColor(ui::Color::black());
  label->setFont(ui::Font::systemFont(layoutL(14, 14, 13, 13)));
  sectionBgView_->addSubview(label);
  auto arrowImage = ui::Image::named("Disclosure_Indicator_8");
  const ui::Size arrowSize = arrowImage ? arrowImage->size() : ui::Size{0, 0};
  auto arrow = std::make_shared<ui::ImageView>(
      ui::Rect{width - 19 - arrowSize.width, (kBannerHeight - arrowSize.height) / 2, arrowSize.width, arrowSize.height});
  arrow->setImage(arrowImage);
  sectionBgView_->addSubview(arrow);
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame({0, 0, width, kBannerHeight});
  button->setTag(section);
  button->addTarget(self<ZQVUnFinishedHomeWorkListViewController>(), &ZQVUnFinishedHomeWorkListViewController::sectionButtonClick,
                    ui::ControlEvent::TouchUpInside);
  sectionBgView_->addSubview(button);
  auto line = std::make_shared<ui::View>(ui::Rect{0, kBannerHeight - 0.5, width, 0.5});
  line->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  sectionBgView_->addSubview(line);
  return sectionBgView_;
}

void ZQVUnFinishedHomeWorkListViewController::sectionButtonClick() {
  isCloseSection_ = true;
  tableview()->reloadData();
}
