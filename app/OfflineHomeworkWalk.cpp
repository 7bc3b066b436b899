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
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// The first row of section 0 whose cell is a `Cell`, scrolled into view.
template <typename Cell>
std::shared_ptr<Cell> rowOf(ui::TableView& table, int rows) {
  for (int row = 0; row < rows; ++row) {
    const auto path = ui::IndexPath::forRow(row, 0);
    table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    if (auto cell = std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(path))) return cell;
  }
  return nullptr;
}

std::shared_ptr<ZQVLineDownStudentDetailsTableViewCell> childRow(ZQVLineDownHomeWorkDetailsViewController& screen) {
  auto& table = *screen.tableview();
  return rowOf<ZQVLineDownStudentDetailsTableViewCell>(table, screen.tableViewNumberOfRowsInSection(table, 0));
}

// Taps a voice bar's play button and waits until the voice is heard (downloaded, decoded, playing).
bool playsAfterTap(ZQVPlayVoiceView& bar, const RunFor& runFor) {
  walk_steps::tap(bar.playbutton());
  return walk_steps::waitFor(runFor, "the voice playing", [&] { return bar.rVoice() && bar.rVoice()->getCurrentTimePlay() > 0; }, 10);
}

bool failed(const char* what) {
  std::fprintf(stderr, "vavo: offline homework walk: %s\n", what);
  return false;
}

// Opens the tab's offline homework of `flag` ("1" confirm, "2" photos, "3" recording).
std::shared_ptr<ZQVLineDownHomeWorkDetailsViewController> openOffline(
    const std::shared_ptr<ZQVLearningGardenViewController>& tab, const std::shared_ptr<ui::NavigationController>& navigation,
    const std::string& flag, const RunFor& runFor) {
  const auto& rows = tab->dataSource();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto* homework = std::get_if<HomeWorkPtr>(&rows[i]);
    if (!homework || (*homework)->homeworkType != "99" || (*homework)->offHomeworkFlag != flag) continue;
    tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(static_cast<int>(i), 0));
    runFor(1.5);
    return walk_steps::topAs<ZQVLineDownHomeWorkDetailsViewController>(navigation);
  }
  return nullptr;
}

// Hands the homework on screen in through its bottom button and the confirmation; the screen pops.
void handIn(ZQVLineDownHomeWorkDetailsViewController& screen, const std::shared_ptr<ui::NavigationController>& navigation,
            const RunFor& runFor) {
  walk_steps::tap(screen.doneChildButton());
  runFor(0.5);
  walk_steps::answerAlert(navigation, "完成");
  runFor(3.0);
}

// Flags "2", "3" and "1" from the tab, each handed in.
bool tabRoads(const std::shared_ptr<ZQVLearningGardenViewController>& tab,
              const std::shared_ptr<ui::NavigationController>& navigation, const RunFor& runFor, const Shoot& shoot) {
  auto screen = openOffline(tab, navigation, "2", runFor);
  if (!screen) return failed("no homework asking for photos");
  runFor(1.5);  // the teacher's page comes down
  if (!shoot("offline-photos.png")) return false;
  if (auto album = std::dynamic_pointer_cast<kits::LocalImagePicker>(kits::ImagePicker::shared()))
    album->setMultiSelection({albumPhoto("vavo-walk-answer-1.png", ui::Color::rgb256(250, 236, 200)),
                              albumPhoto("vavo-walk-answer-2.png", ui::Color::rgb256(200, 226, 250))});
  screen->actionSheetClickedButtonAtIndex(0);
  runFor(2.0);
  if (!shoot("offline-picked.png")) return false;
  auto row = childRow(*screen);
  if (!row) return failed("no child's row");
  row->thumbnailViewsImageClick(0);
  runFor(1.0);
  auto browser = walk_steps::topAs<ZQVImageBrowserViewController>(navigation);
  if (!browser) return failed("the picture browser did not open");
  if (!shoot("offline-browser.png")) return false;
  browser->leftBackNavBar();
  runFor(1.0);
  handIn(*screen, navigation, runFor);

  screen = openOffline(tab, navigation, "3", runFor);
  if (!screen) return failed("no homework asking for a recording");
  if (!shoot("offline-voice.png")) return false;
  screen->rightItemAction();
  runFor(0.5);
  auto panel = screen->recordingVoiceView();
  if (!panel) return failed("the recording panel did not open");
  walk_steps::tap(panel->button());
  runFor(3.0);
  walk_steps::tap(panel->button());
  runFor(0.5);
  if (!shoot("offline-panel.png")) return false;
  walk_steps::tap(panel->saveButton());
  runFor(1.5);
  if (!shoot("offline-recorded.png")) return false;
  screen->leftBackNavBar();
  runFor(0.5);
  walk_steps::answerAlert(navigation, "提交作业");
  runFor(3.0);

  screen = openOffline(tab, navigation, "1", runFor);
  if (!screen) return failed("no homework asking for a confirmation");
  if (!shoot("offline-confirm.png")) return false;
  handIn(*screen, navigation, runFor);
  return true;
}

