#pragma once
#include "english/VerboReadingSkin.h"
#include "readalong/ZQVSentenceLinkReadViewController.h"

// Reading a unit's sentences in the section's look. The panel leads on only when a dialogue is
// left to read ("下一项 对话练习"), else it offers "查看所有成绩"; the way back is the unit content
// list.
class ZQVVerboSentenceLinkReadViewController : public VerboReadingSkin<ZQVSentenceLinkReadViewController> {
 public:
  void topViewTitle() override { setBlueTitle("读句子"); }
  void showDpokenReadWaitingView() override;
  bool goNextLinkRead() override;
  void popViewController() override;
};
