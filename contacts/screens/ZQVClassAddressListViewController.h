#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "ui/View.h"

class ZQVClassInfoModel;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The full-page hint shown when the children are in no class: "亲爱的家长，赶快让孩子登录岚舟网(host)
// 加入班级吧！！！" over a picture. Taps on it go nowhere.
class ZQVHomeworkClassNoStudentsWarnView : public ui::View {
 public:
  // Makes the hint, lays it out and adds it to `view`.
  static std::shared_ptr<ZQVHomeworkClassNoStudentsWarnView> dodClassNoStudentsWarnView(
      const std::shared_ptr<ui::View>& view);
  ZQVHomeworkClassNoStudentsWarnView();

  void DODNoStudents();
  void tap() {}
  // The picture for a screen height.
  static std::string pictureForScreenHeight(double height);

  std::string t1, t2, t3, t4;
  const std::vector<std::shared_ptr<ui::Label>>& labels() const { return labels_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const char* className() const override { return "ZQVHomeworkClassNoStudentsWarnView"; }

 private:
  std::vector<std::shared_ptr<ui::Label>> labels_;
  std::shared_ptr<ui::ImageView> imageView_;
};

// "班级通讯录": the classes of the parent's children, one row each; a row opens that class's
// member address list. Without a class the hint above stands in for the list.
class ZQVClassAddressListViewController : public BaseTableViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<std::shared_ptr<ZQVClassInfoModel>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ZQVHomeworkClassNoStudentsWarnView>& warnView() const { return warnView_; }

 private:
  std::vector<std::shared_ptr<ZQVClassInfoModel>> dataSource_;
  std::shared_ptr<ZQVHomeworkClassNoStudentsWarnView> warnView_;
};