// A finished offline homework from the history with the child's recording: its pictures and its
// recording, played. (One handed in on this walk, first in the list, keeps no recording.)
bool finishedRoad(const std::shared_ptr<ZQVLearningGardenViewController>& tab,
                  const std::shared_ptr<ui::NavigationController>& navigation, const RunFor& runFor, const Shoot& shoot) {
  tab->rightItemAction();
  runFor(2.0);
  auto history = walk_steps::topAs<ZQVHistoryHomeworkViewController>(navigation);
  if (!history) return failed("the history did not open");
  auto finished = history->finishedCrtl();
  const auto& rows = finished->dataSource();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto* homework = std::get_if<HomeWorkPtr>(&rows[i]);
    if (!homework || (*homework)->homeworkType != "99") continue;
    const auto& answer = (*homework)->studentAttach;
    if (!answer || !answer->audio || answer->audio->empty()) continue;
    finished->tableViewDidSelectRowAtIndexPath(*finished->tableview(), ui::IndexPath::forRow(static_cast<int>(i), 0));
    break;
  }
  runFor(2.5);  // the homework reloads, its pictures come down
  auto screen = walk_steps::topAs<ZQVLineDownHomeWorkDetailsViewController>(navigation);
  if (!screen) return failed("no finished offline homework");
  auto row = childRow(*screen);
  if (!row || !row->playVoiceView()) return failed("the finished homework has no recording");
  if (!playsAfterTap(*row->playVoiceView(), runFor)) return failed("the child's recording did not play");
  runFor(1.0);
  if (!shoot("offline-finished.png")) return false;
  ZQVPlayVoiceView::closeRecoringVoice();
  return true;
}

// The homework notices from the conversation list's entry, or opened directly when it shows none.
bool noticesRoad(const std::shared_ptr<ZQVTabBarCtrl>& tabBar, const std::shared_ptr<ui::NavigationController>& navigation,
                 const RunFor& runFor, const Shoot& shoot) {
  tabBar->selectHomeSchoolViewCtrl();
  runFor(1.5);
  if (auto list = homeSchoolChatList(); list && list->tableview()) {
    const auto& rows = list->dataSource();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (ChatListViewController::dataSourceTypeWithDataSource(rows[i]) != ZQVChatListModel::kHomework) continue;
      list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(static_cast<int>(i), 0));
      break;
    }
  }
  runFor(1.5);
  if (!walk_steps::topAs<ZQVHomeWorkNotificationListViewController>(navigation)) {
    auto notices = std::make_shared<ZQVHomeWorkNotificationListViewController>();
    notices->setBackTitle("vavo");
    navigation->pushViewController(notices, false);
    runFor(1.5);
  }
  return shoot("notices.png");
}

// The study feed's wrong-exercise card opens the explanation; the teacher's voice plays.
bool explanationRoad(const std::shared_ptr<ZQVTabBarCtrl>& tabBar, const std::shared_ptr<ui::NavigationController>& navigation,
                     const RunFor& runFor, const Shoot& shoot) {
  auto list = homeSchoolChatList();
  if (!list || !list->tableview()) return failed("no conversation list");
  const auto& rows = list->dataSource();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (ChatListViewController::dataSourceTypeWithDataSource(rows[i]) != ZQVChatListModel::kStudyFeed) continue;
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(static_cast<int>(i), 0));
    break;
  }
  runFor(1.5);
  auto feed = walk_steps::topAs<ZQVStudyDynamicViewController>(navigation);
  if (!feed) return failed("the study feed did not open");
  const auto& items = feed->dataSource();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->learningDynaType != "7") continue;
    const auto path = ui::IndexPath::forRow(static_cast<int>(i), 0);
    feed->tableview()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    runFor(0.3);
    if (auto card = std::dynamic_pointer_cast<ZQVWrongExercisesPushTableViewCell>(feed->tableview()->cellForRowAtIndexPath(path)))
      card->buttonViewClick();
    break;
  }
  runFor(2.0);
  auto explanation = walk_steps::topAs<ZQVErrExercisesExplainViewController>(navigation);
  if (!explanation) return failed("the explanation did not open");
  if (!explanation->playVoiceView()) return failed("the explanation has no voice");
  if (!playsAfterTap(*explanation->playVoiceView(), runFor)) return failed("the teacher's voice did not play");
  runFor(1.0);
  if (!shoot("explanation.png")) return false;
  ZQVPlayVoiceView::closeRecoringVoice();
  navigation->popToViewController(tabBar, false);
  return true;
}

}  // namespace offline_homework_walk_detail

bool offlineHomeworkWalk(const std::function<void(double seconds)>& runFor,
                         const std::function<bool(const std::string& name)>& shoot) {
  using namespace offline_homework_walk_detail;
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  auto user = ZQVUserInformation::loginUser();
  if (!tabBar || !user || user->genearChilds.empty()) return true;
  auto navigation = tabBar->navigationController();
  if (!navigation) return true;
  tabBar->selectLearningGardenViewCtrl();
  runFor(2.0);
  auto tab = tabBar->getLearningGardenViewController();
  if (!tab || !tab->tableview()) return true;
  if (!tabRoads(tab, navigation, runFor, shoot)) return false;
  navigation->popToViewController(tabBar, false);
  runFor(1.0);
  if (!finishedRoad(tab, navigation, runFor, shoot)) return false;
  navigation->popToViewController(tabBar, false);
  runFor(0.5);
  if (!noticesRoad(tabBar, navigation, runFor, shoot)) return false;
  navigation->popToViewController(tabBar, false);
  runFor(0.5);
  return explanationRoad(tabBar, navigation, runFor, shoot);
}
