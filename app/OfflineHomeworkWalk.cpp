/*
 * Drives the offline homework screens in four stretches: three homeworks handed in from the tab, a
 * finished one reopened from the history, the homework notices, and a wrong-exercise explanation
 * reached from the study feed. Screens are worked through their own tap handlers, and the wait
 * helpers poll until the expected screen or data is there. All stretches share one navigation
 * stack, which the entry function pops back to the tab bar between them because each starts from
 * there. A refused picture or a stretch that cannot reach its screen ends the walk with false.
 */
#include "app/OfflineHomeworkWalk.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <variant>
#include <vector>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/AppHooks.h"
#include "app/HomeworkRows.h"
#include "app/WalkSteps.h"
#include "app/ZQVTabBarCtrl.h"
#include "foundation/photobrowser/ZQVImageBrowserViewController.h"
#include "homework/screens/ZQVErrExercisesExplainViewController.h"
#include "homework/screens/ZQVFinishedHomeWorkViewController.h"
#include "homework/screens/ZQVHistoryHomeworkViewController.h"
#include "homework/screens/ZQVHomeWorkNotificationListViewController.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "homework/screens/ZQVLineDownStudentDetailsTableViewCell.h"
#include "homework/screens/ZQVTitlePlayVoiceView.h"
#include "kits/ImagePicker.h"
#include "messaging/ChatListViewController.h"
#include "spoken/ZQVPlayVoiceView.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVRecordingVoiceView.h"
#include "studyfeed/cards/ZQVWrongExercisesPushTableViewCell.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "studyfeed/feed/ZQVStudyDynamicViewController.h"
#include "ui/Image.h"
#include "ui/TableView.h"

