/*
 * Takes the child through a dialogue once for each role in `dialogUsers`. `item` is the current
 * row and `dialogItem` the current pass, and together they decide in `playRead` whether a line is
 * played or recorded. The end of a playback or of a recording leads to `nextWord`, which moves to
 * the next row, then to the next pass behind a countdown, and at last to scoring. `linReadType`
 * guards the steps: one that finds the wrong state does nothing. `dialogueContent` resets all of
 * this, for the first dialogue and for later ones on the same screen.
 */
#include "readalong/ZQVDialogueLinkReadViewController.h"

#include <cstdio>

#include "foundation/ZQVCustomExtraUI.h"
#include "readalong/ZQVDialogueLinkReadRoleView.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenReadDialogueTableViewCell.h"
#include "spoken/ZQVSpokenVoiceScoreListModel.h"
#include "sys/MainLoop.h"
#include "sys/Timer.h"
#include "ui/Label.h"

namespace dialogue_link_read_detail {
using DialogueLine = std::shared_ptr<ZQVSpokenReadSentenceModel>;
}
using namespace dialogue_link_read_detail;

ZQVDialogueLinkReadViewController::ZQVDialogueLinkReadViewController() : ZQVLinkReadCycleViewController("3") {}

void ZQVDialogueLinkReadViewController::viewDidLoad() {
  // The cycle class's own `viewDidLoad` is passed over on purpose: it would put in the countdown
  // strip, load items through `loadDataSource` and ask for the microphone, and `dialogueContent`
  // does the last two here in its own way.
  ZQVLinkReadViewController::viewDidLoad();
  createLayerView();
  tableview()->setUserInteractionEnabled(false);
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  rVoice = ZQVRecordingVoice::synchronizationRecordingVoice();
  // The engine is shared between screens, so this one has to claim it before the first line
  // starts; the cycle moves on only through the delegate's finish calls.
  rVoice->setDelegate(std::dynamic_pointer_cast<ZQVRecoringVoiceDelegate>(shared_from_this()));
  dialogueContent();
}

void ZQVDialogueLinkReadViewController::viewWillAppear(bool animated) {
  ZQVLinkReadCycleViewController::viewWillAppear(animated);
  if (tableview()) tableview()->reloadData();
}

// With the banner, the top 44 points go to the role strip: a panel 400 high leaves a table of 356
// starting at y = 44. Without it the table fills the panel.
void ZQVDialogueLinkReadViewController::createLayerView() {
  const auto panel = tableviewBgView()->frame();
  if (showsRoleBanner()) {
    headerView_ = addHeaderStrip();
    headerView_->addSubview(roleView());
    tableview()->setFrame(ui::Rect(0, 44, panel.width(), panel.height() - 44));
  } else {
    tableview()->setFrame(tableviewBgView()->bounds());
  }
  layerView_ = addFadeOverlay();
}

// Also called from `showDpokenReadWaitingView` on screens that show no banner; the view is then
// made and labelled but never added to the panel.
const std::shared_ptr<ZQVDialogueLinkReadRoleView>& ZQVDialogueLinkReadViewController::roleView() {
  if (!roleView_) {
    const double width = tableviewBgView() ? tableviewBgView()->frame().width() : 0;
    roleView_ = ZQVDialogueLinkReadRoleView::initWithFrame(ui::Rect(0, 0, width, 44));
  }
  return roleView_;
}

void ZQVDialogueLinkReadViewController::topViewTitle() { topTitleLabel()->setText("连续跟读"); }

