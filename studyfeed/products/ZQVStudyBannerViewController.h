#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "studyfeed/products/ZQVAutoLearningModuleModel.h"
#include "ui/Color.h"
#include "ui/Image.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class ZQVBannerScanClickView;

// The base of the pages that show how a child is doing in one of the service's learning products:
// a header introducing the product with its pulsing scan button, and the child's learning events
// as a timeline, in the order the service sends them. The opener sets `moduleType` and
// `studentUserId`; a page opened without them asks for the events without them.
class ZQVStudyBannerViewController : public BaseTableViewController {
 public:
  void viewDidLoad() override;

  // The product's header data; each product page fills it.
  virtual void setShowData() {}
  // The scan button's action.
  virtual void scanStudyClick() {}

  std::shared_ptr<ui::View> createTableHeader();
  void refreshLoad() override;
  void refreshLoadMoreLoad() override {}
  void addNoDataView();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::string& moduleType() const { return moduleType_; }
  void setModuleType(std::string type) { moduleType_ = std::move(type); }
  const std::string& studentUserId() const { return studentUserId_; }
  void setStudentUserId(std::string id) { studentUserId_ = std::move(id); }
  const ui::ImagePtr& introImage() const { return introImage_; }
  const std::string& titleName() const { return titleName_; }
  const ui::Color& typeColor() const { return typeColor_; }
  const ui::Color& typeColor2() const { return typeColor2_; }
  const std::string& introText() const { return introText_; }
  const std::vector<ZQVAutoLearningModuleModel>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::View>& titleView() const { return titleView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& introduceLabel1() const { return introduceLabel1_; }
  const std::shared_ptr<ui::Label>& introduceLabel2() const { return introduceLabel2_; }
  const std::shared_ptr<ZQVBannerScanClickView>& scanClickView() const { return scanClickView_; }
  // The empty-state blocks added so far (at most one).
  const std::shared_ptr<ui::View>& noDataView() const { return noDataView_; }

 protected:
  // What a product page fills in from setShowData().
  void setProduct(const std::string& image, std::string name, ui::Color colour, ui::Color ring, std::string text);
  // Opens the scan page of this product through the app.
  void openScanPage(int pageType, const std::string& homeworkType);

 private:
  void modulesArrived(std::optional<std::vector<ZQVAutoLearningModuleModel>> list, std::optional<sys::Error> error);

  std::string moduleType_;
  std::string studentUserId_;
  ui::ImagePtr introImage_;
  std::string titleName_;
  ui::Color typeColor_ = ui::Color::black();
  ui::Color typeColor2_ = ui::Color::white();
  std::string introText_;
  std::vector<ZQVAutoLearningModuleModel> dataSource_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::View> titleView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> introduceLabel1_;
  std::shared_ptr<ui::Label> introduceLabel2_;
  std::shared_ptr<ZQVBannerScanClickView> scanClickView_;
  std::shared_ptr<ui::View> noDataView_;
};
