#include "classes/ZQVSettingPhaseOfStudyingViewController.h"

#include "classes/ZQVModifyPhaseStudyingRequest.h"
#include "foundation/ZQVImageTitleTableViewCell.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

void ZQVSettingPhaseOfStudyingViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  showWaitWithMessage("加载中....");
  listQue_ = ZQVPhaseOfStudyingListRequest::phaseOfStudyingListRequestNetWork();
  std::weak_ptr<ZQVSettingPhaseOfStudyingViewController> weak = self<ZQVSettingPhaseOfStudyingViewController>();
  listQue_->phaseOfStudyingListAction(
      [weak](const sys::Json& reply) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->closeWaitView();
        screen->dataSource_.clear();
        if (auto data = reply.find("data"); data != reply.end() && data->is_object()) {
          for (const auto& [id, name] : data->items())
            screen->dataSource_.push_back({id, name.is_string() ? name.get<std::string>() : std::string()});
        }
        screen->tableview()->reloadData();
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) {
          screen->closeWaitView();
          screen->showErr(&error, "网络异常稍后重试");
        }
      });
}

void ZQVSettingPhaseOfStudyingViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("学段");
  setNavBarBackItem();
}

int ZQVSettingPhaseOfStudyingViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(dataSource_.size());
}

ui::TableViewCellPtr ZQVSettingPhaseOfStudyingViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVChooseTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier("ZQVChooseTableViewCell"));
  if (!cell) cell = ZQVChooseTableViewCell::create();
  cell->setBackgroundColor(ui::Color::white());
  const auto& stage = dataSource_.at(std::size_t(indexPath.row));
  cell->nameLabel()->setText(stage.phaseName);
  cell->chooseImageView()->setHidden(!selectedModel_ || selectedModel_->phaseId != stage.phaseId);
  return cell;
}

void ZQVSettingPhaseOfStudyingViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                              const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (std::size_t(indexPath.row) >= dataSource_.size()) return;
  selectedModel_ = dataSource_[std::size_t(indexPath.row)];
  tableView.reloadData();
  if (auto d = delegate()) d->selectPhaseOfStudyingModel(*selectedModel_);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