void ZQVDialogueLinkReadViewController::dialogueContent() {
  dataSource.clear();
  dialogUsers.clear();
  // The conditional makes a temporary optional, which the const reference keeps alive to the end
  // of the method.
  const auto& dialogues = spolenHomeWorkModel ? spolenHomeWorkModel->dialogList : std::nullopt;
  // The order of the tests matters: a negative `environment` has to be turned down before the cast
  // to `size_t`, which would make it a huge index, and the dialogue pointer is looked at last.
  const bool present = dialogues && environment >= 0 && environment < static_cast<long>(dialogues->size()) &&
                       (*dialogues)[static_cast<std::size_t>(environment)];
  if (present) {
    const auto& dialogue = *(*dialogues)[static_cast<std::size_t>(environment)];
    // Null sentences are left out, so a row number is an index into `dataSource` and may differ
    // from the position in `sentenceList`.
    if (dialogue.sentenceList)
      for (const auto& sentence : *dialogue.sentenceList)
        if (sentence) dataSource.emplace_back(sentence);
    dialogUsers = dialogue.dialogUsers();
    if (showsRoleBanner()) {
      char title[32];
      // `environment` counts from 0 and the title from 1: index 2 shows "Dialog 3".
      std::snprintf(title, sizeof title, "Dialog %ld", environment + 1);
      topTitleLabel()->setText(title);
    }
  }
  // Each dialogue is asked for its scores afresh: up to two queries of its own.
  scoreQueCount = 1;
  // Row heights and the current line depend on `item` and `dialogItem`, so both go back to 0
  // before the table is reloaded.
  item = 0;
  dialogItem = 0;
  linReadType = kReady;
  // The panel and the bottom bar stay hidden until `endWaiting` shows them after the countdown.
  tableviewBgView()->setHidden(true);
  botView()->setHidden(true);
  botTitleLabel()->setHidden(true);
  tableview()->reloadData();
  if (dataSource.empty()) {
    // Nothing to read here (no such dialogue, or one without lines): nothing is recorded or asked.
    leaveSoon();
    return;
  }
  tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top, false);
  // The rest follows from the answer: `recordCan`, the download of the model recordings, the
  // countdown, then `endWaiting`.
  askRecordPermission();
}

// Gives null for a row outside the list and for an entry that holds something other than a
// sentence, so callers need one test only. The pointer belongs to `dataSource` and is good until
// that list changes.
const ZQVSpokenReadSentenceModel* ZQVDialogueLinkReadViewController::sentenceAt(long row) const {
  if (row < 0 || row >= itemCount()) return nullptr;
  const auto* sentence = std::get_if<DialogueLine>(&dataSource[static_cast<std::size_t>(row)]);
  return sentence ? sentence->get() : nullptr;
}

std::string ZQVDialogueLinkReadViewController::currentRole() const {
  return dialogItem < dialogUsers.size() ? dialogUsers[dialogItem] : "";
}

// The bound on `dialogItem` is tested here instead of comparing with `currentRole()`, whose empty
// result would match a line with an empty role. In a dialogue without roles no line is the
// child's: all are played once and scoring follows.
bool ZQVDialogueLinkReadViewController::isOwnLine(long row) const {
  const auto* sentence = sentenceAt(row);
  return sentence && dialogItem < dialogUsers.size() && sentence->role == dialogUsers[dialogItem];
}

// Null when the table gives no cell of this type for the row; callers skip the drawing then.
std::shared_ptr<ZQVSpokenReadDialogueTableViewCell> ZQVDialogueLinkReadViewController::currentRow() {
  return std::dynamic_pointer_cast<ZQVSpokenReadDialogueTableViewCell>(
      tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(item), 0)));
}

// The search ends at the first line of the role, even when that line's address is empty and a
// later one has a picture.
std::string ZQVDialogueLinkReadViewController::rolePicture(const std::string& role) const {
  for (const auto& entry : dataSource) {
    const auto* sentence = std::get_if<DialogueLine>(&entry);
    if (sentence && *sentence && (*sentence)->role == role) return (*sentence)->roleURL;
  }
  return "";
}

// Reached from `audioDownLoad` before the first pass and from `nextWord` before each later one, so
// `dialogItem` must already name the coming role.
void ZQVDialogueLinkReadViewController::showDpokenReadWaitingView() {
  const std::string role = currentRole();
  spokenReadWaitingView = ZQVSpokenReadWaitingView::createWaitingDialogue(
      rolePicture(role), role, std::dynamic_pointer_cast<ZQVSpokenReadWaitingViewDelegate>(shared_from_this()));
  view()->addSubview(spokenReadWaitingView);
  roleView()->roleLabelTextRoleName(role, cellEngilshLabelColor);
}

void ZQVDialogueLinkReadViewController::endWaiting() {
  tableviewBgView()->setHidden(false);
  botView()->setHidden(false);
  botTitleLabel()->setHidden(true);
  // `playRead` and not `playSoLo`, because the first line may be the child's own.
  playRead();
}

void ZQVDialogueLinkReadViewController::playRead() {
  if (isOwnLine(item)) {
    // `playPrompt` accepts only `kPlaying`, so the state is set before the wait. A pause during
    // the 0.3 s cancels the wait and changes the state, and no recording starts.
    linReadType = kPlaying;
    afterWait(0.3, &ZQVLinkReadCycleViewController::playPrompt);
    return;
  }
  // `playSoLo` accepts only `kReady`, while after a played line the state is still `kPlaying`.
  linReadType = kReady;
  playSoLo();
}

