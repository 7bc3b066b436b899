/*
 * Gives the inherited dialogue reading its numbered title, its countdown with the role's picture,
 * and its way back. Going back looks for the practice list first, then for the unit content list,
 * and otherwise steps back two screens.
 */
#include "english/ZQVVerboDialogueLinkReadViewController.h"

#include <cstdio>

#include "english/ZQVVerboDialoguePracticeViewController.h"
#include "english/ZQVVerboLearningContentViewController.h"
#include "readalong/ZQVDialogueLinkReadRoleView.h"
#include "readalong/ZQVSpokenReadWaitingView.h"
#include "sys/NotificationCenter.h"

void ZQVVerboDialogueLinkReadViewController::topViewTitle() {
  char title[48];
  std::snprintf(title, sizeof title, "Dialog %ld", environment + 1);
  setBlueTitle(title);
}

void ZQVVerboDialogueLinkReadViewController::showDpokenReadWaitingView() {
  const std::string role = currentRole();
  spokenReadWaitingView = ZQVSpokenReadWaitingView::verboWaitingDialogue(
      rolePicture(role), role, std::dynamic_pointer_cast<ZQVSpokenReadWaitingViewDelegate>(shared_from_this()));
  view()->addSubview(spokenReadWaitingView);
  // The role is read once above, so the countdown and this label name the same one.
  roleView()->roleLabelTextRoleName(role, cellEngilshLabelColor);
}

void ZQVVerboDialogueLinkReadViewController::popViewController() {
  auto navigation = navigationController();
  if (!navigation) return;
  if (auto list = verbo_reading::firstOnStack<ZQVVerboDialoguePracticeViewController>(*navigation)) {
    // Posted only once the list is known to be on the stack; its observer then fetches the unit
    // again.
    sys::NotificationCenter::defaultCenter().post("HAVE_READ_DIALOG");
    navigation->popToViewController(list, true);
    return;
  }
  if (verbo_reading::popToFirst<ZQVVerboLearningContentViewController>(*navigation)) return;
  verbo_reading::popScreens(*navigation, 2);
}
