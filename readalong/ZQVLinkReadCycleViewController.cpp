/*
 * Drives a reading screen through its cycle: microphone permission, download of the model
 * recordings, countdown, then for each item the model, the child's recording and its upload, and
 * at the end the scores. `linReadType` ties timers, engine callbacks and buttons together: a step
 * runs only in the state it expects, so late calls after a pause fall away. `item` is the current
 * row and equals `itemCount()` once reading is over. Voice engine and upload queue are shared with
 * other screens, so this one claims them as delegate and gives them back. Subclasses replace
 * single steps.
 */
#include "readalong/ZQVLinkReadCycleViewController.h"

#include <cstdio>

#include "accounts/ZQVUserInfoModel.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVImageAlertView.h"
#include "media/ApplicationState.h"
#include "readalong/ZQVImageAlertViewUtensil.h"
#include "readalong/ZQVLinkReadFocusCell.h"
#include "readalong/ZQVSentenceLinkReadUITableViewCell.h"
#include "readalong/views/ZQVCountDownSlideView.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenStuentVoiceModel.h"
#include "spoken/ZQVSpokenVoiceScoreListModel.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "sys/Timer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace link_read_cycle_detail {
using Word = std::shared_ptr<ZQVSpokenReadWordModel>;
using Sentence = std::shared_ptr<ZQVSpokenReadSentenceModel>;

// Gives six decimals, so 2.5 becomes "2.500000"; `snprintf` cuts off anything longer than the
// buffer.
std::string fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}
}  // namespace link_read_cycle_detail

using namespace link_read_cycle_detail;

ZQVLinkReadCycleViewController::ZQVLinkReadCycleViewController(std::string kind)
    : ZQVLinkReadViewController(std::move(kind)) {}

ZQVLinkReadCycleViewController::~ZQVLinkReadCycleViewController() {
  // The closures hold weak pointers and would find nothing, but the repeating timer and the
  // waiting tasks would stay in the main loop for a while.
  if (timer_) timer_->invalidate();
  if (timerQue_) sys::MainLoop::shared().cancel(*timerQue_);
  if (waitTask_) sys::MainLoop::shared().cancel(*waitTask_);
  // Prompts on the window answer a screen that is gone: they go with it.
  removeAllAlerts();
  // Shut the engine only while it is still ours: the next screen may have taken it.
  if (rVoice && rVoice->isDelegate(weak_from_this())) {
    rVoice->clearDelegate();
    ZQVRecordingVoice::closeRecoringVoice();
  }
}

// One queue serves all screens, so an answer can still be on its way when the next screen opens.
std::shared_ptr<ZQVSpokenStuentVoiceUploadManager> ZQVLinkReadCycleViewController::uploadQueue() {
  return ZQVSpokenStuentVoiceUploadManager::synchronousUploadManager();
}

// --- Items ---

long ZQVLinkReadCycleViewController::piecesOf(const std::string& text) {
  long pieces = 1;
  for (char c : text)
    if (c == ' ') ++pieces;
  return pieces;
}

// Each piece adds 0.6 s to a base of 3 s, so three words get 4.8 s.
double ZQVLinkReadCycleViewController::sentenceLimit(const std::string& text) {
  return static_cast<double>(piecesOf(text)) * 0.6 + 3.0;
}

// An entry is a word or a sentence held by pointer; a null pointer or any other kind gives an
// empty text. The two methods below follow the same rule.
std::string ZQVLinkReadCycleViewController::itemText(const ZQVSpokenReadItem& entry) {
  if (const auto* word = std::get_if<Word>(&entry)) return *word ? (*word)->text : "";
  if (const auto* sentence = std::get_if<Sentence>(&entry)) return *sentence ? (*sentence)->text : "";
  return "";
}

std::string ZQVLinkReadCycleViewController::itemExplanation(const ZQVSpokenReadItem& entry) {
  if (const auto* word = std::get_if<Word>(&entry)) return *word ? (*word)->explanation : "";
  if (const auto* sentence = std::get_if<Sentence>(&entry)) return *sentence ? (*sentence)->explanation : "";
  return "";
}

std::string ZQVLinkReadCycleViewController::itemSysAudio(const ZQVSpokenReadItem& entry) {
  if (const auto* word = std::get_if<Word>(&entry)) return *word ? (*word)->sysAudio : "";
  if (const auto* sentence = std::get_if<Sentence>(&entry)) return *sentence ? (*sentence)->sysAudio : "";
  return "";
}

// Null once `item` has run past the last row. The pointer leads into `dataSource` and must not be
// kept while that list changes.
const ZQVSpokenReadItem* ZQVLinkReadCycleViewController::currentItem() const {
  if (item < 0 || item >= itemCount()) return nullptr;
  return &dataSource[static_cast<std::size_t>(item)];
}