namespace offline_homework_walk_detail {

using RunFor = std::function<void(double seconds)>;
using Shoot = std::function<bool(const std::string& name)>;

// A photo in the phone's album: a page of a given colour, written once into the temporary folder.
std::filesystem::path albumPhoto(const char* name, ui::Color colour) {
  const auto path = std::filesystem::temp_directory_path() / name;
  const auto bytes = ui::Image::withColor(colour, {300, 400})->pngData();
  // Opening the stream empties a file left under this name by an earlier run. The stream is a
  // temporary, so it is closed at the end of the statement and the picture is complete on disk
  // before its path is handed out.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// The first row of section 0 whose cell is a `Cell`, scrolled into view.
template <typename Cell>
std::shared_ptr<Cell> rowOf(ui::TableView& table, int rows) {
  // Each row is scrolled to the middle, without animation, before its cell is asked for, so the
  // cell returned belongs to a row on screen. The table stays scrolled to the match, or to the
  // last row tried when there is none and null comes back.
  for (int row = 0; row < rows; ++row) {
    const auto path = ui::IndexPath::forRow(row, 0);
    table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    if (auto cell = std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(path))) return cell;
  }
  return nullptr;
}

// Searches afresh on every call, so it can be polled while the table reloads; a cell kept from an
// earlier call may no longer be the one shown.
std::shared_ptr<ZQVLineDownStudentDetailsTableViewCell> childRow(ZQVLineDownHomeWorkDetailsViewController& screen) {
  auto& table = *screen.tableview();
  return rowOf<ZQVLineDownStudentDetailsTableViewCell>(table, screen.tableViewNumberOfRowsInSection(table, 0));
}

// Taps a voice bar's play button and waits until the voice is heard (downloaded, decoded, playing).
// A tap before the voice's row has its sound is not heard: the parent taps again after a moment.
bool playsAfterTap(ZQVPlayVoiceView& bar, const RunFor& runFor) {
  // A play position above zero is the proof of sound: the bar may have no voice object yet, and
  // having one does not mean it has started.
  const auto playing = [&] { return bar.rVoice() && bar.rVoice()->getCurrentTimePlay() > 0; };
  // Taps, then gives the voice 2 seconds before tapping again, until the taps have used up the
  // step limit. The condition is tested before each tap, so a voice that has started gets no
  // further tap.
  for (double waited = 0; waited < walk_steps::kStepLimit && !playing(); waited += 2) {
    walk_steps::tap(bar.playbutton());
    walk_steps::waitFor(runFor, playing, 2);
  }
  // Asked once more because the voice may have started during the very last wait, when the loop
  // ends on its limit.
  if (playing()) return true;
  std::fprintf(stderr, "vavo: walk step \"the voice playing\" did not happen within %g s\n", walk_steps::kStepLimit);
  return false;
}

// Always gives false, so a caller can report the reason and leave in one return statement.
bool failed(const char* what) {
  std::fprintf(stderr, "vavo: offline homework walk: %s\n", what);
  return false;
}

// The row of the tab's offline homework of `flag`, or -1.
int offlineRow(const ZQVLearningGardenViewController& tab, const std::string& flag) {
  // Type "99" marks the offline homeworks, and the flag tells which kind of answer they ask for.
  return walk_steps::homeworkRow(tab.dataSource(),
                                 [&](const auto& h) { return h.homeworkType == "99" && h.offHomeworkFlag == flag; });
}

// Opens the tab's offline homework of `flag` ("1" confirm, "2" photos, "3" recording) once the tab
// lists it: its row is tapped until the details come (the tab opens nothing before its child is
// known); `what` names the homework when they do not.
std::shared_ptr<ZQVLineDownHomeWorkDetailsViewController> openOffline(
    const std::shared_ptr<ZQVLearningGardenViewController>& tab, const std::shared_ptr<ui::NavigationController>& navigation,
    const std::string& flag, const char* what, const RunFor& runFor) {
  // The tap handler tells nothing about whether it opened a screen, so a change of the top screen
  // against this one is the sign. As soon as it changes the taps stop, which keeps a second
  // details screen from being pushed over the first.
  const auto before = navigation->topViewController();
  std::shared_ptr<ZQVLineDownHomeWorkDetailsViewController> screen;
  walk_steps::waitFor(runFor, what, [&] {
    auto top = navigation->topViewController();
    // Stores the cast and ends the wait in one step. If some other screen came up, the cast is
    // null, the wait runs out and the caller gets null.
    if (top != before) return bool(screen = std::dynamic_pointer_cast<ZQVLineDownHomeWorkDetailsViewController>(top));
    // The row is looked up again at every poll, since the list may still be loading or have
    // changed after an earlier hand-in; -1 means no tap this time.
    if (const int row = offlineRow(*tab, flag); row >= 0)
      tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(row, 0));
    return false;
  }, walk_steps::kStepLimit);
  return screen;
}

// Hands the homework on screen in through its bottom button and the confirmation; the screen pops.
bool handIn(const std::shared_ptr<ZQVLineDownHomeWorkDetailsViewController>& screen,
            const std::shared_ptr<ui::NavigationController>& navigation, const RunFor& runFor) {
  // Needs the details screen on top with its answer already in place. The caller's pointer keeps
  // the screen alive while the wait compares it with the top one.
  walk_steps::tap(screen->doneChildButton());
  // The confirmation is answered when it shows; the screen closes once the hand-in is through.
  return walk_steps::waitFor(runFor, "the handed-in homework's screen closing", [&] {
    walk_steps::answerAlert(navigation, "完成");
    return navigation->topViewController() != screen;
  }, walk_steps::kStepLimit);
}

