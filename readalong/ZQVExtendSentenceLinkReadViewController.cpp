/*
 * Reads the homework's extra sentences with the cycle of the parent class, but without any model
 * recording. The download step goes straight to the countdown, and the playing step goes straight
 * to the prompt, which waits and then records. Answers are sent, matched and scored by
 * `homeworkEnglishId` alone, and the average is kept in the homework model.
 */
#include "readalong/ZQVExtendSentenceLinkReadViewController.h"

#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenStuentVoiceModel.h"
#include "ui/NavigationController.h"

ZQVExtendSentenceLinkReadViewController::ZQVExtendSentenceLinkReadViewController()
    : ZQVLinkReadCycleViewController("4") {}

// Without a homework or a list the data stays empty, and the parent's `viewDidLoad` then leaves
// the screen.
void ZQVExtendSentenceLinkReadViewController::loadDataSource() {
  dataSource.clear();
  if (!spolenHomeWorkModel || !spolenHomeWorkModel->extraSentenceList) return;
  for (const auto& sentence : *spolenHomeWorkModel->extraSentenceList)
    if (sentence) dataSource.emplace_back(sentence);
}

void ZQVExtendSentenceLinkReadViewController::audioDownLoad() { showDpokenReadWaitingView(); }

void ZQVExtendSentenceLinkReadViewController::playSoLo() { playPrompt(); }

void ZQVExtendSentenceLinkReadViewController::playPrompt() {
  // Set before the state test, so the number is right even when nothing starts.
  botTitleLabelStr1(std::to_string(item + 1), std::to_string(itemCount()));
  if (linReadType != kReady) return;
  // `recorderAudio` accepts only `kPlaying`. The recorder is made ready before the 0.8 s wait, and
  // a pause in that time cancels the start.
  linReadType = kPlaying;
  create_Caf_Recorde();
  afterWait(0.8, &ZQVLinkReadCycleViewController::recorderAudio);
}

void ZQVExtendSentenceLinkReadViewController::playActionSheet() {
  // "退出朗读" stands apart as the sheet's cancel button; the indexes stay 0, 1, 2.
  auto sheet = std::make_shared<ui::ActionSheet>("朗读暂停中，你可以选择",
                                                 std::dynamic_pointer_cast<ui::ActionSheetDelegate>(shared_from_this()),
                                                 std::string("退出朗读"), std::nullopt,
                                                 std::vector<std::string>{"继续朗读", "重新朗读"});
  keepActionSheet(sheet);
  sheet->showInView(view());
}

// An entry without a sentence gives no id and is left out of the score query.
std::optional<std::string> ZQVExtendSentenceLinkReadViewController::answerId(const ZQVSpokenReadItem& entry) const {
  const auto* sentence = std::get_if<std::shared_ptr<ZQVSpokenReadSentenceModel>>(&entry);
  if (!sentence || !*sentence) return std::nullopt;
  return (*sentence)->homeworkEnglishId;
}

void ZQVExtendSentenceLinkReadViewController::matchUploadedAnswer(const ZQVSpokenStuentVoiceModel& voice) {
  // Without this test an answer with no id would match each sentence that has none either.
  if (voice.eid.empty()) return;
  // The loop does not stop at the first match: sentences with the same id all get the address.
  for (const auto& entry : dataSource) {
    const auto* sentence = std::get_if<std::shared_ptr<ZQVSpokenReadSentenceModel>>(&entry);
    if (sentence && *sentence && (*sentence)->homeworkEnglishId == voice.eid) (*sentence)->audioPath = voice.url;
  }
}

void ZQVExtendSentenceLinkReadViewController::setAvgScore(const std::string& avgScore) {
  if (spolenHomeWorkModel) spolenHomeWorkModel->extraSentenceAvgScore = avgScore;
}

std::string ZQVExtendSentenceLinkReadViewController::avgScore() const {
  return spolenHomeWorkModel ? spolenHomeWorkModel->extraSentenceAvgScore : "-1";
}
