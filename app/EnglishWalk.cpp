/*
 * Steps through the learning tab and the English section as a parent would, calling the screens'
 * own handlers and taking pictures on the way. The entry function opens the section's box screen,
 * visits its pages, and hands the first unit to a helper that reads it through panel by panel.
 * That helper has to come back with the box on top, because the entry function goes on with the
 * box's own buttons. Waits poll a condition through `runFor` up to a limit. A refused picture ends
 * the walk with false, while a reading that does not end on the unit's content is left and the
 * walk goes on.
 */
#include "app/EnglishWalk.h"

#include <memory>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVTabBarCtrl.h"
#include "english/ZQVAutoLearningViewController.h"
#include "english/ZQVLexigoUnitCardView.h"
#include "english/ZQVSelectTeachingMaterialViewController.h"
#include "english/ZQVVeroScoreRuleViewController.h"
#include "english/ZQVVerboIndexViewController.h"
#include "english/ZQVVerboIntegralRuleViewController.h"
#include "english/ZQVVerboDialogBrowseViewController.h"
#include "english/ZQVVerboDialogueLinkReadViewController.h"
#include "english/ZQVVerboDialoguePracticeViewController.h"
#include "english/ZQVVerboIntensifyPracticeViewController.h"
#include "english/ZQVVerboLearningContentViewController.h"
#include "english/ZQVVerboReadScoreView.h"
#include "english/ZQVVerboSentenceLinkReadViewController.h"
#include "english/ZQVVerboWordLinkReadViewController.h"
#include "english/ZQVVerboToBoxViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "app/WalkSteps.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using walk_steps::tap;
using walk_steps::topAs;
using walk_steps::waitFor;