double ZQVLinkReadCycleViewController::timeLimit() const {
  const auto* entry = currentItem();
  // 3.6 s is what a text of one piece gets, so a missing item is timed like a single word.
  return entry ? sentenceLimit(itemText(*entry)) : 3.6;
}

std::optional<std::string> ZQVLinkReadCycleViewController::answerId(const ZQVSpokenReadItem& entry) const {
  return spokenAnswerId(entry, appType);
}

void ZQVLinkReadCycleViewController::matchUploadedAnswer(const ZQVSpokenStuentVoiceModel& voice) {
  // An answer without an id belongs to no item (items without ids would all match it).
  if (voice.eid.empty()) return;
  // Either id may match, since the answer went out under the one that `answerId` chose. Words are
  // not matched here, and all sentences with that id get the address.
  for (const auto& entry : dataSource) {
    if (const auto* sentence = std::get_if<Sentence>(&entry); sentence && *sentence) {
      if ((*sentence)->homeworkEnglishId == voice.eid || (*sentence)->contentListId == voice.eid)
        (*sentence)->audioPath = voice.url;
    }
  }
}

std::vector<std::string> ZQVLinkReadCycleViewController::downloadUrls() const {
  std::vector<std::string> urls;
  if (!spolenHomeWorkModel) return urls;
  // An item without a model address is read without one; there is nothing to fetch for it.
  for (auto& url : spolenHomeWorkModel->audioUrls())
    if (!url.empty()) urls.push_back(std::move(url));
  return urls;
}

// --- Table ---

int ZQVLinkReadCycleViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(itemCount());
}

// The row is handed on as a `ZQVLinkReadFocusCell`, so the code that fills it needs nothing of the
// concrete class.
std::shared_ptr<ZQVLinkReadFocusCell> ZQVLinkReadCycleViewController::dequeueFocusRow(ui::TableView& tableView) {
  auto cell = std::dynamic_pointer_cast<ZQVSentenceLinkReadUITableViewCell>(
      tableView.dequeueReusableCellWithIdentifier("ZQVSentenceLinkReadUITableViewCell"));
  if (!cell) {
    cell = ZQVSentenceLinkReadUITableViewCell::initWithStyle(ui::TableViewCellStyle::Default,
                                                             "ZQVSentenceLinkReadUITableViewCell");
  }
  return cell;
}

ui::TableViewCellPtr ZQVLinkReadCycleViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  auto cell = dequeueFocusRow(tableView);
  // The index is not checked: rows are counted from `dataSource`, so the table has to be reloaded
  // whenever that list changes.
  const auto& entry = dataSource[static_cast<std::size_t>(indexPath.row)];
  // The frame and the table's row height both come from `cellHitem` with the same arguments and
  // must stay in step.
  cell->setFrame(ui::Rect(0, 0, tableviewBgView()->frame().width(), ZQVLinkReadFocusCell::cellHitem(indexPath.row, item)));
  cell->showCellitem(indexPath.row, item, itemText(entry), itemExplanation(entry));
  return cell;
}

std::optional<double> ZQVLinkReadCycleViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& indexPath) {
  return ZQVLinkReadFocusCell::cellHitem(indexPath.row, item);
}

// --- Opening ---

void ZQVLinkReadCycleViewController::viewDidLoad() {
  ZQVLinkReadViewController::viewDidLoad();
  createLayerView();
  rVoice = ZQVRecordingVoice::synchronizationRecordingVoice();
  // Claimed before anything can play or record, since the cycle moves on through the engine's
  // finish calls.
  rVoice->setDelegate(std::dynamic_pointer_cast<ZQVRecoringVoiceDelegate>(shared_from_this()));
  loadDataSource();
  // `item` and the state have to be set before the reload, because the height and look of a row
  // depend on `item`.
  item = 0;
  linReadType = kReady;
  tableviewBgView()->setHidden(true);
  botView()->setHidden(true);
  tableview()->reloadData();
  if (dataSource.empty()) {
    // Returns before the permission question, so an empty list starts no download and no
    // countdown.
    leaveSoon();
    return;
  }
  askRecordPermission();
}

void ZQVLinkReadCycleViewController::askRecordPermission() {
  // The answer may come after the screen has gone; the weak pointer then drops it instead of
  // keeping the screen alive.
  std::weak_ptr<ZQVLinkReadCycleViewController> weak = self<ZQVLinkReadCycleViewController>();
  ZQVRecordingVoice::synchronizationRecordingVoice()->isRecordCan([weak](bool granted) {
    if (auto screen = weak.lock()) screen->recordCan(granted);
  });
}

