#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"

namespace ui {
class NavigationController;
}
class CategoryRequest;
struct ZQVContentTypeModel;
struct ZQVNewsModel;

// One category page of the parents' school: the subscribed bands' articles ten at a time, pulled
// down to refresh and up for more; read articles in grey. A tap writes the article's read mark and
// opens the website's page of it. The tab places the page's view and drives reLoadView().
class ZQVNewsListViewController : public BaseTableViewController {
 public:
  static constexpr const char* kReadCountExchanged = "readCountExchanged";
  static constexpr int kPageSize = 10;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void reLoadView();
  void loadData();
  void requestContentType();
  void refreshLoad() override;
  void refreshLoadMoreLoad() override;
  void requestNetWork();
  void finishResult(const sys::Json& reply);
  void failReult(const sys::Error& error);
  void updateTablesource(const std::optional<std::vector<std::shared_ptr<ZQVNewsModel>>>& list);
  void sendNotificationToUnreadCount();
  void shownewRecoommend(const std::string& count);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::shared_ptr<ui::NavigationController> parentNavi() const { return parentNavi_.lock(); }
  void setParentNavi(const std::shared_ptr<ui::NavigationController>& navigation) { parentNavi_ = navigation; }
  const std::string& contentTypeId() const { return contentTypeId_; }
  void setContentTypeId(const std::string& id) { contentTypeId_ = id; }
  const std::string& contentName() const { return contentName_; }
  void setContentName(const std::string& name) { contentName_ = name; }
  const std::string& ageArea() const { return ageArea_; }
  void setAgeArea(const std::string& ages) { ageArea_ = ages; }
  const std::vector<std::shared_ptr<ZQVNewsModel>>& datasource() const { return datasource_; }
  const std::vector<std::shared_ptr<ZQVContentTypeModel>>& contentTypeList() const { return contentTypeList_; }
  bool reLoading() const { return reLoading_; }

 private:
  void showEmptyBands();

  // The tab's navigation holds the tab, which holds this page: held weakly.
  std::weak_ptr<ui::NavigationController> parentNavi_;
  std::string contentTypeId_;
  std::string contentName_;
  std::string ageArea_;
  std::shared_ptr<CategoryRequest> categoryRequest_;
  std::vector<std::shared_ptr<ZQVNewsModel>> datasource_;
  std::vector<std::shared_ptr<ZQVContentTypeModel>> contentTypeList_;
  int pageSize_ = kPageSize;
  bool reLoading_ = true;
};