namespace english_walk_detail {

// A reading that does not get where the walk expects is left, and the walk goes on from the box.
bool leaveToBox(const std::shared_ptr<ui::NavigationController>& navigation,
                const std::function<void(double seconds)>& runFor) {
  if (auto reading = topAs<ZQVLinkReadCycleViewController>(navigation)) reading->leftBackNavBar();
  runFor(1.0);
  // The box is looked up in the stack by type, since the number of screens above it depends on how
  // far the reading got.
  for (const auto& screen : navigation->viewControllers())
    if (std::dynamic_pointer_cast<ZQVVerboToBoxViewController>(screen)) {
      navigation->popToViewController(screen, false);
      break;
    }
  runFor(1.0);
  // True even though the reading went astray, so the caller takes the remaining pictures.
  return true;
}

// Road 5: the first unit's words, sentences and dialogue read through on their panels, back to the
// unit's content, then its dialogue list and a read dialogue's results. Leaves back to the box.
bool unitWalk(const std::shared_ptr<ui::NavigationController>& navigation, ZQVVerboIndexViewController& units,
              const std::function<void(double seconds)>& runFor,
              const std::function<bool(const std::string& name)>& shoot) {
  units.unitCardClickAtIndex(0);
  auto content = walk_steps::screenOnTop<ZQVVerboLearningContentViewController>(runFor, navigation, "the first unit's content");
  // The exercises arrive after the screen does; row 0 may only be tapped once there is one.
  if (!content || !waitFor(runFor, "the first unit's exercises", [&] { return !content->dataSource().empty(); }, walk_steps::kStepLimit))
    return false;
  runFor(0.5);
  if (!shoot("english-content.png")) return false;
  content->tableViewDidSelectRowAtIndexPath(*content->tableview(), ui::IndexPath::forRow(0, 0));
  runFor(0.5);
  // Each of the three readings is handled only if its screen is on top, and the score panel's next
  // button is what leads from one to the following. A reading that does not come up is passed over
  // here, and the check after the last one decides whether the unit was finished.
  if (auto words = topAs<ZQVVerboWordLinkReadViewController>(navigation)) {
    if (!waitFor(runFor, "the words' countdown", [&] { return words->spokenReadWaitingView != nullptr; }, 10)) return false;
    runFor(0.5);
    if (!shoot("english-read-countdown.png")) return false;
    // The score panel appears only after the countdown and the recording, so the waits follow that
    // order, each with a limit of its own: 10, 8 and 60 seconds here, longer for the sentences and
    // the dialogue.
    if (!waitFor(runFor, "the words' recording", [&] { return words->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 8)) return false;
    runFor(1.0);
    if (!shoot("english-read-words.png")) return false;
    if (!waitFor(runFor, "the words' score panel", [&] { return words->ybScoreView != nullptr; }, 60)) return false;
    runFor(0.3);
    if (!shoot("english-read-panel.png")) return false;
    tap(words->ybScoreView->nextButton());
    runFor(1.0);
  }
  if (auto sentences = topAs<ZQVVerboSentenceLinkReadViewController>(navigation)) {
    if (!waitFor(runFor, "the sentences' score panel", [&] { return sentences->ybScoreView != nullptr; }, 90)) return false;
    tap(sentences->ybScoreView->nextButton());
    runFor(1.0);
  }
  if (auto dialogue = topAs<ZQVVerboDialogueLinkReadViewController>(navigation)) {
    if (!waitFor(runFor, "the dialogue's recording", [&] { return dialogue->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 20)) return false;
    runFor(1.0);
    if (!shoot("english-read-dialogue.png")) return false;
    if (!waitFor(runFor, "the dialogue's score panel", [&] { return dialogue->ybScoreView != nullptr; }, 120)) return false;
    runFor(0.3);
    if (!shoot("english-read-dialogue-panel.png")) return false;
    tap(dialogue->ybScoreView->nextButton());
  }
  runFor(2.0);
  // The very same content screen must be back on top, not just one of its type; `content` still
  // points to it and its rows are used below.
  if (topAs<ZQVVerboLearningContentViewController>(navigation) != content) return leaveToBox(navigation, runFor);
  if (!shoot("english-content-graded.png")) return false;

  const auto& rows = content->dataSource();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The dialogue row is found by its name because its position in the unit is not fixed; only
    // the first such row is opened, and a unit without one goes straight back to the box.
    if (rows[i].name != "对话") continue;
    content->tableViewDidSelectRowAtIndexPath(*content->tableview(), ui::IndexPath::forRow(static_cast<int>(i), 0));
    auto list = walk_steps::screenOnTop<ZQVVerboDialoguePracticeViewController>(runFor, navigation, "the unit's dialogues");
    // No list screen means leaving quietly with true, whereas a list that opens but stays empty
    // fails the walk.
    if (!list) return leaveToBox(navigation, runFor);
    if (!waitFor(runFor, "the unit's dialogues listed", [&] { return list->tableview()->numberOfRowsInSection(0) > 0; },
                 walk_steps::kStepLimit))
      return false;
    runFor(0.5);
    if (!shoot("english-dialogues.png")) return false;
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(0, 0));
    if (!walk_steps::screenOnTop<ZQVVerboDialogBrowseViewController>(runFor, navigation, "the read dialogue's browser")) return false;
    runFor(1.0);
    if (!shoot("english-browse.png")) return false;
    break;
  }
  // Returns from the browser, or from the content screen when there was no dialogue row, in one
  // jump without animation.
  for (const auto& screen : navigation->viewControllers())
    if (std::dynamic_pointer_cast<ZQVVerboToBoxViewController>(screen)) {
      navigation->popToViewController(screen, false);
      break;
    }
  runFor(1.0);
  return true;
}

}  // namespace english_walk_detail