void ZQVLinkReadCycleViewController::leaveSoon() {
  std::weak_ptr<ZQVLinkReadCycleViewController> weak = self<ZQVLinkReadCycleViewController>();
  // The pop waits for the next turn of the main queue, so the screen is not removed while its own
  // loading is still running.
  sys::mainQueue().async([weak] {
    if (auto screen = weak.lock()) screen->popViewController();
  });
}

void ZQVLinkReadCycleViewController::createLayerView() {
  const auto panel = tableviewBgView()->frame();
  headerView_ = addHeaderStrip();
  headerView_->addSubview(countDownSlideView());
  tableview()->setFrame(ui::Rect(0, 44, panel.width(), panel.height() - 44));
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview()->setUserInteractionEnabled(false);
  layerView_ = addFadeOverlay();
}

const std::shared_ptr<ZQVCountDownSlideView>& ZQVLinkReadCycleViewController::countDownSlideView() {
  if (!countDownSlideView_) {
    const double width = tableviewBgView() ? tableviewBgView()->frame().width() : 0;
    // The bar is inset by 10 on both sides: a panel 320 wide gives a bar of 300.
    countDownSlideView_ = ZQVCountDownSlideView::initWithFrame(ui::Rect(10, 0, width - 20, 44));
    countDownSlideView_->setSlideValue(0);
    countDownSlideView_->slideToGrayImage();
  }
  return countDownSlideView_;
}

void ZQVLinkReadCycleViewController::recordCan(bool granted) {
  if (granted) {
    audioDownLoad();
    return;
  }
  // Nothing more starts after a refusal: the panel stays hidden and the alert has no delegate, so
  // its button only closes it.
  auto alert = std::make_shared<ui::AlertView>(
      "无法录音", "请在iPhone的“设置-隐私-麦克风”选项中，允许岚舟网家长版访问你的手机麦克风。",
      std::weak_ptr<ui::AlertViewDelegate>(), "确定", std::vector<std::string>{});
  alert->show();
}

void ZQVLinkReadCycleViewController::audioDownLoad() {
  const auto urls = downloadUrls();
  if (ZQVDownLoadVoice::isAllDownDone(urls)) {
    // "重新下载" put the downloading notice up before finding every file stored.
    removeAlert(downLoadView);
    showDpokenReadWaitingView();
    return;
  }
  // Also replaces the notice that `showDownLoadClickErrView` has just put up, so there is one at a
  // time.
  showDownLoadView();
  std::weak_ptr<ZQVLinkReadCycleViewController> weak = self<ZQVLinkReadCycleViewController>();
  // Removes the notice and starts the countdown, in this order. Both outcomes of the download pass
  // through the main queue before they touch a view.
  auto ready = [weak] {
    auto screen = weak.lock();
    if (!screen) return;
    screen->removeAlert(screen->downLoadView);
    screen->showDpokenReadWaitingView();
  };
  // Recordings the service does not have (404) are skipped by the download: those items are read
  // without their model, as a missing recording is.
  ZQVDownLoadVoice::downLoadVoiceAction(
      [ready](const auto&) { sys::mainQueue().async(ready); },
      [weak](const auto&) {
        sys::mainQueue().async([weak] {
          if (auto screen = weak.lock()) screen->showDownLoadErrView();
        });
      },
      urls);
}

void ZQVLinkReadCycleViewController::showDownLoadView() {
  removeAlert(downLoadView);
  downLoadView = ZQVImageAlertViewUtensil::spokenDownLoading();
}

void ZQVLinkReadCycleViewController::showDownLoadErrView() {
  removeAlert(downLoadView);
  std::weak_ptr<ZQVLinkReadCycleViewController> weak = self<ZQVLinkReadCycleViewController>();
  // Kept in the same member as the downloading notice: whichever of the two is up, one
  // `removeAlert(downLoadView)` clears it.
  downLoadView = ZQVImageAlertViewUtensil::spokenDownLoadErrorBlock([weak](long index) {
    if (auto screen = weak.lock()) screen->showDownLoadClickErrView(index);
  });
}

void ZQVLinkReadCycleViewController::showDownLoadClickErrView(long index) {
  // 0 is the close button and leaves the screen; the other index starts the whole check again, so
  // files that are already stored are not a problem.
  if (index == 0) {
    removeAlert(downLoadView);
    popViewController();
    return;
  }
  showDownLoadView();
  audioDownLoad();
}

void ZQVLinkReadCycleViewController::showDpokenReadWaitingView() {
  // The screen is the view's delegate, and `endWaiting` carries the cycle on when the countdown is
  // over.
  spokenReadWaitingView = ZQVSpokenReadWaitingView::createWaitingSentence(
      itemCount(), std::dynamic_pointer_cast<ZQVSpokenReadWaitingViewDelegate>(shared_from_this()));
  view()->addSubview(spokenReadWaitingView);
}

