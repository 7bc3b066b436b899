// Per-row costs of the member and friend lists (friends stored, 5,000 against 50 stored 100 times;
// their sections, the same sizes): the letter sort of 10,000 rows against 100 rows sorted 100
// times, writing 2,000 members against 20 members written 100 times, looking users up in a group
// of 5,000 against the same number of look-ups in a group of 50, and scrolling the member list of
// a group of 5,000 one screen against a group of 20 (the table lays out only visible rows), and the
// longest frame of opening that list (its members are read and sorted off the main loop); the chat
// contacts list of 5,000 friends scrolling one screen against 20 friends, and the longest main-loop
// frame of the keystrokes typed into the search over those lists on a 120 Hz screen's frames (the
// filtering itself runs on a worker).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <unistd.h>

#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/screens/ZQVChatContactViewController.h"
#include "groups/screens/ZQVGroupMembersListVIewController.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/DispatchQueue.h"
#include "tools/service/FakeService.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "server/ServerHooks.h"
#include "support/Keystrokes.h"
#include "support/Ratio.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"

namespace {

namespace fs = std::filesystem;

const char* const kNames[] = {"张伟", "王芳", "李娜", "zhang", "Anna", "9号", "刘洋", "陈静", "bob", "😀笑", "杨", "黄磊"};

sys::Json rows(int count) {
  sys::Json list = sys::Json::array();
  for (int i = 0; i < count; ++i) {
    list.push_back({{"name", std::string(kNames[i % 12]) + std::to_string(i)}, {"userId", std::to_string(20000 + i)}});
  }
  return list;
}

ZQVChatGroupMembers members(const std::string& groupId, int count) {
  ZQVChatGroupMembers list;
  for (int i = 0; i < count; ++i) {
    auto m = std::make_shared<ZQVChatGroupMember>();
    m->groupId = groupId;
    m->userId = std::to_string(20000 + i);
    m->realName = kNames[i % 12];
    m->userType = i % 10 == 0 ? "T" : "G";
    list.push_back(std::move(m));
  }
  return list;
}

ZQVChatContactDB::Persons friends(int count) {
  ZQVChatContactDB::Persons list;
  for (int i = 0; i < count; ++i) {
    auto p = std::make_shared<ZQVChatPersonModel>();
    p->userId = std::to_string(30000 + i);
    p->realName = std::string(kNames[i % 12]) + std::to_string(i);
    p->mobile = std::to_string(13800000000LL + i);
    p->userType = i % 10 == 0 ? "T" : "G";
    p->isImUser = "1";
    p->isFromFriendList = "1";
    list.push_back(std::move(p));
  }
  return list;
}

// Stores a group of `count` members (each with a nickname) and returns the group.
std::shared_ptr<ZQVChatGroupModel> storedGroup(const std::string& groupId, int count) {
  auto list = members(groupId, count);
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->groupNickName = std::string(kNames[i % 12]) + std::to_string(i);
  ZQVChatGroupMemberDB::replaceGroupMembers(list, groupId);
  return ZQVChatGroupModel::initNSDictionary({{"groupId", groupId}, {"groupName", "群"}, {"userCount", std::to_string(count)}});
}

// Opens the member list of a stored group and returns the longest frame of the opening: the push
// (the screen loads and lays out), then each pass of the main loop with the window's layout after
// it, until the members are on screen. `shown` is the screen opened.
double longestOpeningFrame(test::UiEnvironment& env, const std::shared_ptr<ZQVChatGroupModel>& group,
                           std::shared_ptr<ZQVGroupMembersListVIewController>* shown = nullptr) {
  // The screen opened before goes first: its closing is not this opening's.
  env.window().setRootViewController(nullptr);
  env.runUntilIdle();
  auto screen = ZQVGroupMembersListVIewController::initWithGroup(group);
  double start = bench::threadSeconds();
  env.show(std::make_shared<ui::NavigationController>(screen));
  double longest = bench::threadSeconds() - start;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (screen->dataSource().empty() && std::chrono::steady_clock::now() < deadline) {
    start = bench::threadSeconds();
    sys::MainLoop::shared().runDue();
    env.window().layoutIfNeeded();
    longest = std::max(longest, bench::threadSeconds() - start);
    // The members are read meanwhile; a pass that found nothing to do costs next to nothing.
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  env.advance(1);  // the group's details are asked for 0.25 s after the screen loads
  if (shown) *shown = screen;
  return longest;
}

// Scrolls frame by frame, 30 points a frame, from frame `from` to frame `to` (0 is the top).
void scrollFrames(ui::TableView& table, int from, int to) {
  const int step = from <= to ? 1 : -1;
  for (int frame = from;; frame += step) {
    table.setContentOffset({0, 30.0 * frame});
    table.layoutIfNeeded();
    if (frame == to) break;
  }
}

// Scrolls one screen down in 20 frames and back.
void scrollMembers(ZQVGroupMembersListVIewController& screen) {
  auto& table = *screen.tableview();
  scrollFrames(table, 1, 20);
  table.setContentOffset({0, 0});
  table.layoutIfNeeded();
}

void memberListFrames() {
  test::UiEnvironment env;
  sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
  fake::FakeService service;
  if (!service.start()) return;
  sys::Config::set("apiHost", service.host());
  service.reply("/05/13", {{"result", "1"}, {"msg", ""}, {"data", nullptr}});
  setServerHooks({[] { return std::optional<std::string>("20001"); }, [] { return std::optional<std::string>("20001"); },
                  [] {}});
  const auto largeGroup = storedGroup("g-5000", 5000), smallGroup = storedGroup("g-20", 20);
  std::shared_ptr<ZQVGroupMembersListVIewController> large, small;
  longestOpeningFrame(env, largeGroup, &large);
  longestOpeningFrame(env, smallGroup, &small);
  std::printf("member list: %zu and %zu sections\n", large->dataSource().size(), small->dataSource().size());
  if (large->dataSource().empty() || small->dataSource().empty() ||
      large->tableview()->indexPathsForVisibleRows().empty()) {
    std::printf("member list: the members were not shown; not measured\n");
    setServerHooks({});
    return;
  }
  bench::measuredRatio(
      "member list opening, longest frame, 5,000 vs 20 members", [&] { return longestOpeningFrame(env, largeGroup); },
      [&] { return longestOpeningFrame(env, smallGroup); }, 1.5);
  bench::ratio("member list scrolling per frame, 5,000 vs 20 members", [&] { scrollMembers(*large); },
               [&] { scrollMembers(*small); }, 1.5);
  setServerHooks({});
}


// The 20 friends of the short list, then `count` - 20 more whose names sort after all of them (the
// end of the "Z" section): the top of both lists, where they scroll, holds the same rows and headers.
ZQVChatContactDB::Persons contactFriends(int count) {
  auto list = friends(20);
  for (int i = 20; i < count; ++i) {
    auto p = std::make_shared<ZQVChatPersonModel>();
    p->userId = std::to_string(40000 + i);
    p->realName = "Zzz" + std::to_string(100000 + i);
    p->mobile = std::to_string(13900000000LL + i);
    p->userType = "G";
    p->isImUser = "1";
    p->isFromFriendList = "1";
    list.push_back(std::move(p));
  }
  return list;
}

// Opens the chat contacts screen of the user the server hooks name and waits until its friends
// are in (they are read and sorted on a worker).
std::shared_ptr<ZQVChatContactViewController> openChatContacts(test::UiEnvironment& env) {
  auto screen = std::make_shared<ZQVChatContactViewController>();
  env.show(std::make_shared<ui::NavigationController>(screen));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (screen->dataSource().empty() && std::chrono::steady_clock::now() < deadline) {
    sys::MainLoop::shared().runDue();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  env.advance(1);  // the daily fetch's check, 0.25 s after the screen loads (the list is fresh)
  env.window().layoutIfNeeded();
  return screen;
}

std::size_t friendRows(ZQVChatContactViewController& screen) {
  std::size_t rows = 0;
  auto& table = *screen.tableview();
  for (int s = 1; s < table.numberOfSections(); ++s) rows += static_cast<std::size_t>(table.numberOfRowsInSection(s));
  return rows;
}

// Scrolls one screen down in 20 frames and back: the mean cost of a frame.
double scrollContactsFrame(ZQVChatContactViewController& screen) {
  auto& table = *screen.tableview();
  const double start = bench::threadSeconds();
  scrollFrames(table, 1, 20);
  scrollFrames(table, 19, 0);
  return (bench::threadSeconds() - start) / 40;
}

// A name that only the first friends of either list carry, typed and taken back one character at
// a time into the search of `screen` (bench::passesPerKeystroke): each keystroke's pass and the pass
// that shows its answer (the results laid out) once the screen's search queue has found it.
bench::Typing friendTyping(ZQVChatContactViewController& screen) {
  bench::Typing typing;
  typing.texts = {"张", "张伟", "张伟0", "张伟", "张"};
  typing.keystroke = [&screen](const std::string& text) { screen.searchBarTextDidChange(*screen.searchBar(), text); };
  typing.awaitWorker = [&screen] {
    if (const auto& queue = screen.searchQueue()) queue->sync([] {});
  };
  typing.showAnswer = [&screen] {
    sys::MainLoop::shared().runDue();
    if (const auto& results = screen.searchController()->searchResultsTableView()) results->layoutIfNeeded();
  };
  return typing;
}

// The results each text of the typing finds.
std::vector<std::size_t> foundPerText(const bench::Typing& typing, ZQVChatContactViewController& screen) {
  std::vector<std::size_t> found;
  for (const auto& text : typing.texts) {
    typing.keystroke(text);
    typing.awaitWorker();
    typing.showAnswer();
    found.push_back(screen.searchController()->resultsSource().size());
  }
  return found;
}

void chatContactFrames() {
  test::UiEnvironment env;
  sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
  fake::FakeService service;
  if (!service.start()) return;
  sys::Config::set("apiHost", service.host());
  // Each list belongs to a user of its own (the contact table is per user).
  std::string user = "20001";
  setServerHooks({[&user] { return std::optional<std::string>(user); },
                  [&user] { return std::optional<std::string>(user); }, [] {}});
  ZQVChatContactDB::insertOrUpdatePersons(contactFriends(5000));
  user = "20002";
  ZQVChatContactDB::insertOrUpdatePersons(contactFriends(20));
  user = "20001";
  auto large = openChatContacts(env);
  user = "20002";
  auto small = openChatContacts(env);
  const double room = small->tableview()->contentSize().height - small->tableview()->bounds().height();
  std::printf("chat contacts: %zu and %zu friends shown, room to scroll in the short list %.0f pt (600 needed)\n",
              friendRows(*large), friendRows(*small), room);
  if (friendRows(*large) != 5000 || friendRows(*small) != 20 || room < 600) {
    std::printf("chat contacts: the friends were not shown; not measured\n");
    setServerHooks({});
    return;
  }
  // Both lists must show the same rows where they scroll (here, a screen down).
  auto rowsAt600 = [](ZQVChatContactViewController& screen) {
    auto& table = *screen.tableview();
    table.setContentOffset({0, 600});
    table.layoutIfNeeded();
    const auto rows = table.indexPathsForVisibleRows();
    table.setContentOffset({0, 0});
    table.layoutIfNeeded();
    return rows;
  };
  if (rowsAt600(*large) != rowsAt600(*small)) {
    std::printf("chat contacts: the lists show different rows a screen down; not measured\n");
    setServerHooks({});
    return;
  }
  bench::measuredRatio(
      "chat contacts scrolling per frame, 5,000 vs 20 friends", [&] { return scrollContactsFrame(*large); },
      [&] { return scrollContactsFrame(*small); }, 1.5);
  // The search open on each list with a character typed, so its results table is in place.
  for (auto* screen : {large.get(), small.get()}) {
    screen->searchBar()->setText("张");
    screen->searchController()->setActive(true, false);
    env.runUntilIdle();
  }
  const auto largeTyping = friendTyping(*large), smallTyping = friendTyping(*small);
  const auto largeFound = foundPerText(largeTyping, *large), smallFound = foundPerText(smallTyping, *small);
  std::printf("chat contacts search, results per keystroke:");
  for (std::size_t i = 0; i < largeFound.size(); ++i) std::printf(" %zu/%zu", largeFound[i], smallFound[i]);
  std::printf("\n");
  if (largeFound == smallFound && largeFound.front() > 0) {
    const auto keystrokes = bench::slowestKeystroke(largeTyping, smallTyping, 61);
    bench::measuredRatio("chat contacts search keystroke, longest main-loop frame, 5,000 vs 20 friends",
                         [&] { return keystrokes.first; }, [&] { return keystrokes.second; }, 1.5, 1);
  } else {
    std::printf("chat contacts search: different results; not measured\n");
  }
  env.window().setRootViewController(nullptr);
  env.runUntilIdle();
  setServerHooks({});
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("vavo-bench-groups-" + std::to_string(::getpid()));
  sys::Sandbox::setUp(root / "sandbox", {});
  sys::MainLoop::shared().bindToCurrentThread();
  setServerHooks({[] { return std::optional<std::string>("20001"); }, [] { return std::optional<std::string>("20001"); },
                  [] {}});

  const sys::Json many = rows(10000);
  const sys::Json few = rows(100);
  bench::ratio(
      "letter sort per row, 10,000 rows vs 100",
      [&] { benchmark::DoNotOptimize(ZQVChatGroupMembersModel::nameSortWithMembers(many)); },
      [&] {
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(ZQVChatGroupMembersModel::nameSortWithMembers(few));
      },
      1.5);

  const auto bigList = members("g-big", 2000);
  const auto smallList = members("g-small", 20);
  bench::ratio(
      "member write per member, 2,000 vs 20", [&] { ZQVChatGroupMemberDB::replaceGroupMembers(bigList, "g-big"); },
      [&] {
        for (int i = 0; i < 100; ++i) ZQVChatGroupMemberDB::replaceGroupMembers(smallList, "g-small");
      },
      2.0);

  // Friends: stored in one transaction, and sorted into the chat contacts' sections.
  const auto manyFriends = friends(5000);
  const auto fewFriends = friends(50);
  bench::ratio(
      "friends stored per person, 5,000 vs 50", [&] { ZQVChatContactDB::insertOrUpdatePersons(manyFriends); },
      [&] {
        for (int i = 0; i < 100; ++i) ZQVChatContactDB::insertOrUpdatePersons(fewFriends);
      },
      2.0);
  bench::ratio(
      "friend sections per row, 5,000 vs 50",
      [&] { benchmark::DoNotOptimize(ZQVChatPersonModel::teacherListWithTeachers(manyFriends)); },
      [&] {
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(ZQVChatPersonModel::teacherListWithTeachers(fewFriends));
      },
      1.5);

  ZQVChatGroupMemberDB::replaceGroupMembers(members("g-5000", 5000), "g-5000");
  ZQVChatGroupMemberDB::replaceGroupMembers(members("g-50", 50), "g-50");
  bench::ratio(
      "userId look-up, 5,000 members vs 50",
      [&] {
        for (int i = 0; i < 200; ++i) {
          const std::string userId = std::to_string(20000 + i * 24);
          benchmark::DoNotOptimize(ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(userId, "g-5000"));
        }
      },
      [&] {
        for (int i = 0; i < 200; ++i) {
          const std::string userId = std::to_string(20000 + i % 50);
          benchmark::DoNotOptimize(ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(userId, "g-50"));
        }
      },
      2.0);

  setServerHooks({});
  std::error_code ec;
  fs::remove_all(root, ec);
  memberListFrames();
  chatContactFrames();
  return 0;
}
