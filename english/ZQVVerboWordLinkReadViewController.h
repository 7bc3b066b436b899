#pragma once
#include "english/VerboReadingSkin.h"
#include "readalong/ZQVWordLinkReadVewController.h"

// Reading a unit's words (type "1") or an intensify word group (type "5", appType "3") in the
// section's look. Next come the unit's sentences, then its first dialogue not yet read; every way
// back posts "HAVE_DONE_READ" and returns to the entry box (a word group) or the unit content list.
class ZQVVerboWordLinkReadViewController : public VerboReadingSkin<ZQVWordLinkReadVewController> {
 public:
  void topViewTitle() override { setBlueTitle("读单词"); }
  void showDpokenReadWaitingView() override;
  bool goNextLinkRead() override;
  void popViewController() override;
};