void ZQVDialogueLinkReadViewController::playSoLo() {
  if (linReadType != kReady) return;
  linReadType = kPlaying;
  const auto* sentence = sentenceAt(item);
  if (playModel(sentence ? sentence->sysAudio : "")) return;
  // A line without a model recording on the phone (or one that does not play) is skipped.
  stopTime();
  // `nextWord` comes back through `playRead`, so a run of lines that cannot be played is passed in
  // nested calls until one plays, the child's turn comes or the pass ends.
  nextWord();
}

// Unlike the cycle class, no recording follows a model here: the next line is due. After a pause
// the state is `kPaused` and the call only stops the timer.
void ZQVDialogueLinkReadViewController::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) {
  stopTime();
  if (linReadType == kPlaying) nextWord();
}

void ZQVDialogueLinkReadViewController::playPrompt() {
  if (linReadType != kPlaying) return;
  create_Caf_Recorde();
  recorderAudio();
}

void ZQVDialogueLinkReadViewController::stopAudio() {
  if (linReadType != kRecording) return;
  // The state changes before the recorder stops, because `audioRecorderDidFinishRecording` takes
  // `kReady` as a finished answer and drops the recording in any other state.
  linReadType = kReady;
  rVoice->stop_Recorde();
  stopTime();
}

// A line of three words gives 3 * 0.6 + 3 = 4.8 s; a missing line counts as one piece and gives
// 3.6 s.
double ZQVDialogueLinkReadViewController::timeLimit() const {
  const auto* sentence = sentenceAt(item);
  return sentenceLimit(sentence ? sentence->text : "");
}

void ZQVDialogueLinkReadViewController::setRecordProgress(double value) {
  if (auto row = currentRow()) row->recordProgress(value);
}

void ZQVDialogueLinkReadViewController::timerSelector() {
  // May pause the reading at this very tick; both state tests below then fail and nothing is
  // drawn.
  callIn();
  if (linReadType == kRecording && recordDate) {
    ZQVLinkReadCycleViewController::timerSelector();
    return;
  }
  if (linReadType == kPlaying && !isOwnLine(item)) {
    const double duration = rVoice->getDurationPlay();
    if (duration > 0) {
      // One tick of 0.05 s is added so that the ring can close before the sound ends: at 1.95 s of
      // a 2 s recording the value is already 1. The test above keeps a zero duration out of the
      // division.
      if (auto row = currentRow()) row->playProgress((rVoice->getCurrentTimePlay() + 0.05) / duration);
    }
  }
}

// With two roles and four lines, `item` runs from 0 to 3, reaches 4, `dialogItem` becomes 1 and
// `item` returns to 0. After the second pass `dialogItem` is 2 and scoring starts; `item` then
// stays at 4, which makes the pause button do nothing.
void ZQVDialogueLinkReadViewController::nextWord() {
  ++item;
  if (item < itemCount()) {
    scrollToCurrent();
    playRead();
    return;
  }
  ++dialogItem;
  if (dialogItem < dialogUsers.size()) {
    item = 0;
    tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top, false);
    // The new role owns other lines, so every row's look and height has to be worked out again.
    tableview()->reloadData();
    tableviewBgView()->setHidden(true);
    showDpokenReadWaitingView();
    return;
  }
  linReadType = kScoring;
  showAuditScoreView();
  scoreWhenQueueIdle();
}

void ZQVDialogueLinkReadViewController::botButtonClick() {
  if (item >= itemCount()) return;
  if (linReadType != kPaused) {
    stopLinkRead();
    tobButtonShowIsPlay(false);
    return;
  }
  // With the banner the state stays `kPaused` until the sheet is answered; if it closes with the
  // reading still paused, `actionSheetDidDismissWithButtonIndex` puts the title back. Without the
  // banner the current line starts over at once.
  if (showsRoleBanner()) playActionSheet();
  else playRead();
  tobButtonShowIsPlay(true);
}

void ZQVDialogueLinkReadViewController::restartCurrentItem() {
  linReadType = kReady;
  playRead();
}