void ZQVLinkReadCycleViewController::endWaiting() {
  tableviewBgView()->setHidden(false);
  botView()->setHidden(false);
  playSoLo();
}

// --- The cycle ---

void ZQVLinkReadCycleViewController::playSoLo() {
  // The label counts from 1, so `item` 0 of 12 shows as 1 and 12. It is set before the state test
  // and stays right even if nothing starts.
  botTitleLabelStr1(std::to_string(item + 1), std::to_string(itemCount()));
  if (linReadType != kReady) return;
  linReadType = kPlaying;
  const auto* entry = currentItem();
  // When a model plays, the next step comes from `audioPlayerDidFinishPlaying`, not from here.
  if (playModel(entry ? itemSysAudio(*entry) : "")) return;
  // No model on the phone (or none that plays): the child records without hearing it.
  afterWait(0.8, &ZQVLinkReadCycleViewController::playPrompt);
}

// Returns true only when playback was started. False covers an empty address, a recording not
// stored on the phone and a file for which the engine has no player; the caller then decides how
// to go on.
bool ZQVLinkReadCycleViewController::playModel(const std::string& url) {
  auto record = url.empty() ? std::nullopt : ZQVDownLoadVoiceDB::getOneItem1(url);
  if (record) rVoice->create_play_path(record->voicAmrPath);
  if (!record || !rVoice->avPlayer()) return false;
  starTimer();
  rVoice->start_Play();
  rVoice->setDelegate(std::dynamic_pointer_cast<ZQVRecoringVoiceDelegate>(shared_from_this()));
  // Clears the start of the last recording, so that `timerSelector` does not measure a limit
  // during playback.
  recordDate.reset();
  return true;
}

// The timer stops in any case, but recording starts only from `kPlaying`: a playback ended by a
// pause goes no further.
void ZQVLinkReadCycleViewController::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) {
  stopTime();
  if (linReadType == kPlaying) playPrompt();
}

void ZQVLinkReadCycleViewController::playPrompt() {
  if (linReadType != kPlaying) return;
  create_Caf_Recorde();
  recorderAudio();
}

void ZQVLinkReadCycleViewController::create_Caf_Recorde() { rVoice->create_Caf_Recorde(); }

void ZQVLinkReadCycleViewController::recorderAudio() {
  // Lets through only a step that was prepared in `kPlaying`; after a pause the start of the
  // recorder is dropped.
  if (linReadType != kPlaying) return;
  linReadType = kRecording;
  // The limit is measured from this moment by the main loop's clock, while the length sent with
  // the answer comes from the recorder.
  recordDate = sys::MainLoop::shared().now();
  starTimer();
  rVoice->recorde_Recorde();
  rVoice->setDelegate(std::dynamic_pointer_cast<ZQVRecoringVoiceDelegate>(shared_from_this()));
  auto cell = std::dynamic_pointer_cast<ZQVLinkReadFocusCell>(tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(item), 0)));
  if (cell) cell->engilshLabel()->setTextColor(cellEngilshLabelColor);
}

void ZQVLinkReadCycleViewController::stopAudio() {
  // Stands before the state test, so the bar goes back to empty even when there is no recording to
  // stop.
  resetRecordBar();
  if (linReadType != kRecording) return;
  // Set before the recorder stops, because its finish call counts as a good answer only in
  // `kReady`.
  linReadType = kReady;
  rVoice->stop_Recorde();
  stopTime();
}

void ZQVLinkReadCycleViewController::audioRecorderDidFinishRecording(media::AudioRecorder&, bool) {
  // A pause stopped this recording: it is dropped.
  if (linReadType != kReady) return;
  // Has to come before `nextWord`: the answer takes its id from the current item, and `nextWord`
  // moves `item` on.
  addVoiceToUpload();
  nextWord();
}

// After the reload the table jumps to the row before and then glides one row on. For `item` 3 it
// jumps to row 2 and moves to row 3; the first row has none before it and is scrolled to directly.
void ZQVLinkReadCycleViewController::scrollToCurrent() {
  auto table = tableview();
  table->reloadData();
  if (item > 0) table->scrollToRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(item - 1), 0), ui::TableViewScrollPosition::Top, false);
  table->scrollToRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(item), 0), ui::TableViewScrollPosition::Top, true);
}

void ZQVLinkReadCycleViewController::nextWord() {
  ++item;
  if (item < itemCount()) {
    scrollToCurrent();
    playSoLo();
    return;
  }
  // The state is set first, since `scoreWhenQueueIdle` returns in any other. If uploads are still
  // running it does nothing now, and `uploadVoiceComplete` asks again after each one.
  linReadType = kScoring;
  showAuditScoreView();
  scoreWhenQueueIdle();
}