// Flags "2", "3" and "1" from the tab, each handed in.
bool tabRoads(const std::shared_ptr<ZQVLearningGardenViewController>& tab,
              const std::shared_ptr<ui::NavigationController>& navigation, const RunFor& runFor, const Shoot& shoot) {
  auto screen = openOffline(tab, navigation, "2", "the tab's homework asking for photos", runFor);
  if (!screen) return failed("no homework asking for photos");
  runFor(0.5);  // the teacher's page comes down (the wait ends once it has)
  if (!shoot("offline-photos.png")) return false;
  // The album's selection has to be set before the sheet's first choice is taken below. With any
  // other kind of picker nothing is preset, and the wait for the thumbnails decides.
  if (auto album = std::dynamic_pointer_cast<kits::LocalImagePicker>(kits::ImagePicker::shared()))
    album->setMultiSelection({albumPhoto("vavo-walk-answer-1.png", ui::Color::rgb256(250, 236, 200)),
                              albumPhoto("vavo-walk-answer-2.png", ui::Color::rgb256(200, 226, 250))});
  screen->actionSheetClickedButtonAtIndex(0);
  std::shared_ptr<ZQVLineDownStudentDetailsTableViewCell> row;
  // The lambda writes the outer `row`, and the wait succeeds only with a row that has at least one
  // thumbnail, so opening thumbnail 0 afterwards is valid.
  if (!walk_steps::waitFor(runFor, "the picked photos on the child's row", [&] {
        row = childRow(*screen);
        return row && row->thumbnailViews() && !row->thumbnailViews()->thumbnailViews().empty();
      }, walk_steps::kStepLimit))
    return failed("no child's row");
  if (!shoot("offline-picked.png")) return false;
  row->thumbnailViewsImageClick(0);
  auto browser = walk_steps::screenOnTop<ZQVImageBrowserViewController>(runFor, navigation, "the picture browser");
  if (!browser) return failed("the picture browser did not open");
  if (!shoot("offline-browser.png")) return false;
  browser->leftBackNavBar();
  // The details screen must be on top again before its bottom button is tapped, as `handIn` takes
  // a change of the top screen for a finished hand-in.
  if (!walk_steps::waitFor(runFor, "back from the picture browser", [&] { return navigation->topViewController() == screen; },
                           walk_steps::kStepLimit))
    return false;
  if (!handIn(screen, navigation, runFor)) return false;

  screen = openOffline(tab, navigation, "3", "the tab's homework asking for a recording", runFor);
  if (!screen) return failed("no homework asking for a recording");
  if (!shoot("offline-voice.png")) return false;
  // The recording homework opens its panel from the navigation bar's right item; the panel is
  // picked up by the wait once the screen has made it.
  screen->rightItemAction();
  std::shared_ptr<ZQVRecordingVoiceView> panel;
  if (!walk_steps::waitFor(runFor, "the recording panel", [&] { return bool(panel = screen->recordingVoiceView()); },
                           walk_steps::kStepLimit))
    return failed("the recording panel did not open");
  // The same button starts and ends the recording, so the two taps with 3 seconds between them
  // give a voice of about that length. Saving comes after the second tap.
  walk_steps::tap(panel->button());
  runFor(3.0);
  walk_steps::tap(panel->button());
  runFor(0.5);
  if (!shoot("offline-panel.png")) return false;
  walk_steps::tap(panel->saveButton());
  runFor(1.5);
  if (!shoot("offline-recorded.png")) return false;
  // This homework is handed in by another way than the other two: going back with a recording not
  // yet sent raises a question, and its "提交作业" answer submits the homework and closes the screen.
  screen->leftBackNavBar();
  if (!walk_steps::waitFor(runFor, "the recorded homework's screen closing", [&] {
        walk_steps::answerAlert(navigation, "提交作业");
        return navigation->topViewController() != screen;
      }, walk_steps::kStepLimit))
    return false;

  screen = openOffline(tab, navigation, "1", "the tab's homework asking for a confirmation", runFor);
  if (!screen) return failed("no homework asking for a confirmation");
  if (!shoot("offline-confirm.png")) return false;
  // A confirmation needs no answer from the child, so the bottom button is used straight away.
  return handIn(screen, navigation, runFor);
}