bool englishWalk(const std::function<void(double seconds)>& runFor,
                 const std::function<bool(const std::string& name)>& shoot) {
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  auto user = ZQVUserInformation::loginUser();
  // With no tab bar, no login or no children there is nothing to walk, which counts as success and
  // writes no pictures.
  if (!tabBar || !user || user->genearChilds.empty()) return true;
  auto navigation = tabBar->navigationController();
  if (!navigation) return true;
  tabBar->setSelectedIndex(2);
  runFor(0.5);
  auto tab = tabBar->autoLearningViewCtrl();
  if (!tab || !tab->tableview() ||
      !waitFor(runFor, "the learning tab's products", [&] { return tab->tableview()->numberOfRowsInSection(0) > 0; },
               walk_steps::kStepLimit))
    return false;
  runFor(0.5);
  if (!shoot("english-tab.png")) return false;

  // The section for the last child (the chooser picks it when there are several).
  tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(0, 0));
  runFor(0.5);
  // The size is turned into a signed number before 1 is taken off: two children give index 1, and
  // an empty list gives -1 instead of wrapping round to a huge value. When no chooser shows, the
  // tap alone has to open the section.
  if (auto chooser = tab->changeChildView()) chooser->changeChildIndex(long(chooser->childList.size()) - 1);
  auto box = walk_steps::screenOnTop<ZQVVerboToBoxViewController>(runFor, navigation, "the English section");
  if (!box) return false;
  auto units = box->indexPage();
  // The strip itself can still be null on the first polls, so it is fetched anew each time and its
  // cards are looked at only once it exists.
  if (!waitFor(runFor, "the English section's units", [&] {
        auto strip = units->unitCardView();
        return strip && !strip->cardsArray().empty();
      }, walk_steps::kStepLimit))
    return false;
  runFor(0.5);
  if (!shoot("english-units.png")) return false;

  units->topViewRightButtonClick();
  if (!walk_steps::screenOnTop<ZQVSelectTeachingMaterialViewController>(runFor, navigation, "the textbooks")) return false;
  runFor(1.0);
  if (!shoot("english-textbooks.png")) return false;
  // Goes back without choosing a textbook, so the units listed before are still the ones the walk
  // continues with.
  if (auto choice = topAs<ZQVSelectTeachingMaterialViewController>(navigation)) choice->leftBackNavBar();
  runFor(1.0);

  if (auto strip = units->unitCardView(); strip && !strip->cardsArray().empty()) {
    // The header sits inside the card's first subview and is found by its tag; its second subview
    // is taken as the gift button. The size check covers only a header without that button. The
    // cast itself is unchecked, so a change to the header's order of subviews has to be followed
    // here.
    auto header = strip->cardsArray()[0]->subviews().front()->viewWithTag(ZQVLexigoUnitCardView::kHeaderTag);
    if (header && header->subviews().size() > 1) {
      units->giftBagClickButton(*std::static_pointer_cast<ui::Button>(header->subviews()[1]));
      runFor(1.5);
      if (!shoot("english-treasure.png")) return false;
      // The treasure box is looked for among the window's subviews, not the page's, and would
      // otherwise cover the later pictures. The loop walks over a copy of the list, because
      // removing a view changes the list it came from.
      if (auto window = box->view()->window())
        for (auto& view : std::vector<std::shared_ptr<ui::View>>(window->subviews()))
          if (std::string(view->className()) == "ZQVVerboTreasureBoxAlertView") view->removeFromSuperview();
    }
  }

  if (!english_walk_detail::unitWalk(navigation, *units, runFor, shoot)) return false;

  // The box's buttons switch its pages: index 1 shows the intensify practice, index 2 the ranking.
  tap(box->toboxBottons()[1]->button());
  runFor(1.5);
  if (!shoot("english-intensify.png")) return false;
  tap(box->toboxBottons()[2]->button());
  runFor(1.5);
  if (!shoot("english-ranking.png")) return false;
  auto ranking = box->rankingPage();
  // A ranking without a rules button skips the rules and their picture without failing.
  if (ranking->rulesButton()) {
    ranking->topViewRightButtonClick();
    if (!walk_steps::screenOnTop<ZQVVeroScoreRuleViewController>(runFor, navigation, "the score rules")) return false;
    runFor(0.5);
    if (!shoot("english-rules.png")) return false;
    if (auto rules = topAs<ZQVVeroScoreRuleViewController>(navigation)) rules->leftBackNavBar();
    runFor(1.0);
  }
  // Going back from the ranking brings up the leave question. It is dismissed through its button 0
  // after the picture, and the explicit pop below does the leaving whatever that button does.
  ranking->leftBackNavBar();
  runFor(0.5);
  if (!shoot("english-leave.png")) return false;
  for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
  navigation->popToRootViewControllerAnimated(false);
  runFor(1.0);

  // A web product's page and its scanner for the first child.
  auto first = user->genearChilds.front();
  // The page opened next is not checked by type: the screen on top is remembered, and a different
  // one on top means the page has come.
  const auto tabs = navigation->topViewController();
  tab->pushItemViewControllerStudent(first, 2);
  if (!waitFor(runFor, "the web product's page", [&] { return navigation->topViewController() != tabs; }, walk_steps::kStepLimit))
    return false;
  runFor(1.5);
  if (!shoot("english-product.png")) return false;
  navigation->popToRootViewControllerAnimated(false);
  runFor(0.5);
  return true;
}
