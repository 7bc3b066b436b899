#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/VerboPageParts.h"
#include "english/ZQVVerboRecords.h"
#include "readalong/ZQVLinkReadViewController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace ui
class ZQVUserInfoModel;

// Told of the textbook the parent chose (after it was stored for the child).
class ZQVSelectTeachingMaterialViewControllerDelegate {
 public:
  virtual ~ZQVSelectTeachingMaterialViewControllerDelegate() = default;
  virtual void userSelectTeachingMaterialModel(const ZQVVerboTeachingMaterialModel& textbook) = 0;
};

// "选择年级:" and six grade buttons (tags 201 to 206); the chosen one is filled.
class ZQVVerboSelectGradeView : public ui::View {
 public:
  explicit ZQVVerboSelectGradeView(const ui::Rect& frame);
  std::function<void(long long grade)> selectCradeBlock;
  // Fills the button of a grade 1 to 6 (others first lose their fill); other values change nothing.
  void selectItemState(long long grade);
  void gradeButClick(ui::Control& sender);
  void butsSelectCancel();
  const std::vector<std::shared_ptr<ui::Button>>& gradebuts() const { return gradebuts_; }
  const char* className() const override { return "ZQVVerboSelectGradeView"; }

 private:
  std::shared_ptr<ui::Label> gradeTitleLabel_;
  std::vector<std::shared_ptr<ui::Button>> gradebuts_;
};

// The textbook in use above the list: name, grade and volume, unit counts and "使用中".
class ZQVSelectTeachingMaterialView : public ui::View {
 public:
  explicit ZQVSelectTeachingMaterialView(const ui::Rect& frame);
  void setSelextTeachingMaterial(const ZQVVerboTeachingMaterialModel& textbook);
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
  const char* className() const override { return "ZQVSelectTeachingMaterialView"; }

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> textLabel_;
  std::shared_ptr<ui::Label> selectLabel_;
};

// One textbook: cover, name, grade and volume, unit counts, "使用中" on the one in use, and a dashed
// rule under it.
class ZQVVerboTeachingMaterialTableViewCell : public ui::TableViewCell {
 public:
  ZQVVerboTeachingMaterialTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  void setSelextTeachingMaterial(const ZQVVerboTeachingMaterialModel& textbook, bool select);
  static double tableViewCellH() { return 111; }
  // "一年级" to "六年级"; any other value "一年级".
  static std::string gradeCharStr(long long grade);
  // "共 <count>单元，已学 <learned>单元", the learned part in the section's blue.
  static ui::AttributedString unitCountText(const ZQVVerboTeachingMaterialModel& textbook);

  const std::shared_ptr<ui::ImageView>& bookImageView() const { return bookImageView_; }
  const std::shared_ptr<ui::Label>& bookNameLabel() const { return bookNameLabel_; }
  const std::shared_ptr<ui::Label>& graeLabel() const { return graeLabel_; }
  const std::shared_ptr<ui::Label>& unitCountLabel() const { return unitCountLabel_; }
  const std::shared_ptr<ui::Label>& selectLabel() const { return selectLabel_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const char* className() const override { return "ZQVVerboTeachingMaterialTableViewCell"; }

 private:
  void createElement();
  std::shared_ptr<ui::ImageView> bookImageView_;
  std::shared_ptr<ui::Label> bookNameLabel_;
  std::shared_ptr<ui::Label> graeLabel_;
  std::shared_ptr<ui::Label> unitCountLabel_;
  std::shared_ptr<ui::Label> selectLabel_;
  std::shared_ptr<ui::View> line_;
};

// The textbook choice for one child: a grade selector, the textbooks of the grade shown, and the
// textbook in use above them. A tap on a textbook stores it for the child, tells the delegate and
// goes back. A reply for a grade other than the one shown is dropped.
class ZQVSelectTeachingMaterialViewController : public VerboPageScreen {
 public:
  static constexpr const char* kCellIdentifier = "ZQVVerboTeachingMaterialTableViewCell";

  // The section's picture behind the page and the back arrow at the top left.
  ZQVSelectTeachingMaterialViewController();
  void viewDidLoad() override;
  // No bottom bar: the list reaches the screen's foot.
  void createBotView() override {}
  void viewWillAppear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }

  void loadDataSource();
  void selectGradeItem(long long grade);
  void topViewShowSubView();
  void topViewTitle();
  void createLayerView();
  void layerViewHidden();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  std::shared_ptr<ZQVUserInfoModel> student;
  std::optional<ZQVVerboTeachingMaterialModel> selectTeachingMaterialModel;
  std::weak_ptr<ZQVSelectTeachingMaterialViewControllerDelegate> delegate;

  const std::optional<std::vector<ZQVVerboTeachingMaterialModel>>& dataSource() const { return dataSource_; }
  long long gradeItem() const { return gradeItem_; }
  const std::shared_ptr<ZQVVerboSelectGradeView>& selectGradeView() const { return selectGradeView_; }
  const std::shared_ptr<ZQVSelectTeachingMaterialView>& selecrtTeachMaterialView() const {
    return selecrtTeachMaterialView_;
  }
  const std::shared_ptr<ui::View>& layerView() const { return layerView_; }

 private:
  void textbooksArrived(long long grade, const std::optional<std::vector<ZQVVerboTeachingMaterialModel>>& textbooks);
  bool showsGradeSelector() const;

  std::optional<std::vector<ZQVVerboTeachingMaterialModel>> dataSource_;
  long long gradeItem_ = 0;
  bool emptyGradeZeroAnswered_ = false;
  std::shared_ptr<ZQVVerboSelectGradeView> selectGradeView_;
  std::shared_ptr<ZQVSelectTeachingMaterialView> selecrtTeachMaterialView_;
  std::shared_ptr<ui::View> layerView_;
};