// Runs before `showRscoreView`, which reads the result back through `avgScore()` from the
// dialogue's `overall`. The figures go into the homework model itself, while the single lines get
// theirs through `dataSource`.
void ZQVDialogueLinkReadViewController::applyScores(const ZQVSpokenVoiceScoreListModel& scores) {
  if (spolenHomeWorkModel) {
    spolenHomeWorkModel->dialogAvgScore = scores.avgScore;
    const auto& dialogues = spolenHomeWorkModel->dialogList;
    if (dialogues && environment >= 0 && environment < static_cast<long>(dialogues->size())) {
      if (auto& dialogue = (*dialogues)[static_cast<std::size_t>(environment)]) {
        dialogue->overall = scores.avgScore;
        dialogue->accuracy = scores.accuracy();
        dialogue->fluency = scores.fluency();
        dialogue->integrity = scores.integrity();
      }
    }
  }
  scores.scoreToArrModel(dataSource);
}

std::string ZQVDialogueLinkReadViewController::avgScore() const {
  const auto& dialogues = spolenHomeWorkModel ? spolenHomeWorkModel->dialogList : std::nullopt;
  // "-1" is the same mark that `scoreQue` takes as not scored yet.
  if (!dialogues || environment < 0 || environment >= static_cast<long>(dialogues->size())) return "-1";
  const auto& dialogue = (*dialogues)[static_cast<std::size_t>(environment)];
  return dialogue ? dialogue->overall : "-1";
}

// On a reread the next index is taken as it is: of three dialogues, index 1 leads to 2 and index 2
// to -1. Otherwise the homework model chooses, starting from the index after this one.
int ZQVDialogueLinkReadViewController::nextDialogue() const {
  if (!spolenHomeWorkModel) return -1;
  const long count = spolenHomeWorkModel->dialogList ? static_cast<long>(spolenHomeWorkModel->dialogList->size()) : 0;
  if (isRereadType) return environment + 1 < count ? static_cast<int>(environment + 1) : -1;
  return spolenHomeWorkModel->dialogHomeWorkDone(static_cast<int>(environment + 1));
}

// An empty title makes the scoring prompt come up without a button, so the child has to wait for
// the result.
std::string ZQVDialogueLinkReadViewController::auditButtonTitle() const {
  return nextDialogue() != -1 ? "下一项 对话练习" : "";
}

// True means that this screen goes on with another dialogue; false lets
// `spokenReadReadScoreViewNextClick` close it. `environment` has to change first, since
// `dialogueContent` reads it.
bool ZQVDialogueLinkReadViewController::goNextLinkRead() {
  const int next = nextDialogue();
  if (next == -1) return false;
  environment = next;
  dialogueContent();
  return true;
}

void ZQVDialogueLinkReadViewController::spokenReadReadScoreViewReReadClick() {
  // The first pass's role before the rows are drawn again: its own rows carry the time bar.
  dialogItem = 0;
  ZQVLinkReadCycleViewController::spokenReadReadScoreViewReReadClick();
}

void ZQVDialogueLinkReadViewController::startFromFirstItem() {
  // The first pass again, at once: no countdown.
  playRead();
}

int ZQVDialogueLinkReadViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(itemCount());
}

ui::TableViewCellPtr ZQVDialogueLinkReadViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                       const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVSpokenReadDialogueTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier("ZQVSpokenReadDialogueTableViewCell"));
  if (!cell) {
    cell = ZQVSpokenReadDialogueTableViewCell::initWithStyle(ui::TableViewCellStyle::Default,
                                                             "ZQVSpokenReadDialogueTableViewCell");
  }
  const auto* sentence = sentenceAt(indexPath.row);
  if (!sentence) return cell;
  const bool current = indexPath.row == item;
  const bool own = isOwnLine(indexPath.row);
  cell->cellEngilshLabelColor = cellEngilshLabelColor;
  // The height comes from the same `cellH` call as in `tableViewHeightForRowAtIndexPath`; the two
  // have to stay alike or the cell and its row differ in size. Only a current line of the child's
  // own is measured with the flag set.
  cell->setFrame(ui::Rect(0, 0, tableviewBgView()->frame().width(),
                          ZQVSpokenReadDialogueTableViewCell::cellH(*sentence, current && own)));
  cell->showCellLabel(*sentence, current, own);
  return cell;
}

std::optional<double> ZQVDialogueLinkReadViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  const auto* sentence = sentenceAt(indexPath.row);
  // Matches the bare cell returned for a row without a sentence: it takes no space.
  if (!sentence) return 0.0;
  return ZQVSpokenReadDialogueTableViewCell::cellH(*sentence, indexPath.row == item && isOwnLine(indexPath.row));
}
