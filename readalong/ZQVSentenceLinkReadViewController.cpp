/*
 * Supplies the reading cycle with the homework's sentences and decides what follows them. The
 * button title, the score flag and the step onward all ask nextDialogue(), so they agree with each
 * other.
 */
#include "readalong/ZQVSentenceLinkReadViewController.h"

#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"

ZQVSentenceLinkReadViewController::ZQVSentenceLinkReadViewController() : ZQVLinkReadCycleViewController("2") {}

void ZQVSentenceLinkReadViewController::loadDataSource() {
  dataSource.clear();
  if (!spolenHomeWorkModel || !spolenHomeWorkModel->sentenceList) return;
  // Missing entries are dropped here, so later code can use a row's sentence without a null test.
  for (const auto& sentence : *spolenHomeWorkModel->sentenceList)
    if (sentence) dataSource.emplace_back(sentence);
}

int ZQVSentenceLinkReadViewController::nextDialogue() const {
  const auto& homework = *spolenHomeWorkModel;
  // A reread ignores what is already done and starts from dialogue 0; otherwise the homework's own
  // answer is used.
  if (isRereadType) return homework.dialogList && !homework.dialogList->empty() ? 0 : -1;
  return homework.dialogHomeWorkDone(0);
}

std::string ZQVSentenceLinkReadViewController::auditButtonTitle() const {
  return nextDialogue() != -1 ? "下一项 对话练习" : "";
}

bool ZQVSentenceLinkReadViewController::scoreNext() const { return nextDialogue() != -1; }

void ZQVSentenceLinkReadViewController::setAvgScore(const std::string& avgScore) {
  if (spolenHomeWorkModel) spolenHomeWorkModel->sentenceAvgScore = avgScore;
}

std::string ZQVSentenceLinkReadViewController::avgScore() const {
  return spolenHomeWorkModel ? spolenHomeWorkModel->sentenceAvgScore : "-1";
}

bool ZQVSentenceLinkReadViewController::goNextLinkRead() {
  const int next = nextDialogue();
  if (next == -1) return false;
  auto dialogue = std::make_shared<ZQVDialogueLinkReadViewController>();
  // The looked-up index tells the new screen which dialogue of the list to read.
  dialogue->environment = next;
  pushNextReading(dialogue);
  return true;
}