void ZQVLinkReadCycleViewController::addVoiceToUpload() {
  const auto* entry = currentItem();
  const auto& recording = rVoice->recordingPathModel();
  // Without an item or a recording nothing is queued, and the reading still goes on to the next
  // item.
  if (!entry || !recording) return;
  auto answer = std::make_shared<ZQVSpokenStuentVoiceModel>();
  answer->voiceTime = recording->voiceTime;
  answer->voicWavPath = recording->voicWavPath;
  answer->voicWavFileName = recording->voicWavFileName;
  answer->studentUserId = studentModel && studentModel->userId ? *studentModel->userId : "";
  answer->appType = appType;
  answer->type = type;
  answer->homeWorkId = spolenHomeWorkModel ? spolenHomeWorkModel->homeworkId : "";
  // An item without an id is uploaded all the same, but its reply cannot be matched to a row.
  if (auto id = answerId(*entry)) answer->eid = *id;
  auto queue = uploadQueue();
  // The delegate is set before the answer is added, so the result of this upload reaches this
  // screen.
  queue->setDelegate(std::dynamic_pointer_cast<ZQVSpokenStuentVoiceUploadManagerDelegate>(shared_from_this()));
  queue->addUploadVoice(answer);
}

void ZQVLinkReadCycleViewController::starTimer() {
  // Playback and recording share one timer; a second would double the ticks.
  if (timer_ && timer_->isValid()) return;
  std::weak_ptr<ZQVLinkReadCycleViewController> weak = self<ZQVLinkReadCycleViewController>();
  timer_ = sys::Timer::scheduled(0.05, true, [weak](sys::Timer& tick) {
    // A repeating timer outlives the screen unless it is stopped, so it ends itself when the
    // screen is gone.
    if (auto screen = weak.lock()) screen->timerSelector();
    else tick.invalidate();
  });
}

void ZQVLinkReadCycleViewController::stopTime() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

// Looks for a call or an inactive app at each tick and pauses just as the button does. It notices
// them only while the timer runs, not during the waits between steps.
void ZQVLinkReadCycleViewController::callIn() {
  if (callIsIncoming() || !media::ApplicationState::isActive()) {
    stopLinkRead();
    tobButtonShowIsPlay(false);
  }
}

void ZQVLinkReadCycleViewController::timerSelector() {
  callIn();
  // Tested after `callIn`, which may have paused the reading a moment ago.
  if (!recordDate || linReadType != kRecording) return;
  const double elapsed = sys::MainLoop::shared().now() - *recordDate;
  // Written at each tick, so the length is at hand as text when the recording ends and
  // `addVoiceToUpload` copies it.
  if (const auto& recording = rVoice->recordingPathModel()) recording->voiceTime = fixed(rVoice->currentTime_Record());
  const double limit = timeLimit();
  if (elapsed > limit) {
    setRecordProgress(1.0);
    std::weak_ptr<ZQVLinkReadCycleViewController> weak = self<ZQVLinkReadCycleViewController>();
    // The bar shows full while the recording runs 0.1 s longer. Ticks come every 0.05 s, so more
    // than one stop can be queued; the first changes the state and the others find no recording to
    // stop.
    sys::MainLoop::shared().postDelayed(0.1, [weak] {
      if (auto screen = weak.lock()) screen->stopAudio();
    });
    return;
  }
  // With a limit of 4.8 s, 1.2 s gives a quarter of the bar.
  setRecordProgress(elapsed / limit);
}

void ZQVLinkReadCycleViewController::setRecordProgress(double value) { countDownSlideView()->setSlideValue(value); }

void ZQVLinkReadCycleViewController::resetRecordBar() {
  countDownSlideView()->setSlideValue(0);
  countDownSlideView()->slideToGrayImage();
}

// The old state is kept aside and `kPaused` set before the engine stops, so that the finish calls
// find the pause and neither upload nor move on. The waiting step is cancelled too, or it would
// start after the pause. In other states the engine is left alone, but the state still becomes
// `kPaused`.
void ZQVLinkReadCycleViewController::stopLinkRead() {
  stopTime();
  cancelWait();
  const int was = linReadType;
  linReadType = kPaused;
  if (was == kRecording) rVoice->stop_Recorde();
  else if (was == kPlaying) rVoice->stop_Play();
}

void ZQVLinkReadCycleViewController::viewWillDisappear(bool animated) {
  ZQVLinkReadViewController::viewWillDisappear(animated);
  stopLinkRead();
  // The next screen may have claimed the engine already; its delegate must not be cleared.
  if (rVoice && rVoice->isDelegate(weak_from_this())) rVoice->clearDelegate();
}

