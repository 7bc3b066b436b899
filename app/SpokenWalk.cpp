/*
 * Plays a parent's way through the spoken homework by tapping buttons and selecting rows on the
 * real screens, with `runFor` passing the time and `shoot` taking the pictures. The homework found
 * on the tab leads through the read-along screens; then one hand-built homework model is opened as
 * finished and as still to be handed in, and a changed copy of it as expired. Between these parts
 * the navigation is popped to the tab bar, which the next push builds on. A picture that fails or
 * an awaited screen that does not come ends the walk with false.
 */
#include "app/SpokenWalk.h"

#include <memory>
#include <variant>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/HomeworkRows.h"
#include "app/WalkSteps.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVTabBarCtrl.h"
#include "foundation/ZQVImageAlertView.h"
#include "homework/HomeworkHooks.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "readalong/ZQVExtendSentenceLinkReadViewController.h"
#include "readalong/ZQVLinkReadViewController.h"
#include "readalong/ZQVSentenceLinkReadViewController.h"
#include "readalong/ZQVSpokenHomeworkDialogBrowseViewController.h"
#include "readalong/ZQVWordLinkReadVewController.h"
#include "spoken/ZQVSpokenRecordPlayVoiceView.h"
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"
#include "spoken/screens/ZQVSpokenHomeworkReadWordViewController.h"
#include "spoken/screens/ZQVSpokenReadItemCell.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using walk_steps::answerAlert;
using walk_steps::tap;
using walk_steps::topAs;
using walk_steps::waitFor;

