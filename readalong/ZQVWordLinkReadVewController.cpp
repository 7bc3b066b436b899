/*
 * Fills in the word stage of the reading cycle: rows come from the homework's word list, uploaded
 * recordings are matched back to those words, and nextKind() decides what follows. The button
 * title, scoreNext(), scoreNextType() and goNextLinkRead() each ask nextKind() afresh, so they
 * agree only while the homework model and isRereadType stay unchanged. nextKind() reads
 * spolenHomeWorkModel directly, so the model must be set before any of them is called.
 */
#include "readalong/ZQVWordLinkReadVewController.h"

#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "readalong/ZQVSentenceLinkReadViewController.h"
#include "readalong/ZQVWordLinkReadTableViewCell.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenStuentVoiceModel.h"

ZQVWordLinkReadVewController::ZQVWordLinkReadVewController() : ZQVLinkReadCycleViewController("1") {}

void ZQVWordLinkReadVewController::loadDataSource() {
  // Cleared before the check, so missing homework leaves no old rows and a reload does not append
  // duplicates.
  dataSource.clear();
  if (!spolenHomeWorkModel || !spolenHomeWorkModel->wordList) return;
  // Null words are dropped, so an index into dataSource need not match one into wordList.
  for (const auto& word : *spolenHomeWorkModel->wordList)
    if (word) dataSource.emplace_back(word);
}

void ZQVWordLinkReadVewController::showDpokenReadWaitingView() {
  spokenReadWaitingView = ZQVSpokenReadWaitingView::createWaitingWord(
      itemCount(), std::dynamic_pointer_cast<ZQVSpokenReadWaitingViewDelegate>(shared_from_this()));
  view()->addSubview(spokenReadWaitingView);
}

std::shared_ptr<ZQVLinkReadFocusCell> ZQVWordLinkReadVewController::dequeueFocusRow(ui::TableView& tableView) {
  auto cell = std::dynamic_pointer_cast<ZQVWordLinkReadTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier("ZQVWordLinkReadTableViewCell"));
  if (!cell)
    cell = ZQVWordLinkReadTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "ZQVWordLinkReadTableViewCell");
  return cell;
}

void ZQVWordLinkReadVewController::matchUploadedAnswer(const ZQVSpokenStuentVoiceModel& voice) {
  // An empty eid would equal every unset id below and give its url to unrelated words.
  if (voice.eid.empty()) return;
  for (const auto& entry : dataSource) {
    const auto* word = std::get_if<std::shared_ptr<ZQVSpokenReadWordModel>>(&entry);
    if (!word || !*word) continue;
    auto& w = **word;
    // One matching id of the three is enough, and the loop goes on, so repeated words all receive
    // the url.
    if (w.homeworkEnglishId == voice.eid || w.contentListId == voice.eid || w.strengthenId == voice.eid)
      w.audioPath = voice.url;
  }
}

long ZQVWordLinkReadVewController::nextKind() const {
  const auto& homework = *spolenHomeWorkModel;
  // A reread goes by which lists have content, since finished work may be read again; otherwise
  // completion decides.
  if (isRereadType) {
    if (homework.sentenceList && !homework.sentenceList->empty()) return 2;
    if (homework.dialogList && !homework.dialogList->empty()) return 3;
    return 4;
  }
  if (!homework.sentenceHomeWorkDone()) return 2;
  if (homework.dialogHomeWorkDone(0) != -1) return 3;
  return 4;
}

std::string ZQVWordLinkReadVewController::auditButtonTitle() const {
  const long next = nextKind();
  if (next == 2) return "下一项 句子练习";
  if (next == 3) return "下一项 对话练习";
  return "";
}

bool ZQVWordLinkReadVewController::scoreNext() const { return nextKind() != 4; }
long ZQVWordLinkReadVewController::scoreNextType() const { return nextKind(); }

void ZQVWordLinkReadVewController::setAvgScore(const std::string& avgScore) {
  if (spolenHomeWorkModel) spolenHomeWorkModel->wordAvgScore = avgScore;
}

std::string ZQVWordLinkReadVewController::avgScore() const {
  return spolenHomeWorkModel ? spolenHomeWorkModel->wordAvgScore : "-1";
}

bool ZQVWordLinkReadVewController::goNextLinkRead() {
  const long next = nextKind();
  if (next == 2) {
    pushNextReading(std::make_shared<ZQVSentenceLinkReadViewController>());
    return true;
  }
  if (next == 3) {
    auto dialogue = std::make_shared<ZQVDialogueLinkReadViewController>();
    // A first reading passes on the value that nextKind() found to differ from -1; a reread starts
    // at 0.
    dialogue->environment = isRereadType ? 0 : spolenHomeWorkModel->dialogHomeWorkDone(0);
    pushNextReading(dialogue);
    return true;
  }
  return false;
}