// There is one slot for a waiting step, so a new wait replaces the old one. The step is a pointer
// to a virtual method and runs the subclass's version.
void ZQVLinkReadCycleViewController::afterWait(double seconds, void (ZQVLinkReadCycleViewController::*step)()) {
  cancelWait();
  std::weak_ptr<ZQVLinkReadCycleViewController> weak = self<ZQVLinkReadCycleViewController>();
  waitTask_ = sys::MainLoop::shared().postDelayed(seconds, [weak, step] {
    auto screen = weak.lock();
    if (!screen) return;
    // Emptied before the step runs, because the step may call `afterWait` itself and its new task
    // must not be lost.
    screen->waitTask_.reset();
    ((*screen).*step)();
  });
}

void ZQVLinkReadCycleViewController::cancelWait() {
  if (waitTask_) sys::MainLoop::shared().cancel(*waitTask_);
  waitTask_.reset();
}

// --- Pause button and sheet ---

void ZQVLinkReadCycleViewController::botButtonClick() {
  // After the last item there is nothing to pause or go on with.
  if (item >= itemCount()) return;
  if (linReadType == kPaused) {
    // The state stays `kPaused` while the sheet is open; only a choice on it starts the reading
    // again.
    playActionSheet();
    tobButtonShowIsPlay(true);
    return;
  }
  stopLinkRead();
  tobButtonShowIsPlay(false);
}

// The title names what a tap will do: "暂停" while reading, "继续" during a pause.
void ZQVLinkReadCycleViewController::tobButtonShowIsPlay(bool isPlay) { botButton()->setTitle(isPlay ? "暂停" : "继续"); }

void ZQVLinkReadCycleViewController::playActionSheet() {
  actionSheet_ = std::make_shared<ui::ActionSheet>("朗读暂停中，你可以选择",
                                                   std::dynamic_pointer_cast<ui::ActionSheetDelegate>(shared_from_this()),
                                                   std::nullopt, std::nullopt,
                                                   std::vector<std::string>{"继续朗读", "重新朗读", "退出朗读"});
  actionSheet_->showInView(view());
}

void ZQVLinkReadCycleViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
  // The sheet is still answering its own tap: it lives to the next turn.
  sys::mainQueue().async([kept = std::move(actionSheet_)] {});
  actionSheet_.reset();
  // The indexes follow the order of the titles in the sheet, so a subclass with its own sheet has
  // to keep the same meaning for 0, 1 and 2.
  if (buttonIndex == 0) {
    restartCurrentItem();
  } else if (buttonIndex == 1) {
    resetRecordBar();
    spokenReadReadScoreViewReReadClick();
  } else if (buttonIndex == 2) {
    leftBackNavBar();
  }
}

void ZQVLinkReadCycleViewController::actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int) {
  // "继续朗读" and "重新朗读" have already moved the state on; if it is still `kPaused`, reading was not
  // resumed and the title goes back to "继续".
  if (linReadType == kPaused) tobButtonShowIsPlay(false);
}

// The item starts over with its model. The part recorded before the pause was dropped and is not
// joined to the new one.
void ZQVLinkReadCycleViewController::restartCurrentItem() {
  resetRecordBar();
  linReadType = kReady;
  playSoLo();
}

void ZQVLinkReadCycleViewController::applyScores(const ZQVSpokenVoiceScoreListModel& scores) {
  // Stored before the score view is made, because `showRscoreView` reads it back through
  // `avgScore()`.
  setAvgScore(scores.avgScore);
  scores.scoreToArrModel(dataSource);
}

void ZQVLinkReadCycleViewController::reRecordVoice() { uploadQueue()->removeVoiceType(type); }

// --- Uploads and scores ---

void ZQVLinkReadCycleViewController::uploadVoiceComplete(const std::shared_ptr<ZQVSpokenStuentVoiceModel>& voice) {
  closeWaitView();
  if (voice) matchUploadedAnswer(*voice);
  // Uploads also finish while the child is still reading; those only give their row its address.
  if (linReadType != kScoring) return;
  scoreWhenQueueIdle();
  // A network error takes the scoring prompt away, so an upload that works afterwards puts it
  // back.
  if (!auditScoreView) showAuditScoreView();
}

void ZQVLinkReadCycleViewController::uploadVoiceErr(const std::shared_ptr<ZQVSpokenStuentVoiceModel>&) {
  closeWaitView();
  showNetErrView();
  // While reading, a failed upload pauses the child. During scoring the state is kept, because the
  // retry uses it to choose between uploading and asking for scores.
  if (linReadType != kScoring) {
    stopLinkRead();
    tobButtonShowIsPlay(false);
  }
}

