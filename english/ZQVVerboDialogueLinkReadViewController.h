#pragma once
#include "english/VerboReadingSkin.h"
#include "readalong/ZQVDialogueLinkReadViewController.h"

// Reading one of a unit's dialogues ("Dialog n") in the section's look, once per role, with the
// role's picture in the countdown. The way back is the dialogue practice list (told by
// "HAVE_READ_DIALOG" so that it reloads), else the unit content list.
class ZQVVerboDialogueLinkReadViewController : public VerboReadingSkin<ZQVDialogueLinkReadViewController> {
 public:
  void topViewTitle() override;
  void showDpokenReadWaitingView() override;
  void popViewController() override;
};
