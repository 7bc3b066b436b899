#pragma once
#include <memory>
#include <string>

#include "readalong/ZQVLinkReadCycleViewController.h"

// The sentence reading screen (item type "2"): as the word screen, each sentence recorded for at
// most 0.6 s a word plus 3 s, and on to the dialogue screen or back to the homework.
class ZQVSentenceLinkReadViewController : public ZQVLinkReadCycleViewController {
 public:
  ZQVSentenceLinkReadViewController();

  void loadDataSource() override;
  std::string auditButtonTitle() const override;
  bool scoreNext() const override;
  long scoreNextType() const override { return scoreNext() ? 3 : 4; }
  long scoreItemType() const override { return 2; }
  void setAvgScore(const std::string& avgScore) override;
  std::string avgScore() const override;
  bool goNextLinkRead() override;

 private:
  // The dialogue to go on to, or -1.
  int nextDialogue() const;
};