// Called after the last item and after each upload, so whichever comes last starts the query. It
// waits until the queue is empty and nothing is under way, then 3 s more.
void ZQVLinkReadCycleViewController::scoreWhenQueueIdle() {
  if (linReadType != kScoring) return;
  auto queue = uploadQueue();
  if (queue->voiceCount() == 0 && !queue->isUploading()) scheduleScoreQue(3.0);
}

void ZQVLinkReadCycleViewController::scheduleScoreQue(double seconds) {
  // A query that is already planned stays as it is: a second call neither adds one nor moves it.
  if (timerQue_) return;
  std::weak_ptr<ZQVLinkReadCycleViewController> weak = self<ZQVLinkReadCycleViewController>();
  timerQue_ = sys::MainLoop::shared().postDelayed(seconds, [weak] {
    auto screen = weak.lock();
    if (!screen) return;
    // Emptied first, so that the reply can plan another query through the same member.
    screen->timerQue_.reset();
    screen->scoreQue();
  });
}

void ZQVLinkReadCycleViewController::cancelTimerQue() {
  if (timerQue_) sys::MainLoop::shared().cancel(*timerQue_);
  timerQue_.reset();
}

sys::Json ZQVLinkReadCycleViewController::scoreParams() const {
  sys::Json ids = sys::Json::array();
  // Items without an id are left out, so the list can be shorter than the table.
  for (const auto& entry : dataSource)
    if (auto id = answerId(entry)) ids.push_back(*id);
  return spokenScoreQuery(spolenHomeWorkModel ? spolenHomeWorkModel->homeworkId : "",
                          studentModel && studentModel->userId ? *studentModel->userId : "", appType, type,
                          std::move(ids));
}

void ZQVLinkReadCycleViewController::scoreQue() {
  cancelTimerQue();
  std::weak_ptr<ZQVLinkReadCycleViewController> weak = self<ZQVLinkReadCycleViewController>();
  uploadQueue()->spokenHomeworkScoreAction(
      [weak](const sys::Json& reply) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->closeWaitView();
        // A reply that is no object or has no "data" is read as a null value instead of failing on
        // the lookup.
        const sys::Json data = reply.is_object() && reply.contains("data") ? reply["data"] : sys::Json();
        auto scores = ZQVSpokenVoiceScoreListModel::initWithDictionary(data);
        // With `scoreQueCount` at 1, a first "-1" raises it to 2 and plans another query in 12 s.
        // If the second reply is "-1" too, it is applied and shown as it is, so the child does not
        // wait without end.
        if (scores->avgScore == "-1" && screen->scoreQueCount < 2) {
          if (!screen->timerQue_) {
            ++screen->scoreQueCount;
            screen->scheduleScoreQue(12.0);
          }
          return;
        }
        screen->applyScores(*scores);
        screen->showRscoreView(scores->tipId());
      },
      [weak](const sys::Error&) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->closeWaitView();
        // The state stays `kScoring`, so with no uploads left the retry button only asks for the
        // scores again.
        screen->showNetErrView();
      },
      scoreParams());
}

void ZQVLinkReadCycleViewController::closeScoreQue() {
  cancelTimerQue();
  uploadQueue()->closeScoreQue();
}

void ZQVLinkReadCycleViewController::showNetErrView() {
  removeAlert(auditScoreView);
  // A row of failures leaves the first prompt standing instead of piling up more.
  if (netErrView) return;
  std::weak_ptr<ZQVLinkReadCycleViewController> weak = self<ZQVLinkReadCycleViewController>();
  netErrView = ZQVImageAlertViewUtensil::spokenNetWorkErrorBlock([weak](long index) {
    if (auto screen = weak.lock()) screen->netErrViewClick(index);
  });
}

void ZQVLinkReadCycleViewController::netErrViewClick(long index) {
  if (index == 0) readDownLoadViewCancelButClick();
  else readDownLoadViewReDownLoadButClick();
}

void ZQVLinkReadCycleViewController::readDownLoadViewCancelButClick() {
  removeAlert(netErrView);
  // Giving up also empties the upload queue: answers not yet sent are lost.
  uploadQueue()->removeAllVoice();
  popViewController();
}

void ZQVLinkReadCycleViewController::readDownLoadViewReDownLoadButClick() {
  removeAlert(netErrView);
  auto queue = uploadQueue();
  // Recordings still waiting, or a reading not yet finished, mean that the upload failed, so the
  // queue is sent again. Otherwise only the scores are missing and a new query in 3 s is enough. A
  // paused reading stays paused until the child continues it.
  if (linReadType != kScoring || queue->voiceCount() > 0) {
    showWaitWithMessage("正在链接......");
    queue->setDelegate(std::dynamic_pointer_cast<ZQVSpokenStuentVoiceUploadManagerDelegate>(shared_from_this()));
    queue->uploadSpokenVoice();
    return;
  }
  showAuditScoreView();
  scheduleScoreQue(3.0);
}

