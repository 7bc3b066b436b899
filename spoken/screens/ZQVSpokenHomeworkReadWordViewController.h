#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "spoken/ZQVSpokenStuentVoiceUploadManager.h"
#include "spoken/screens/ZQVSpokenReadSentenceTableViewCell.h"
#include "spoken/screens/ZQVSpokenReadWordTableViewCell.h"

class ZQVImageAlertView;
class ZQVSpokenHomeWorkModel;
class ZQVSpokenReadWordHeaderView;
class ZQVUserInfoModel;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The items of one kind of a spoken homework ("1" words, "2" sentences, "4" extended reading, "5"
// section words) under a header with their count and grade. One row opens at a time and carries the
// record-and-play control; each finished recording goes up through the shared upload queue, and
// the scores are asked for 3.0 s after the last upload ends, once more 12.0 s after a reply that
// still holds an unscored item, and then shown whatever they hold. The items are the homework
// record's own, so the details screen sees what was read when the child goes back.
class ZQVSpokenHomeworkReadWordViewController : public BaseTableViewController,
                                                public ZQVSpokenReadWordTableViewCellDelegate,
                                                public ZQVSpokenReadSentenceTableViewCellDelegate,
                                                public ZQVSpokenStuentVoiceUploadManagerDelegate {
 public:
  ZQVSpokenHomeworkReadWordViewController();
  ~ZQVSpokenHomeworkReadWordViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void leftBackNavBar() override;
  bool prefersStatusBarHidden() const override { return true; }

  // The items of `type`; an empty list for any other type.
  std::vector<ZQVSpokenReadItem> setDataSource() const;
  std::string titleWithType() const;
  void recordCan(bool granted);
  // "连续跟读": the reading screen of this kind.
  virtual void linkReadClick();
  // Stops the score timer and the queue's requests, drops waiting answers and leaves the queue.
  void closeScoreQue();

  // Model recordings and the child's recordings, behind "原音下载中".
  void audioDownLoad();
  void showDownLoadView();
  void showDownLoadErrView();
  void showDownLoadClickErrView(long index);

  // --- Answers and scores ---
  void saveVoiceFile(const std::shared_ptr<ZQVRecordingVoiceModel>& voice) override;
  void uploadVoiceComplete(const std::shared_ptr<ZQVSpokenStuentVoiceModel>& voice) override;
  void uploadVoiceErr(const std::shared_ptr<ZQVSpokenStuentVoiceModel>& voice) override;
  void scoreQue();
  void scoreQue2();
  void showNetErrView();
  void netErrViewClick(long index);
  void readDownLoadViewCancelButClick();
  void readDownLoadViewReDownLoadButClick();
  // The id an item is answered and scored under, by `appType` and `type`; nothing where none is.
  std::optional<std::string> idOf(const ZQVSpokenReadItem& item) const;

  // --- Table ---
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
  ui::ViewPtr tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
  // Scrolls the list, animated, so that the open row is at the top (nothing opens it by itself).
  void showToContentOffset();
  void scrollViewDidScrollSubView(ui::ScrollView& scrollView) override;

  ui::Color cellEngilshLabelColor;
  std::optional<ui::Color> progressColor;
  std::string gradeText;
  std::string playButtonNetImageName = "spoken_read_word_play_button_net";
  std::string playButtonNetSelectImageName = "homework_33_stop_button";
  std::string recordButtonNetImageName = "spoken_read_word_record_button";
  std::string recordButtonNetSelectImageName = "spoken_read_word_record_button_highlight";
  std::string playUserButtonNetImageName = "spoken_read_word_play_button_user";
  std::string playUserButtonNetSelectImageName = "spoken_read_word_play_button_user_highlight";
  std::shared_ptr<ZQVSpokenHomeWorkModel> spolenHomeWorkModel;
  std::shared_ptr<ZQVUserInfoModel> studentModel;
  std::string appType = "2";
  std::string type;
  bool isFinish = false;

  const std::vector<ZQVSpokenReadItem>& dataSource() const { return dataSource_; }
  long expandIndex() const { return expandIndex_; }
  const std::shared_ptr<ZQVSpokenReadWordHeaderView>& headerView() const { return headerView_; }
  const std::shared_ptr<ZQVImageAlertView>& downLoadView() const { return downLoadView_; }
  const std::shared_ptr<ZQVImageAlertView>& netErrView() const { return netErrView_; }
  const std::shared_ptr<ui::Button>& continuousReadButton() const { return continuousReadButton_; }
  const std::shared_ptr<ui::ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ui::Button>& topLeftButton() const { return topLeftButton_; }
  const std::shared_ptr<ui::Label>& topTitleLabel() const { return topTitleLabel_; }
  const std::shared_ptr<ui::View>& shadowView() const { return shadowView_; }
  // Whether a score query is waiting on its timer.
  bool hasTimerQue() const { return timerQue_.has_value(); }

 protected:
  // The full-screen picture and "连续跟读" (only while the list is not finished); a skin replaces them.
  virtual void createBgImageView();
  virtual void createContinuousReadButton();
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::Button> continuousReadButton_;

 private:
  void createTopView();
  void createShadowView();
  void isShadowViewShow(const ui::IndexPath& lastRow);
  void setShadowAlphaY(double y);
  void startTimer(double seconds, void (ZQVSpokenHomeworkReadWordViewController::*query)());
  void stopTimer();
  void askScores(bool second);
  sys::Json scoreParams() const;

  std::vector<ZQVSpokenReadItem> dataSource_;
  // Per sentence row, the texts' measured height (negative: not measured yet). A tap reloads the
  // whole list and asks every row's height; the texts never change while the list is shown.
  std::vector<double> sentenceTextHeights_;
  long expandIndex_ = -1;
  std::shared_ptr<ui::View> topView_;
  std::shared_ptr<ui::Button> topLeftButton_;
  std::shared_ptr<ui::Label> topTitleLabel_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::View> shadowView_;
  std::shared_ptr<ZQVSpokenReadWordHeaderView> headerView_;
  std::shared_ptr<ZQVImageAlertView> downLoadView_;
  std::shared_ptr<ZQVImageAlertView> netErrView_;
  std::optional<std::uint64_t> timerQue_;
};