// A finished offline homework from the history with the child's recording: its pictures and its
// recording, played. (One handed in on this walk, first in the list, keeps no recording.)
bool finishedRoad(const std::shared_ptr<ZQVLearningGardenViewController>& tab,
                  const std::shared_ptr<ui::NavigationController>& navigation, const RunFor& runFor, const Shoot& shoot) {
  tab->rightItemAction();
  auto history = walk_steps::screenOnTop<ZQVHistoryHomeworkViewController>(runFor, navigation, "the history");
  if (!history) return failed("the history did not open");
  // The finished list is a page inside the history screen, so its rows are read and tapped through
  // it while the history stays on top.
  auto finished = history->finishedCrtl();
  // The finished offline homework with the child's recording, once the list has it.
  int recorded = -1;
  // The wait's own result is not used; `recorded` tells the outcome, staying at -1 when no row
  // qualified. A homework qualifies only with an attachment whose audio is present and not empty,
  // which is what the playback further down depends on.
  walk_steps::waitFor(runFor, "the finished list's offline homework with a recording", [&] {
    recorded = walk_steps::homeworkRow(finished->dataSource(), [](const auto& h) {
      return h.homeworkType == "99" && h.studentAttach && h.studentAttach->audio && !h.studentAttach->audio->empty();
    });
    return recorded >= 0;
  }, walk_steps::kStepLimit);
  if (recorded < 0) return failed("no finished offline homework");
  finished->tableViewDidSelectRowAtIndexPath(*finished->tableview(), ui::IndexPath::forRow(recorded, 0));
  // The homework reloads, its pictures come down.
  auto screen = walk_steps::screenOnTop<ZQVLineDownHomeWorkDetailsViewController>(runFor, navigation,
                                                                                 "the finished offline homework", history);
  if (!screen) return failed("no finished offline homework");
  std::shared_ptr<ZQVLineDownStudentDetailsTableViewCell> row;
  // The voice bar belongs to the child's row and may come later than the screen, so both the row
  // and its bar are awaited before the bar is used.
  if (!walk_steps::waitFor(runFor, "the finished homework's recording", [&] {
        row = childRow(*screen);
        return row && row->playVoiceView();
      }, walk_steps::kStepLimit))
    return failed("the finished homework has no recording");
  if (!playsAfterTap(*row->playVoiceView(), runFor)) return failed("the child's recording did not play");
  runFor(1.0);
  if (!shoot("offline-finished.png")) return false;
  // The voice is closed before the walk moves on to other screens. The call is static, so it needs
  // no bar to be at hand.
  ZQVPlayVoiceView::closeRecoringVoice();
  return true;
}

// The homework notices from the conversation list's entry, or opened directly when it shows none.
bool noticesRoad(const std::shared_ptr<ZQVTabBarCtrl>& tabBar, const std::shared_ptr<ui::NavigationController>& navigation,
                 const RunFor& runFor, const Shoot& shoot) {
  tabBar->selectHomeSchoolViewCtrl();
  runFor(0.5);
  // Set when a homework entry was tapped, which does not yet mean that the notices opened.
  bool opened = false;
  if (auto list = homeSchoolChatList(); list && list->tableview()) {
    const auto& rows = list->dataSource();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Rows are told apart by their kind, not by position, and only the first homework entry is
      // tapped.
      if (ChatListViewController::dataSourceTypeWithDataSource(rows[i]) != ZQVChatListModel::kHomework) continue;
      list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(static_cast<int>(i), 0));
      opened = true;
      break;
    }
  }
  // Without a tapped entry the wait for the screen is skipped altogether. Both cases, no entry and
  // an entry that did not lead to the notices, end in pushing the screen directly, so the picture
  // can be taken either way.
  if (!opened || !walk_steps::screenOnTop<ZQVHomeWorkNotificationListViewController>(runFor, navigation, "the homework notices")) {
    auto notices = std::make_shared<ZQVHomeWorkNotificationListViewController>();
    notices->setBackTitle("vavo");
    navigation->pushViewController(notices, false);
    runFor(0.5);  // its list comes down (the wait ends once it has)
  }
  return shoot("notices.png");
}

