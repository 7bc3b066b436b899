#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"

namespace sys {
class DispatchQueue;
class Timer;
}  // namespace sys
namespace ui {
class ImageView;
class Label;
}  // namespace ui
class CancelConnectionRequest;
class ConnectionListRequest;
class ConnectionRequest;
class ZQVNODataErrView;
struct ZQVNewsModel;

// A favourites row: picture, title, summary, an unread dot and the article's tag chips.
class ZQVNewsTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ZQVNewsTableViewCell";
  using ui::TableViewCell::TableViewCell;

  void enabelReadMode(bool on) { enabelReadMode_ = on; }
  void showcell(const ZQVNewsModel& model);
  void showImageCell(const ZQVNewsModel& model);
  void showNoImageCell(const ZQVNewsModel& model);
  void showLabelIcon(const std::vector<std::string>& tags);
  void setContentIsReadWithTitleLabel(ui::Label& title, ui::Label& content, ui::View* dot, bool isRead);
  // The chip picture of a tag word.
  static std::string labelImageName(const std::string& tag);
  const std::vector<std::shared_ptr<ui::View>>& labelImageArr() const { return labelImageArr_; }
  const std::shared_ptr<ui::View>& separator() const { return separator_; }

 private:
  bool enabelReadMode_ = false;
  std::vector<std::shared_ptr<ui::View>> labelImageArr_;
  std::shared_ptr<ui::View> separator_;
};

// "我的收藏": the favourites kept on the phone, newest first. The refresh button (signed in only)
// sends the removals made offline, fetches the server's first 100 favourites and merges them on a
// queue of its own, and at the same time adds every local favourite to the server.
class StoreViewCtrl : public BaseTableViewController {
 public:
  static constexpr const char* kTitle = "我的收藏";
  static constexpr double kGuardSeconds = 15.0;
  static constexpr double kReleaseAfterList = 5.0;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void navRightBtn();
  void loadData();
  void addNOContentVIew();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // The synchronisation. Once started it runs whole for the user it began for, whatever becomes of
  // the screen; the screen shows its progress and reloads only while it exists.
  void requestWithCancelConnectionIdToServer();
  void downloadFavarite();
  // Stores the reply's favourites for the signed-in user, or for `owner`, the user the
  // synchronisation was started for, even when somebody else is signed in by now.
  void connectionListFinishResult(const sys::Json& reply);
  void connectionListFinishResult(const sys::Json& reply, const std::string& owner);
  // The reply's favourites stored under `owner`, with or without a screen to show them.
  static void storeFavourites(const sys::Json& reply, const std::string& owner);
  // Stores the reply's favourites under `owner` and reloads the screen, when there still is one.
  static void mergeFavourites(const std::weak_ptr<StoreViewCtrl>& screen, const sys::Json& reply,
                              const std::string& owner);
  void uploadWithUploadContentIDs();
  void requestWithConnectionIdToServer(const std::vector<std::string>& contentIds);
  // False when a synchronisation may not start yet; otherwise starts the guard.
  bool timerActionWithContinue();
  void cancelTime();

  // A paged favourites reply no request reaches.
  void finishResult(const sys::Json& reply);
  void failReult(const sys::Error& error);
  void updateTablesource(const std::vector<std::shared_ptr<ZQVNewsModel>>& list);
  static std::string arrToString(const std::vector<std::string>& items);
  void uploadContentsAction() { uploadWithUploadContentIDs(); }

  const std::optional<std::vector<std::shared_ptr<ZQVNewsModel>>>& datasource() const { return datasource_; }
  bool guarded() const { return uploadContentsTimer_ != nullptr; }
  const std::shared_ptr<ZQVNODataErrView>& dataErrView() const { return dataErrView_; }

 private:
  void initialization();
  // The request objects, made once.
  const std::shared_ptr<ConnectionListRequest>& listRequest();
  const std::shared_ptr<ConnectionRequest>& uploadRequest();
  // The steps after the removals, for `owner` (nobody when empty), with or without the screen.
  static void downloadFavarite(const std::weak_ptr<StoreViewCtrl>& screen, const std::string& owner,
                               const std::shared_ptr<ConnectionListRequest>& list,
                               const std::shared_ptr<ConnectionRequest>& upload);
  static void uploadWithUploadContentIDs(const std::weak_ptr<StoreViewCtrl>& screen,
                                         const std::shared_ptr<ConnectionRequest>& upload);
  static void requestWithConnectionIdToServer(const std::weak_ptr<StoreViewCtrl>& screen,
                                              const std::shared_ptr<ConnectionRequest>& upload,
                                              const std::vector<std::string>& contentIds);
  std::optional<std::vector<std::shared_ptr<ZQVNewsModel>>> datasource_;
  std::shared_ptr<ConnectionListRequest> connectionListRequest_;
  std::shared_ptr<ConnectionRequest> connectionRequest_;
  std::shared_ptr<sys::Timer> uploadContentsTimer_;
  std::shared_ptr<ZQVNODataErrView> dataErrView_;
  std::shared_ptr<const void> activeObserver_;
  long long pageSize_ = 0;
  long long totalOfPage_ = 0;
};
