#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "sys/Device.h"
#include "sys/JsonFwd.h"
#include "ui/TableViewCell.h"

class ZQVClassAndColleagueInfoRequest;
class ZQVClassInfoModel;
namespace sys {
struct Error;
}  // namespace sys
namespace ui {
class ImageView;
class Label;
class NavigationController;
}  // namespace ui

// The kinds of the teacher's contacts home's sections.
enum class ZQVCommunicationDataSourceType { Other = 1, MyClasses = 2, MyColleagues = 3 };

// One row of the teacher's contacts home: "我的同事", a class with its member count, or the
// "开始加入班级" placeholder of a teacher without a class.
class ZQVCommunicationCell : public ui::TableViewCell {
 public:
  static std::shared_ptr<ZQVCommunicationCell> initWithStyle(ui::TableViewCellStyle style,
                                                             const std::string& reuseIdentifier,
                                                             const ui::IndexPath& indexPath);
  using ui::TableViewCell::TableViewCell;

  // `classes` is the section's list for a class row; the colleague row needs none.
  void showCellWithDataSource(const std::shared_ptr<ZQVClassInfoModel>& classInfo, const ui::IndexPath& indexPath,
                              ZQVCommunicationDataSourceType type,
                              const std::vector<std::shared_ptr<ZQVClassInfoModel>>& classes);
  void addNoClassView();
  void clearNoClassView();
  void createAccessImageView();
  void setLineViewFrameWithViewHeight(double height, bool isLast);

  static double heightForRowAtIndexPath(const ui::IndexPath& indexPath,
                                        const std::vector<std::shared_ptr<ZQVClassInfoModel>>& classes,
                                        ZQVCommunicationDataSourceType type);
  static double heightForHeaderInSection(int section, ZQVCommunicationDataSourceType type);
  static std::shared_ptr<ui::View> viewForHeaderInSection(int section, ZQVCommunicationDataSourceType type);

  const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<ui::ImageView>& accessImageView() const { return accessImageView_; }
  const std::shared_ptr<ui::View>& noClassView() const { return noClassView_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const char* className() const override { return "ZQVCommunicationCell"; }

 private:
  void build(const ui::IndexPath& indexPath);

  std::shared_ptr<ui::ImageView> iconView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> countLabel_;
  std::shared_ptr<ui::ImageView> accessImageView_;
  std::shared_ptr<ui::View> noClassView_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::View> topLineView_;
  // Places go by the width the row was made with: a side index narrows only its frame.
  const double rowWidth_ = sys::Device::screenWidth();
};

// The teacher's contacts home: "我的同事" (only with colleagues) and "我的班级", one row per class
// with its member count, or "开始加入班级" without a class. The counts come from "/001/04/11" and
// are kept per user, so the next start shows the last known state at once. A reply that comes
// after its user signed out or another signed in is dropped.
class ZQVCommunicationListViewController : public BaseTableViewController {
 public:
  // One section: the colleague row, or a list of classes (one blank class for the placeholder).
  struct Section {
    ZQVCommunicationDataSourceType kind = ZQVCommunicationDataSourceType::Other;
    std::vector<std::shared_ptr<ZQVClassInfoModel>> classes;
  };

  ZQVCommunicationListViewController();
  ~ZQVCommunicationListViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void reloadDataSource();
  void userCountResult(const sys::Json& reply);
  void userCountFailReult(const sys::Error& error);
  void refreshTableView();
  void addTableHeaderView();
  static ZQVCommunicationDataSourceType dataSourceTypeWithDataSource(const Section& section);
  int dataSourceTypeCount() const;
  void pushViewController(const std::shared_ptr<ui::ViewController>& screen);

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void setParentNav(const std::shared_ptr<ui::NavigationController>& nav) { parentNav_ = nav; }
  std::shared_ptr<ui::NavigationController> parentNav() const { return parentNav_.lock(); }
  const std::vector<Section>& dataSource() const { return dataSource_; }
  const std::vector<std::shared_ptr<ZQVClassInfoModel>>& classes() const { return classes_; }
  const std::string& myColleagueCount() const { return myColleagueCount_; }
  std::string navTitle() const { return "班通讯录"; }

 private:
  void setClassesFromRecords(const sys::Json& records);

  std::weak_ptr<ui::NavigationController> parentNav_;
  std::shared_ptr<ZQVClassAndColleagueInfoRequest> userCountRequest_;
  std::vector<Section> dataSource_;
  std::vector<std::shared_ptr<ZQVClassInfoModel>> classes_;
  std::string myColleagueCount_;
  std::shared_ptr<const void> signOutObserver_;
};
