/*
 * Fits the word-reading screen into its section: which waiting view it shows, which reading
 * follows and where leaving leads. goNextLinkRead turns scoreNextType into the next screen, and
 * popViewController picks the screen to return to from type.
 */
#include "english/ZQVVerboWordLinkReadViewController.h"

#include "english/ZQVVerboDialogueLinkReadViewController.h"
#include "english/ZQVVerboLearningContentViewController.h"
#include "english/ZQVVerboSentenceLinkReadViewController.h"
#include "english/ZQVVerboToBoxViewController.h"
#include "readalong/ZQVSpokenReadWaitingView.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "sys/NotificationCenter.h"

void ZQVVerboWordLinkReadViewController::showDpokenReadWaitingView() {
  spokenReadWaitingView = ZQVSpokenReadWaitingView::verboWaitingWord(
      itemCount(), std::dynamic_pointer_cast<ZQVSpokenReadWaitingViewDelegate>(shared_from_this()));
  view()->addSubview(spokenReadWaitingView);
}

bool ZQVVerboWordLinkReadViewController::goNextLinkRead() {
  const long next = scoreNextType();
  if (next == 2) {
    pushNextReading(std::make_shared<ZQVVerboSentenceLinkReadViewController>());
    return true;
  }
  if (next == 3) {
    auto dialogue = std::make_shared<ZQVVerboDialogueLinkReadViewController>();
    // A reread uses 0 without asking the homework model, which is read only on a first pass.
    dialogue->environment = isRereadType ? 0 : spolenHomeWorkModel->dialogHomeWorkDone(0);
    pushNextReading(dialogue);
    return true;
  }
  return false;
}

void ZQVVerboWordLinkReadViewController::popViewController() {
  // Posted before the navigation check, so it goes out even when there is no controller to pop.
  sys::NotificationCenter::defaultCenter().post("HAVE_DONE_READ");
  auto navigation = navigationController();
  if (!navigation) return;
  if (type == "5" && verbo_reading::popToFirst<ZQVVerboToBoxViewController>(*navigation)) return;
  if (type == "1" && verbo_reading::popToFirst<ZQVVerboLearningContentViewController>(*navigation)) return;
  // Reached for other types, and when popToFirst reports false for the wanted screen.
  verbo_reading::popScreens(*navigation, 1);
}
