#pragma once
#include <memory>
#include <string>

#include "readalong/ZQVLinkReadCycleViewController.h"

// The extended-reading screen (item type "4"): the sentence screen without model recordings. Each
// sentence is recorded 0.8 s after it becomes current, within the sentence limit; nothing is
// downloaded, the scoring alert never has a button and the panel leads only back to the homework.
class ZQVExtendSentenceLinkReadViewController : public ZQVLinkReadCycleViewController {
 public:
  ZQVExtendSentenceLinkReadViewController();

  void loadDataSource() override;
  void audioDownLoad() override;
  // Shows the item's number, then records 0.8 s later without playing anything.
  void playSoLo() override;
  void playPrompt() override;
  void playActionSheet() override;
  std::optional<std::string> answerId(const ZQVSpokenReadItem& entry) const override;
  void matchUploadedAnswer(const ZQVSpokenStuentVoiceModel& voice) override;
  long scoreItemType() const override { return 2; }
  long scoreNextType() const override { return 4; }
  void setAvgScore(const std::string& avgScore) override;
  std::string avgScore() const override;
};
