/*
 * Connects sentence reading to its neighbours: the waiting view before it, the dialogue screen
 * after it and the content list behind it.
 */
#include "english/ZQVVerboSentenceLinkReadViewController.h"

#include "english/ZQVVerboDialogueLinkReadViewController.h"
#include "english/ZQVVerboLearningContentViewController.h"
#include "readalong/ZQVSpokenReadWaitingView.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"

void ZQVVerboSentenceLinkReadViewController::showDpokenReadWaitingView() {
  spokenReadWaitingView = ZQVSpokenReadWaitingView::verboWaitingSentence(
      itemCount(), std::dynamic_pointer_cast<ZQVSpokenReadWaitingViewDelegate>(shared_from_this()));
  view()->addSubview(spokenReadWaitingView);
}

// False means that scoreNext() found nothing to go on to and no screen was pushed.
bool ZQVVerboSentenceLinkReadViewController::goNextLinkRead() {
  if (!scoreNext()) return false;
  auto dialogue = std::make_shared<ZQVVerboDialogueLinkReadViewController>();
  // Rereading starts the dialogues at 0; otherwise the model's dialogHomeWorkDone(0) gives the
  // value.
  dialogue->environment = isRereadType ? 0 : spolenHomeWorkModel->dialogHomeWorkDone(0);
  pushNextReading(dialogue);
  return true;
}

void ZQVVerboSentenceLinkReadViewController::popViewController() {
  auto navigation = navigationController();
  if (!navigation) return;
  // Two screens are popped only when popToFirst reports no content list to return to.
  if (verbo_reading::popToFirst<ZQVVerboLearningContentViewController>(*navigation)) return;
  verbo_reading::popScreens(*navigation, 2);
}