void ZQVLinkReadCycleViewController::showAuditScoreView() {
  removeAlert(auditScoreView);
  std::weak_ptr<ZQVLinkReadCycleViewController> weak = self<ZQVLinkReadCycleViewController>();
  // The index is ignored because this prompt has no close button to tell apart; with an empty
  // title it has no control at all.
  auditScoreView = ZQVImageAlertViewUtensil::spokenHomeWorkReadAuditScoreButtonTitle(auditButtonTitle(), [weak](long) {
    if (auto screen = weak.lock()) screen->spokenReadDownLoadViewButtonClick();
  });
}

// The child goes on without waiting for the result: the planned or running query is dropped, but
// the upload queue is not emptied.
void ZQVLinkReadCycleViewController::spokenReadDownLoadViewButtonClick() {
  closeScoreQue();
  removeAlert(auditScoreView);
  goNextLinkRead();
}

void ZQVLinkReadCycleViewController::showRscoreView(const std::string& tipId) {
  removeAlert(auditScoreView);
  if (rscoreView) rscoreView->removeFromSuperview();
  rscoreView = ZQVSpokenReadScoreView::initWithScore(sys::intValue(avgScore()), scoreNext(), tipId, scoreItemType(),
                                                     scoreNextType());
  rscoreView->setDelegate(std::dynamic_pointer_cast<ZQVSpokenReadScoreViewDelegate>(shared_from_this()));
  view()->addSubview(rscoreView);
}

void ZQVLinkReadCycleViewController::spokenReadReadScoreViewNextClick() {
  closeScoreQue();
  if (rscoreView) rscoreView->removeFromSuperview();
  rscoreView.reset();
  // True means that the next reading has been taken up, on this screen or another; only after the
  // last one is the notice posted and the screen closed.
  if (goNextLinkRead()) return;
  if (postsDoneReadOnLastNext()) sys::NotificationCenter::defaultCenter().post("HAVE_DONE_READ");
  popViewController();
}

// Brings everything back to the first item: old answers out of the queue, the count of queries to
// 1 and `item` to 0 before the reload that draws it. The query has to be closed first, or its
// reply could put up scores for the reading just thrown away.
void ZQVLinkReadCycleViewController::spokenReadReadScoreViewReReadClick() {
  closeScoreQue();
  if (rscoreView) rscoreView->removeFromSuperview();
  rscoreView.reset();
  reRecordVoice();
  scoreQueCount = 1;
  item = 0;
  linReadType = kReady;
  tableview()->reloadData();
  // An empty table has no row 0 to scroll to.
  if (itemCount() > 0) tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top, false);
  startFromFirstItem();
}

void ZQVLinkReadCycleViewController::startFromFirstItem() { playSoLo(); }

// The homework has to be handed over before the push, since the new screen builds its items from
// it in `viewDidLoad`.
void ZQVLinkReadCycleViewController::pushNextReading(const std::shared_ptr<ZQVLinkReadCycleViewController>& next) {
  next->spolenHomeWorkModel = spolenHomeWorkModel;
  next->studentModel = studentModel;
  next->isRereadType = isRereadType;
  if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}

// --- Leaving ---

void ZQVLinkReadCycleViewController::removeAlert(std::shared_ptr<ZQVImageAlertView>& alert) {
  // Takes the member by reference and leaves it null, so tests such as the one on `netErrView`
  // show whether a prompt is up. Calling it without a prompt does nothing.
  if (!alert) return;
  alert->removeFromSuperview();
  // The prompt may be taking it away from inside its own button's action: it lives to the next turn.
  sys::mainQueue().async([kept = std::move(alert)] {});
  alert.reset();
}

void ZQVLinkReadCycleViewController::removeAllAlerts() {
  removeAlert(downLoadView);
  removeAlert(netErrView);
  removeAlert(auditScoreView);
}

// Leaving by hand drops everything under way. The delegate is cleared before the engine closes, so
// that closing it does not come back as a finished recording and start the next item.
void ZQVLinkReadCycleViewController::leftBackNavBar() {
  stopTime();
  cancelWait();
  if (rVoice) {
    rVoice->clearDelegate();
    ZQVRecordingVoice::closeRecoringVoice();
  }
  closeScoreQue();
  auto queue = uploadQueue();
  // Answers not yet sent are thrown away and running requests closed; the delegate goes last, as
  // the queue itself lives on for other screens.
  queue->removeAllVoice();
  queue->closeAllQue();
  queue->setDelegate({});
  removeAllAlerts();
  popViewController();
}
