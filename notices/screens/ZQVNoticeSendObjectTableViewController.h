#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"

class ZQVClassInfoModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

// Gets the classes chosen on the class choice.
class ChooseClassDelegate {
 public:
  virtual ~ChooseClassDelegate() = default;
  virtual void chooseClass(const std::vector<std::shared_ptr<ZQVClassInfoModel>>& classes) {}
};

// "通知发送对象": the signed-in user's classes with a tick on each chosen one, a header choosing or
// clearing all of them, "确定" handing the choice (in the order chosen) to the delegate and "取消"
// leaving without an answer. Classes are matched by id.
class ZQVNoticeSendObjectTableViewController : public BaseTableViewController {
 public:
  using Classes = std::vector<std::shared_ptr<ZQVClassInfoModel>>;
  static constexpr double kHeaderHeight = 50;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void leftItemAction() override;
  void rightItemAction() override;
  // Everything offered when not all is chosen, else nothing.
  void chooseAll();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;

  const Classes& contentArray() const { return contentArray_; }
  const Classes& selectedArray() const { return selectedArray_; }
  void setSelectedArray(Classes classes) { selectedArray_ = std::move(classes); }
  std::shared_ptr<ChooseClassDelegate> chooseClassDelegate() const { return delegate_.lock(); }
  void setChooseClassDelegate(const std::shared_ptr<ChooseClassDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::View>& chooseBgView() const { return chooseBgView_; }
  const std::shared_ptr<ui::Label>& chooseLabel() const { return chooseLabel_; }
  const std::shared_ptr<ui::Button>& chooseButton() const { return chooseButton_; }

 private:
  bool isChosen(const std::string& classId) const;
  void reloadChoice();

  Classes contentArray_;
  Classes selectedArray_;
  std::weak_ptr<ChooseClassDelegate> delegate_;
  std::shared_ptr<ui::View> chooseBgView_;
  std::shared_ptr<ui::Label> chooseLabel_;
  std::shared_ptr<ui::Button> chooseButton_;
};
