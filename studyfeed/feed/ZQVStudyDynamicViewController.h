#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "studyfeed/cards/ZQVStudyDynamicCompositionTableViewCell.h"
#include "studyfeed/cards/ZQVStudyDynamicIndeCompoTableViewCell.h"
#include "studyfeed/cards/ZQVStudyDynamicReadTableViewCell.h"
#include "studyfeed/cards/ZQVStudyDynamicSpokenTableViewCell.h"
#include "studyfeed/cards/ZQVStudyDynamicTableViewCell.h"
#include "studyfeed/cards/ZQVStudyStatusTableViewCell.h"
#include "studyfeed/cards/ZQVWrongExercisesPushTableViewCell.h"
#include "studyfeed/cards/ZQVWrongRemindTableViewCell.h"
#include "sys/JsonFwd.h"

class ZQVStudyDynamicNoDataView;
struct ZQVStudyDynamicModel;

// "学习动态": the signed-in parent's study-feed items as a column of cards, oldest at the top and
// newest at the bottom, ten more older ones each time the parent pulls down. Opening it with a
// child marks every item read. The cards' buttons lead to the scan page, the product pages, the
// composition page, the spoken-homework details and the wrong-exercise explanation.
class ZQVStudyDynamicViewController : public BaseTableViewController,
                                      public ZQVStudyDynamicTableViewCellDelegate,
                                      public ZQVStudyStatusTableViewCellDelegate,
                                      public ZQVStudyDynamicSpokenTableViewCellDelegate,
                                      public ZQVStudyDynamicCompositionTableViewCellDelegate,
                                      public ZQVStudyDynamicIndeCompoTableViewCellDelegate,
                                      public ZQVStudyDynamicReadTableViewCellDelegate,
                                      public ZQVWrongRemindTableViewCellDelegate,
                                      public ZQVWrongExercisesPushTableViewCellDelegate {
 public:
  static constexpr const char* kTitle = "学习动态";
  static constexpr const char* kRefreshWithChatListExchanged = "RefreshWithChatListExchanged";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void leftBackNavBar() override;
  void removeViewAddData() override;

  void readDB();
  void refreshLoad() override;
  void refreshLoadMoreLoad() override {}
  void goListBot();
  void reloadAction(const sys::Json& userInfo);
  void addChilds();
  void goDetailsClickType(int clickType, const std::string& studentId);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void studyDynamicTableViewCell(ZQVStudyDynamicTableViewCell& cell, int clickType) override;
  void studyStatusTableViewCell(ZQVStudyStatusTableViewCell& cell, int clickType) override;
  void studyDynamicSpokenTableViewCell(ZQVStudyDynamicSpokenTableViewCell& cell, int clickType) override;
  void studyDynamicCompositionTableViewCell(ZQVStudyDynamicCompositionTableViewCell& cell, int clickType) override;
  // Opens the composition page with only its title and text; nothing calls it.
  void ZQVStudyDynamicCompositionTableViewCellDelegate(ZQVStudyDynamicCompositionTableViewCell& cell, int clickType);
  void studyDynamicIndeCompoTableViewCell(ZQVStudyDynamicIndeCompoTableViewCell& cell, int clickType) override;
  void studyDynamicReadTableViewCell(ZQVStudyDynamicReadTableViewCell& cell, int clickType) override;
  void wrongRemindTableViewCell(ZQVWrongRemindTableViewCell& cell, int clickType) override;
  void wrongExercisesPushTableViewCell(ZQVWrongExercisesPushTableViewCell& cell, int clickType) override;

  long long indexPage() const { return indexPage_; }
  const std::string& playingNoticeId() const { return playingNoticeId_; }
  const std::vector<std::shared_ptr<ZQVStudyDynamicModel>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ZQVStudyDynamicNoDataView>& noDataView() const { return noDataView_; }
  // The reuse identifier of an item's card ("EMPTY_CELL" for a kind without one).
  static std::string identifierOf(const ZQVStudyDynamicModel& item);
  static double heightOf(const ZQVStudyDynamicModel& item);

 private:
  std::shared_ptr<ZQVStudyDynamicModel> itemOfCell(const ui::TableViewCell& cell);
  void showNoData(int type);
  // Items a pull stored after the first page was read, shown on a screen that is still empty.
  void showItemsThatArrived();
  void push(const std::shared_ptr<ui::ViewController>& screen);
  void openScan(int pageType, const std::string& studentUserId, const std::string& homeworkType,
                const std::string& homeworkId);
  void openSpokenDetails(const ZQVStudyDynamicModel& item);
  void openComposition(const ZQVStudyDynamicModel& item);
  static void stopVoice();

  long long indexPage_ = 0;
  std::string playingNoticeId_;
  std::vector<std::shared_ptr<ZQVStudyDynamicModel>> dataSource_;
  std::shared_ptr<ZQVStudyDynamicNoDataView> noDataView_;
  bool showsNoItems_ = false;  // the empty state says there are no items yet
  bool refillOwed_ = false;    // items arrived while another screen covered the feed
  // How far pictures that came under a finger move the rows once it lifts; none: no move owed.
  std::optional<double> steadyingOwed_;
  std::shared_ptr<int> observer_ = std::make_shared<int>(0);
};
