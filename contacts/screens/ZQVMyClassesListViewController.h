#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "foundation/ZQVTabsView.h"

class ZQVClassInfoModel;
class ZQVMyClassesListDetailViewController;
class ZQVNODataErrView;
namespace ui {
class NavigationController;
class ScrollView;
}  // namespace ui

// The class address books: one address-book page per class. A parent sees the classes of every
// child in a class, one tab each over a sideways paged area (no tabs with one class, the
// "加入班级" view with none); a teacher opens it for one class and sees that page alone. Pages are
// made when their tab is first shown and kept; the whole screen is rebuilt when the children or
// the classes they are in change.
class ZQVMyClassesListViewController : public BaseTableViewController, public ZQVTabsViewDelegate {
 public:
  static std::shared_ptr<ZQVMyClassesListViewController> initWithClassModel(const ZQVClassInfoModel& model);
  ZQVMyClassesListViewController();
  ~ZQVMyClassesListViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Whether the children or their classes changed since the pages were built (never for a teacher).
  bool needRefresh() const;
  void initData();
  void reloadSubViewsDataSource();
  void tableHeaderView();
  void isClickItem(std::int64_t index, const std::string& title) override;
  void allUnreadCount(std::int32_t count) override {}
  // The paged area settled: its page's tab is chosen (an offset past the last page picks the last).
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void addNOContentVIew();
  void clearNOContentVIew();
  // "加入班级": the add-child screen when the user has no child; nothing otherwise.
  void goAddClassPage();

  void setParentNav(const std::shared_ptr<ui::NavigationController>& nav) { parentNav_ = nav; }
  // Set by a screen that embeds this one: puts the host's bar items back after a page has
  // appeared (the bar is shared; a page's appearance clears it). Without one this screen's title
  // goes back on.
  void setBarRestorer(std::function<void()> restorer) { barRestorer_ = std::move(restorer); }
  std::shared_ptr<ui::NavigationController> parentNav() const { return parentNav_.lock(); }
  const std::string& navigationBarWithTitle() const { return navigationBarWithTitle_; }
  const std::shared_ptr<ZQVClassInfoModel>& model() const { return model_; }
  const std::vector<std::shared_ptr<ZQVClassInfoModel>>& globalArr() const { return globalArr_; }
  const std::vector<std::string>& allUserID() const { return allUserID_; }
  // Each child in a class: its user id to its class ids and last class's name.
  const std::map<std::string, std::string>& allChildClassesInfo() const { return allChildClassesInfo_; }
  const std::shared_ptr<ZQVMyClassesListDetailViewController>& classPage() const { return classPage_; }
  const std::vector<std::shared_ptr<ZQVMyClassesListDetailViewController>>& pageListArr() const { return pageListArr_; }
  std::int64_t showItem() const { return showItem_; }
  const std::shared_ptr<ZQVTabsSlideView>& tabsSlideView() const { return tabsSlideView_; }
  const std::shared_ptr<ui::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<ZQVNODataErrView>& dataErrView() const { return dataErrView_; }

  // What a child's classes contribute to allChildClassesInfo(): the class ids, then the last name.
  static std::map<std::string, std::string> childClassesInfoOfSignedInUser();

 private:
  std::shared_ptr<ZQVMyClassesListDetailViewController> makePage(const ZQVClassInfoModel& classInfo,
                                                                 const std::string& classId);

  void restoreBar();

  std::shared_ptr<ZQVClassInfoModel> model_;
  std::function<void()> barRestorer_;
  std::weak_ptr<ui::NavigationController> parentNav_;
  std::string navigationBarWithTitle_;
  std::vector<std::string> allUserID_;
  std::map<std::string, std::string> allChildClassesInfo_;
  std::shared_ptr<ZQVMyClassesListDetailViewController> classPage_;
  std::vector<std::shared_ptr<ZQVMyClassesListDetailViewController>> pageListArr_;
  std::int64_t showItem_ = 0;
  std::shared_ptr<ZQVTabsSlideView> tabsSlideView_;
  std::shared_ptr<ui::View> tabsBgView_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ScrollView> pageScrollView_;
  std::shared_ptr<ZQVNODataErrView> dataErrView_;
  std::vector<std::shared_ptr<ZQVClassInfoModel>> globalArr_;
};
