#pragma once
#include <memory>
#include <string>

#include "readalong/ZQVLinkReadCycleViewController.h"

// The word reading screen of spoken homework (item type "1"): each word's model recording plays,
// the child is recorded for at most 3.6 s while the bar fills, the answer goes on the upload queue
// and the next word follows untouched. After the last word it waits for the scores, shows the
// panel and leads on to sentences, then dialogues, or back to the homework ("HAVE_DONE_READ" when
// nothing follows).
class ZQVWordLinkReadVewController : public ZQVLinkReadCycleViewController {
 public:
  ZQVWordLinkReadVewController();

  void loadDataSource() override;
  void showDpokenReadWaitingView() override;
  double timeLimit() const override { return 3.6; }
  std::shared_ptr<ZQVLinkReadFocusCell> dequeueFocusRow(ui::TableView& tableView) override;
  void matchUploadedAnswer(const ZQVSpokenStuentVoiceModel& voice) override;
  std::string auditButtonTitle() const override;
  bool scoreNext() const override;
  long scoreNextType() const override;
  long scoreItemType() const override { return 1; }
  void setAvgScore(const std::string& avgScore) override;
  std::string avgScore() const override;
  bool postsDoneReadOnLastNext() const override { return true; }
  bool goNextLinkRead() override;

 private:
  // What comes after the words: 2 sentences, 3 dialogues, 4 nothing.
  long nextKind() const;
};
