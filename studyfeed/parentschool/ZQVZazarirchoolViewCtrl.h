#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "foundation/ZQVTabsView.h"
#include "studyfeed/parentschool/ZQVLEDScrollView.h"

class CategoryListRequest;
class ZQVNewsListViewController;
class ZQVNONewWorkTopView;
class ZQVScreenNewsRequest;
struct ZQVNewsTypeModel;

// The parents' school tab ("家长学堂"): the article categories of the subscribed age bands
// ("/001/02/8"), a new-article count kept per category, and the page of the first category (lowest
// type id). It reloads after a subscription change at once and after a change of user when it is
// shown next, with pages made anew for the new user; a banner tells when the network is down at load.
class ZQVZazarirchoolViewCtrl : public BaseTableViewController,
                                public ZQVTabsViewDelegate,
                                public ZQVLEDScrollViewDelegate {
 public:
  static constexpr const char* kTitle = "家长学堂";
  static constexpr const char* kLoginComplete = "ZAZARIRCHOOL_LOGINCOMPLETE";
  static constexpr const char* kTransformHeadPortrait = "ZAZARIRCHOOL_TRANSFORMHEADPORTRAIT";
  static constexpr const char* kSubscriptionVariation = "NOTI_SUBSCRIPTIONVARIATION";
  static constexpr double kRefreshDelay = 0.1;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void refreshLoad() override;
  void loadCategoryList();
  void finishResult(const sys::Json& reply);
  void cacheResult(const sys::Json& reply);
  void failReult(const sys::Error& error);
  void tableHeaderView();
  void isClickItem(std::int64_t index, const std::string& title) override;
  void allUnreadCount(std::int32_t) override {}
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void categoryEvent(std::int64_t index);
  void screenNewQue();
  void loginComplete();
  void subscriptionVariation();
  void transformHeadPortrait();
  void clearSubscriptionInfo();
  void clearNewNewsCount();
  void clearMaxId();
  void reachabilityChanged();
  void networkChanged(int state);
  void leftItemAction() override;
  void rightItemAction() override;
  void zazariRchoolBadgeValue() {}
  void segmentAction() {}

  const std::vector<std::shared_ptr<ZQVNewsTypeModel>>& globalArr() const { return globalArr_; }
  const std::vector<std::shared_ptr<ZQVNewsListViewController>>& pageListArr() const { return pageListArr_; }
  std::int64_t showItem() const { return showItem_; }
  bool isReLogin() const { return isReLogin_; }
  const std::shared_ptr<ZQVNONewWorkTopView>& noNetView() const { return noNetView_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::View>& tabsBgView() const { return tabsBgView_; }
  const std::shared_ptr<ZQVTabsSlideView>& tabsSlideView() const { return tabsSlideView_; }
  const std::shared_ptr<ui::ScrollView>& pageScrollView() const { return pageScrollView_; }

 private:
  void takeReply(const sys::Json& reply, bool fresh);
  void dropPages();
  void showNetworkBanner(bool offline);

  std::vector<std::shared_ptr<ZQVNewsTypeModel>> globalArr_;
  std::vector<std::shared_ptr<ZQVNewsListViewController>> pageListArr_;
  std::int64_t showItem_ = 0;
  bool isReLogin_ = true;
  std::shared_ptr<CategoryListRequest> categoryListRequest_;
  std::shared_ptr<ZQVScreenNewsRequest> screenQue_;
  std::shared_ptr<ZQVNONewWorkTopView> noNetView_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::View> tabsBgView_;
  std::shared_ptr<ZQVTabsSlideView> tabsSlideView_;
  std::shared_ptr<ui::ScrollView> pageScrollView_;
};
