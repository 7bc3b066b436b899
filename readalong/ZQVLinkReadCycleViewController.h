#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "readalong/ZQVLinkReadViewController.h"
#include "readalong/ZQVSpokenReadScoreView.h"
#include "readalong/ZQVSpokenReadWaitingView.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "spoken/ZQVSpokenStuentVoiceUploadManager.h"
#include "sys/JsonFwd.h"
#include "ui/AlertView.h"
#include "ui/Color.h"

class ZQVCountDownSlideView;
class ZQVLinkReadFocusCell;
class ZQVImageAlertView;
class ZQVSpokenVoiceScoreListModel;
namespace sys {
class Timer;
}

// The reading machinery the word, sentence, extended-reading and dialogue screens share: the
// shared recorder and player, the reading states, the 0.05 s tick with its phone and foreground
// check, the pause button and its sheet, the answer queue, the score polling, the picture alerts,
// the score panel, the next kind of item and leaving. The screens give their items, rows, limits
// and the differences in their scoring; every step is overridable, so the English section's skins
// reach the alerts, the countdown, the panel, the bottom button's title and leaving only through
// the operations named here.
//
// Reading states (`linReadType`): 3 ready, 0 the model plays (or the wait before recording),
// 1 recording, 5 paused, 6 every item recorded and waiting for the scores.
class ZQVLinkReadCycleViewController : public ZQVLinkReadViewController,
                                       public ZQVRecoringVoiceDelegate,
                                       public ZQVSpokenStuentVoiceUploadManagerDelegate,
                                       public ZQVSpokenReadWaitingViewDelegate,
                                       public ZQVSpokenReadScoreViewDelegate,
                                       public ui::ActionSheetDelegate {
 public:
  static constexpr int kReady = 3;
  static constexpr int kPlaying = 0;
  static constexpr int kRecording = 1;
  static constexpr int kPaused = 5;
  static constexpr int kScoring = 6;

  explicit ZQVLinkReadCycleViewController(std::string kind);
  ~ZQVLinkReadCycleViewController() override;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // --- Opening: permission, model recordings, countdown ---
  virtual void recordCan(bool granted);
  virtual void audioDownLoad();
  virtual void showDownLoadView();
  virtual void showDownLoadErrView();
  virtual void showDownLoadClickErrView(long index);
  virtual void showDpokenReadWaitingView();
  void endWaiting() override;
  // The items of this screen, from the homework (step 1).
  virtual void loadDataSource() {}
  // The header strip with the time bar, the table under it and the fade over its foot.
  virtual void createLayerView();

  // --- The cycle ---
  virtual void playSoLo();
  virtual void playPrompt();
  virtual void create_Caf_Recorde();
  virtual void recorderAudio();
  virtual void stopAudio();
  virtual void nextWord();
  virtual void stopLinkRead();
  virtual void starTimer();
  virtual void timerSelector();
  virtual void callIn();
  virtual void stopTime();
  virtual void addVoiceToUpload();
  virtual void showToContentOffset() {}
  // Seconds the current item may be recorded.
  virtual double timeLimit() const;
  // The time bar: a share of the limit, or 0 and grey.
  virtual void setRecordProgress(double value);
  virtual void resetRecordBar();
  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool flag) override;
  void audioRecorderDidFinishRecording(media::AudioRecorder& recorder, bool flag) override;

  // --- Pause, scoring, next kind, leaving ---
  void botButtonClick() override;
  virtual void tobButtonShowIsPlay(bool isPlay);
  virtual void playActionSheet();
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
  // The sheet gone with the reading still paused (taken down with the screen, answered by none of
  // its choices): the button offers "继续" again.
  void actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet, int buttonIndex) override;
  virtual void reRecordVoice();
  // The redo's start: the first item at once, without a countdown.
  virtual void startFromFirstItem();
  // Plays the model recording of `url` when it is on the phone and plays; false otherwise.
  bool playModel(const std::string& url);
  // "继续朗读": the current item again from its start.
  virtual void restartCurrentItem();
  // Keeps a score reply on the items and the homework (after the second query or a score).
  virtual void applyScores(const ZQVSpokenVoiceScoreListModel& scores);
  void uploadVoiceComplete(const std::shared_ptr<ZQVSpokenStuentVoiceModel>& voice) override;
  void uploadVoiceErr(const std::shared_ptr<ZQVSpokenStuentVoiceModel>& voice) override;
  virtual void scoreQue();
  virtual void closeScoreQue();
  virtual void showNetErrView();
  virtual void netErrViewClick(long index);
  virtual void readDownLoadViewCancelButClick();
  virtual void readDownLoadViewReDownLoadButClick();
  virtual void showAuditScoreView();
  virtual void spokenReadDownLoadViewButtonClick();
  // True when a screen of the next kind of item was opened.
  virtual bool goNextLinkRead() { return false; }
  virtual void showRscoreView(const std::string& tipId);
  void spokenReadReadScoreViewNextClick() override;
  void spokenReadReadScoreViewReReadClick() override;
  // Drops the recorder, the score queries and the queued answers, then leaves.
  void leftBackNavBar() override;

  // --- Table: one focus row per item (sentence rows unless a screen says otherwise) ---
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {}
  virtual std::shared_ptr<ZQVLinkReadFocusCell> dequeueFocusRow(ui::TableView& tableView);

  // --- What each kind decides ---
  // The answer id of an item by `appType`; nothing where the screen has none.
  virtual std::optional<std::string> answerId(const ZQVSpokenReadItem& item) const;
  // Gives `audioPath` to the items the uploaded answer belongs to.
  virtual void matchUploadedAnswer(const ZQVSpokenStuentVoiceModel& voice);
  // The scoring alert's button title; empty for none.
  virtual std::string auditButtonTitle() const { return ""; }
  // The panel's next flag and next type.
  virtual bool scoreNext() const { return false; }
  virtual long scoreNextType() const { return 4; }
  virtual long scoreItemType() const { return 1; }
  // Keeps the kind's average on the homework and gives the panel its grade.
  virtual void setAvgScore(const std::string& avgScore) {}
  virtual std::string avgScore() const { return "-1"; }
  // Posted when the panel's next finds nothing further ("HAVE_DONE_READ" on the word screen).
  virtual bool postsDoneReadOnLastNext() const { return false; }
  // Model recordings to have on the phone before reading.
  virtual std::vector<std::string> downloadUrls() const;
  // Pushes a reading screen above this one with this screen's homework, child and reread flag.
  void pushNextReading(const std::shared_ptr<ZQVLinkReadCycleViewController>& next);

  // --- State ---
  ui::Color cellEngilshLabelColor = ui::Color::rgb256(99, 163, 9);
  int scoreQueCount = 1;
  std::vector<ZQVSpokenReadItem> dataSource;
  long item = 0;
  int linReadType = kReady;
  std::shared_ptr<ZQVRecordingVoice> rVoice;
  std::optional<double> recordDate;
  const std::shared_ptr<sys::Timer>& timer() const { return timer_; }
  bool hasTimerQue() const { return timerQue_.has_value(); }
  const std::shared_ptr<ui::View>& headerView() const { return headerView_; }
  virtual const std::shared_ptr<ZQVCountDownSlideView>& countDownSlideView();
  const std::shared_ptr<ui::View>& layerView() const { return layerView_; }
  std::shared_ptr<ZQVSpokenReadWaitingView> spokenReadWaitingView;
  std::shared_ptr<ZQVImageAlertView> downLoadView;
  std::shared_ptr<ZQVImageAlertView> netErrView;
  std::shared_ptr<ZQVImageAlertView> auditScoreView;
  std::shared_ptr<ZQVSpokenReadScoreView> rscoreView;
  const std::shared_ptr<ui::ActionSheet>& actionSheet() const { return actionSheet_; }

  // Number of pieces `text` gives split at every single space (an empty text is one piece).
  static long piecesOf(const std::string& text);
  // L = pieces × 0.6 + 3.0 seconds.
  static double sentenceLimit(const std::string& text);
  // Text, explanation and model address of an entry.
  static std::string itemText(const ZQVSpokenReadItem& entry);
  static std::string itemExplanation(const ZQVSpokenReadItem& entry);
  static std::string itemSysAudio(const ZQVSpokenReadItem& entry);
  const ZQVSpokenReadItem* currentItem() const;
  long itemCount() const { return static_cast<long>(dataSource.size()); }

 protected:
  // Runs `step` `seconds` from now unless the screen is gone; a later wait replaces an earlier one.
  void afterWait(double seconds, void (ZQVLinkReadCycleViewController::*step)());
  void cancelWait();
  // Schedules the score query `seconds` from now unless one is pending.
  void scheduleScoreQue(double seconds);
  void cancelTimerQue();
  void keepActionSheet(std::shared_ptr<ui::ActionSheet> sheet) { actionSheet_ = std::move(sheet); }
  // In state 6 with nothing left to upload and no query pending, the query follows 3.0 s later.
  void scoreWhenQueueIdle();
  void removeAlert(std::shared_ptr<ZQVImageAlertView>& alert);
  void removeAllAlerts();
  // Leaves at once (an empty list, a dialogue that is not there).
  void leaveSoon();
  sys::Json scoreParams() const;
  // The table scrolled so that the previous row and then the current one are at the top.
  void scrollToCurrent();
  static std::shared_ptr<ZQVSpokenStuentVoiceUploadManager> uploadQueue();

  std::shared_ptr<ui::View> headerView_;
  std::shared_ptr<ZQVCountDownSlideView> countDownSlideView_;
  std::shared_ptr<ui::View> layerView_;

  void askRecordPermission();

 private:
  std::shared_ptr<sys::Timer> timer_;
  std::optional<std::uint64_t> timerQue_;
  std::optional<std::uint64_t> waitTask_;
  std::shared_ptr<ui::ActionSheet> actionSheet_;
};