// The study feed's wrong-exercise card opens the explanation; the teacher's voice plays.
bool explanationRoad(const std::shared_ptr<ZQVTabBarCtrl>& tabBar, const std::shared_ptr<ui::NavigationController>& navigation,
                     const RunFor& runFor, const Shoot& shoot) {
  // Counts on the home-school tab having been selected by the notices stretch, which runs before
  // this one.
  auto list = homeSchoolChatList();
  if (!list || !list->tableview()) return failed("no conversation list");
  const auto& rows = list->dataSource();
  // If the list has no study feed entry, nothing is tapped and the wait for the feed below reports
  // it.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (ChatListViewController::dataSourceTypeWithDataSource(rows[i]) != ZQVChatListModel::kStudyFeed) continue;
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(static_cast<int>(i), 0));
    break;
  }
  auto feed = walk_steps::screenOnTop<ZQVStudyDynamicViewController>(runFor, navigation, "the study feed");
  if (!feed) return failed("the study feed did not open");
  int wrong = -1;
  // Takes the first card of type "7". The assignment inside the return also makes the condition
  // true, as an index is never below zero; while no card is there `wrong` stays -1 and the polling
  // goes on.
  walk_steps::waitFor(runFor, "the study feed's wrong-exercise card", [&] {
    const auto& items = feed->dataSource();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i]->learningDynaType == "7") return (wrong = static_cast<int>(i)) >= 0;
    return false;
  }, walk_steps::kStepLimit);
  // A missing card is not reported here: without the tap the explanation does not open, and that
  // check ends the stretch.
  if (wrong >= 0) {
    const auto path = ui::IndexPath::forRow(wrong, 0);
    // Scrolled into view first, for the same reason as in `rowOf`; a cell of another type is left
    // alone.
    feed->tableview()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    runFor(0.3);
    if (auto card = std::dynamic_pointer_cast<ZQVWrongExercisesPushTableViewCell>(feed->tableview()->cellForRowAtIndexPath(path)))
      card->buttonViewClick();
  }
  auto explanation = walk_steps::screenOnTop<ZQVErrExercisesExplainViewController>(runFor, navigation, "the explanation");
  if (!explanation) return failed("the explanation did not open");
  if (!walk_steps::waitFor(runFor, "the explanation's voice", [&] { return bool(explanation->playVoiceView()); },
                           walk_steps::kStepLimit))
    return failed("the explanation has no voice");
  if (!playsAfterTap(*explanation->playVoiceView(), runFor)) return failed("the teacher's voice did not play");
  runFor(1.0);
  if (!shoot("explanation.png")) return false;
  ZQVPlayVoiceView::closeRecoringVoice();
  // Leaves the stack at the tab bar, as no pop follows this last stretch in the entry function.
  navigation->popToViewController(tabBar, false);
  return true;
}

}  // namespace offline_homework_walk_detail

bool offlineHomeworkWalk(const std::function<void(double seconds)>& runFor,
                         const std::function<bool(const std::string& name)>& shoot) {
  using namespace offline_homework_walk_detail;
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  auto user = ZQVUserInformation::loginUser();
  // Nothing to walk counts as success, here and in the two checks below; only a walk that has
  // begun can fail.
  if (!tabBar || !user || user->genearChilds.empty()) return true;
  auto navigation = tabBar->navigationController();
  if (!navigation) return true;
  tabBar->selectLearningGardenViewCtrl();
  runFor(0.5);
  auto tab = tabBar->getLearningGardenViewController();
  if (!tab || !tab->tableview()) return true;
  if (!tabRoads(tab, navigation, runFor, shoot)) return false;
  // The stretches may leave screens open above the tab bar, as the history one does with its list
  // and details, so the stack is cut back without animation and given half a second to settle.
  navigation->popToViewController(tabBar, false);
  runFor(0.5);
  if (!finishedRoad(tab, navigation, runFor, shoot)) return false;
  navigation->popToViewController(tabBar, false);
  runFor(0.5);
  if (!noticesRoad(tabBar, navigation, runFor, shoot)) return false;
  navigation->popToViewController(tabBar, false);
  runFor(0.5);
  return explanationRoad(tabBar, navigation, runFor, shoot);
}