namespace spoken_walk_detail {

// Road 1 of the read-along screens, from "开始做作业": the countdown, a word being read, the scoring
// alert, the score panel, then the sentences (on by the alert's button) and the first dialogue pass.
// Leaves back to the details.
bool readAlongWalk(const std::shared_ptr<ui::NavigationController>& navigation,
                   const std::function<void(double seconds)>& runFor,
                   const std::function<bool(const std::string& name)>& shoot) {
  auto words = topAs<ZQVWordLinkReadVewController>(navigation);
  if (!words) return true;  // the demo's first homework has no words to read
  if (!waitFor(runFor, "the read-along countdown", [&] { return words->spokenReadWaitingView != nullptr; }, 10)) return false;
  runFor(0.5);
  if (!shoot("readalong-countdown.png")) return false;
  // The recording state is awaited rather than a fixed time, so the picture taken 1.5 s later
  // shows a word while it is being read.
  if (!waitFor(runFor, "the read-along recording a word", [&] { return words->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 8)) return false;
  runFor(1.5);
  if (!shoot("readalong-word.png")) return false;
  // The alert and the panel are noticed by their members on the words screen becoming non-null.
  // The panel must be there before its next button is tapped below.
  if (!waitFor(runFor, "the read-along scoring alert", [&] { return words->auditScoreView != nullptr; }, 40)) return false;
  if (!shoot("readalong-scoring.png")) return false;
  if (!waitFor(runFor, "the read-along score panel", [&] { return words->rscoreView != nullptr; }, 20)) return false;
  runFor(0.3);
  if (!shoot("readalong-panel.png")) return false;
  tap(words->rscoreView->nextButton());
  runFor(1.0);
  // A second after the tap the top screen decides what follows: when it is not the sentences
  // screen, this part is skipped without failing the walk. The dialogue part below works the same
  // way.
  if (auto sentences = topAs<ZQVSentenceLinkReadViewController>(navigation)) {
    if (!waitFor(runFor, "the sentences' scoring alert", [&] { return sentences->auditScoreView != nullptr; }, 60)) return false;
    // The alert may hold no buttons, so the list is checked before its first one is tapped.
    if (!sentences->auditScoreView->buttons.empty()) tap(sentences->auditScoreView->buttons[0]);
    runFor(1.0);
  }
  if (auto dialogue = topAs<ZQVDialogueLinkReadViewController>(navigation)) {
    if (!waitFor(runFor, "the dialogue's recording", [&] { return dialogue->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 20))
      return false;
    runFor(1.0);
    if (!shoot("readalong-dialogue.png")) return false;
  }
  // Leaves through the screen's own back action rather than by a pop, so the details screen the
  // caller still holds comes up again. When the top screen is of another type, just the time
  // passes.
  if (auto reading = topAs<ZQVLinkReadViewController>(navigation)) reading->leftBackNavBar();
  runFor(1.5);
  return true;
}

}  // namespace spoken_walk_detail

using spoken_walk_detail::readAlongWalk;

bool spokenWalk(const std::function<void(double seconds)>& runFor,
                const std::function<bool(const std::string& name)>& shoot) {
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  auto user = ZQVUserInformation::loginUser();
  // A missing tab bar, user, child or details hook means there is nothing to walk and counts as
  // success. The front() of the children further down relies on this check.
  if (!tabBar || !user || user->genearChilds.empty() || !homeworkHooks().spokenHomeworkDetails) return true;
  auto navigation = tabBar->navigationController();
  if (!navigation) return true;
  tabBar->selectLearningGardenViewCtrl();
  runFor(0.5);
  auto tab = tabBar->getLearningGardenViewController();
  if (!tab) return true;

  // Road 1: the spoken homework to do, from the tab, once listed: its row is tapped until the
  // details come (the tab opens nothing before its child is known).
  std::shared_ptr<ZQVSpokenHomeworkDetailsViewController> details;
  // The wait's result is not looked at because `details` carries it: it stays null when the time
  // runs out, and the check after the wait turns that into a failure.
  waitFor(runFor, "the tab's spoken homework", [&] {
    // Once something lies over the tab bar no row is tapped any more. The cast ends the wait if
    // that screen is the details; for another screen it gives null and the wait goes on to its
    // limit.
    if (navigation->topViewController() != tabBar)
      return bool(details = std::dynamic_pointer_cast<ZQVSpokenHomeworkDetailsViewController>(navigation->topViewController()));
    // A negative row means that no spoken homework is listed yet, so the next round looks again.
    const int spoken = walk_steps::homeworkRow(tab->dataSource(), [](const auto& h) { return h.homeworkType == "2"; });
    if (spoken >= 0) tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(spoken, 0));
    return false;
  }, walk_steps::kStepLimit);
  if (!details) return false;
  runFor(1.0);  // its exercises come (the wait ends once they have)
  if (!shoot("spoken-details.png")) return false;
  tap(details->bottomButton());
  runFor(1.0);
  if (!shoot("spoken-readalong.png")) return false;
  if (!readAlongWalk(navigation, runFor, shoot)) return false;
  // Going back from the details brings up a question, which is photographed before it is answered.
  // The pop to the tab bar then clears the stack whatever the answer did.
  details->leftBackNavBar();
  runFor(0.5);
  if (!shoot("spoken-back.png")) return false;
  answerAlert(navigation, "取消");
  runFor(0.5);
  navigation->popToViewController(tabBar, false);

  // Roads 2 and 3 on the demo's graded homework: finished, then as still to be handed in.
  auto child = user->genearChilds.front();
  // Built by hand instead of being taken from the tab's list, so these parts do not depend on what
  // the tab shows. The same object serves both openings below.
  auto graded = std::make_shared<ZQVChildUpHomeWorkModel>();
  graded->homeworkId = "306";
  graded->homeworkName = "Unit 2 口语跟读";
  graded->homeworkType = "2";
  graded->realName = "张伟";
  // The first argument picks the state the details open in: 1 for finished here, 0 for still to be
  // handed in and 2 for expired further down.
  navigation->pushViewController(homeworkHooks().spokenHomeworkDetails(1, graded, child, nullptr), false);
  // Its dialogues are all read: the dialogue row opens their browser.
  auto finished = walk_steps::screenOnTop<ZQVSpokenHomeworkDetailsViewController>(runFor, navigation, "the finished homework's details");
  // More than two rows are needed because row 2 of section 1, the third one, is selected below;
  // with two rows the highest index would be 1.
  if (!finished || !waitFor(runFor, "the finished homework's dialogue row",
                            [&] { return finished->tableview()->numberOfRowsInSection(1) > 2; }, walk_steps::kStepLimit))
    return false;
  runFor(1.0);
  if (!shoot("spoken-finished.png")) return false;
  finished->tableViewDidSelectRowAtIndexPath(*finished->tableview(), ui::IndexPath::forRow(2, 1));
  if (!walk_steps::screenOnTop<ZQVSpokenHomeworkDialogBrowseViewController>(runFor, navigation, "the read dialogues' browser"))
    return false;
  runFor(1.0);
  if (!shoot("readalong-browse.png")) return false;
  navigation->popToViewController(tabBar, false);

  navigation->pushViewController(homeworkHooks().spokenHomeworkDetails(0, graded, child, nullptr), false);
  details = walk_steps::screenOnTop<ZQVSpokenHomeworkDetailsViewController>(runFor, navigation, "the graded homework to hand in");
  // One row is enough here, as row 0 of section 1 is the one selected next.
  if (!details || !waitFor(runFor, "the graded homework's words row",
                           [&] { return details->tableview()->numberOfRowsInSection(1) > 0; }, walk_steps::kStepLimit))
    return false;
  details->tableViewDidSelectRowAtIndexPath(*details->tableview(), ui::IndexPath::forRow(0, 1));
  auto list = walk_steps::screenOnTop<ZQVSpokenHomeworkReadWordViewController>(runFor, navigation, "the words to read");
  if (!list || !waitFor(runFor, "the words listed", [&] { return list->tableview()->numberOfRowsInSection(0) > 0; },
                        walk_steps::kStepLimit))
    return false;
  runFor(2.0);  // the model readings come down (the wait ends once they have)
  if (!shoot("spoken-reading-list.png")) return false;
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(0, 0));
  runFor(1.0);
  // The cell is fetched after the selection has had a second to take effect. If there is no cell,
  // or one of another type, no recording starts and the walk still goes on to its pictures.
  if (auto row = std::dynamic_pointer_cast<ZQVSpokenReadItemCell>(
          list->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)))) {
    if (row->voiceView()) row->voiceView()->startRecordClick();
  }
  runFor(1.5);
  if (!shoot("spoken-recording.png")) return false;
  runFor(9.0);  // the limit ends the recording; upload, then the grades 3 s later
  if (!shoot("spoken-recorded.png")) return false;
  list->leftBackNavBar();
  // The details are looked up again on top of the stack, which also proves that the words list has
  // really closed before the hand-in button is tapped.
  details = walk_steps::screenOnTop<ZQVSpokenHomeworkDetailsViewController>(runFor, navigation, "back to the graded homework");
  if (!details) return false;
  runFor(1.0);
  if (!shoot("spoken-submit.png")) return false;
  tap(details->bottomButton());
  runFor(0.5);
  if (!shoot("spoken-submit-alert.png")) return false;
  // The confirmation is answered with "取消" once its picture is taken, and the walk leaves by the
  // pop.
  answerAlert(navigation, "取消");
  runFor(0.5);
  navigation->popToViewController(tabBar, false);

  // A copy, so the new id and name leave the graded model as it was, while the type "2" and the
  // real name carry over.
  auto expired = std::make_shared<ZQVChildUpHomeWorkModel>(*graded);
  expired->homeworkId = "402";
  expired->homeworkName = "Unit 1 口语跟读";
  navigation->pushViewController(homeworkHooks().spokenHomeworkDetails(2, expired, child, nullptr), false);
  // No particular screen is awaited here: the picture is taken after a fixed 2 s, whatever is on
  // top.
  runFor(2.0);
  if (!shoot("spoken-expired.png")) return false;
  navigation->popToViewController(tabBar, false);
  runFor(0.5);
  return true;
}
