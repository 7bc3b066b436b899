#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Walk.h"
#include "WalkTree.h"
#include "WayOut.h"
#include "foundation/BaseViewController.h"
#include "messaging/ChatViewController.h"
#include "sys/Timer.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// The seeds CI walks, and how far. Each seed is a case of its own, so the shards share them out.
// Measured in the sanitized build, the four shards on two cores: 12 seeds took 73 s of wall time
// (127 s of processor time); 16 keep the program's ctest at about a minute and a half.
constexpr int kCiSeeds = 16;
constexpr int kCiEvents = 120;

int fromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

walk::Options optionsFor(const std::string& name) {
  walk::Options options;
  options.stepBudget = walk::defaultStepBudget();
  if (const char* budget = std::getenv("WALK_STEP_BUDGET"); budget && *budget) options.stepBudget = std::atof(budget);
  options.screenshot = std::filesystem::current_path() / "screenshots" / (name + ".png");
  if (const char* folder = std::getenv("WALK_TRACE_DIR"); folder && *folder)
    options.trace = std::filesystem::path(folder) / (name + ".events");
  if (const char* device = std::getenv("WALK_DEVICE"); device && *device) options.device = device;
  if (const char* skip = std::getenv("WALK_SKIP"); skip && *skip) {
    std::stringstream names(skip);
    for (std::string name; std::getline(names, name, ',');) options.skip.insert(name);
  }
  return options;
}

// Shrinks a failed walk and reports it with what replays it.
void report(const walk::Outcome& out, const walk::Options& options) {
  const auto& failure = *out.failure;
  // Within a few minutes, also in CI's sanitized build, where a replay takes ten times as long.
  const walk::Script shrunk = walk::shrink(out.script, failure, fromEnvironment("WALK_SHRINK_TRIALS", 60),
                                           fromEnvironment("WALK_SHRINK_SECONDS", 240), options);
  const walk::Outcome again = walk::replay(shrunk, options);
  const walk::Failure& shown = again.failure ? *again.failure : failure;
  ADD_FAILURE() << "walk seed " << out.script.seed << ": invariant " << failure.invariant << " broke after event "
                << failure.event << " of " << out.events << ": " << failure.what << "\n"
                << "shrunk to " << shrunk.events.size() << " events" << (again.failure ? "" : " (the shrunk list passes: replay the whole one)")
                << ", failing with: " << shown.what << "\n"
                << "screenshot: " << options.screenshot.string() << "\n"
                << "replay (WALK_REPLAY=<file> walk_tests --gtest_filter=Walk.Replay):\n"
                << walk::format(again.failure ? shrunk : out.script);
}

// A walk of one event as the demo parent.
walk::Script demoWalkOf(const walk::Event& event) {
  walk::Script script;
  script.start = "demo";
  script.events = {event};
  return script;
}

// A walk of `count` waits as the demo parent, for what a fixture does on its timers.
walk::Script demoWaiting(int count, double gap) {
  walk::Script script;
  script.start = "demo";
  for (int i = 0; i < count; ++i) script.events.push_back({gap, "wait", {}, {}, 0, "", "", std::nullopt});
  return script;
}

// A walk that should fail with `invariant` when `fails`, and pass otherwise.
void expectOutcome(const walk::Outcome& out, bool fails, int invariant) {
  EXPECT_EQ(out.failure.has_value(), fails) << (out.failure ? out.failure->what : "the walk passed");
  if (fails && out.failure) EXPECT_EQ(out.failure->invariant, invariant) << out.failure->what;
}

class WalkSeeds : public ::testing::TestWithParam<int> {};

// A fixed set of seeds, each walking the app from its start for a while.
TEST_P(WalkSeeds, StaysSound) {
  const auto seed = std::uint64_t(GetParam());
  auto options = optionsFor("seed-" + std::to_string(seed));
  const auto out = walk::generate(seed, kCiEvents, options);
  if (out.failure) report(out, options);
  RecordProperty("events_per_second", std::to_string(int(out.events / std::max(out.seconds, 1e-3))));
}

INSTANTIATE_TEST_SUITE_P(Ci, WalkSeeds, ::testing::Range(1, kCiSeeds + 1));

// scripts/walk's entry: WALK_SEED and WALK_EVENTS pick the walk; skipped without them.
TEST(Walk, Seed) {
  const int seed = fromEnvironment("WALK_SEED", -1);
  if (seed < 0) GTEST_SKIP() << "WALK_SEED names the seed (scripts/walk runs many)";
  const auto options = optionsFor("seed-" + std::to_string(seed));
  const auto out = walk::generate(std::uint64_t(seed), fromEnvironment("WALK_EVENTS", 500), options);
  const auto joined = [](const std::set<std::string>& names) {
    std::string s;
    for (const auto& name : names) s += " " + name;
    return s;
  };
  // scripts/walk reads the screens and the tabs of every seed's line, to sum them over its seeds.
  std::printf("walk seed %d: %zu events in %.1f s (%.1f a second)%s; %d clicks reached their aim, %d met a cover, "
              "%d reopenings compared; %zu screens on top:%s; tabs on top:%s; tabs offered:%s\n",
              seed, out.events, out.seconds, out.events / std::max(out.seconds, 1e-3), out.failure ? ", FAILED" : ", clean",
              out.clicksReached, out.clicksChecked - out.clicksReached, out.reopensCompared, out.screens.size(),
              joined(out.screens).c_str(), joined(out.tabs).c_str(), joined(out.tabsOffered).c_str());
  if (out.failure) report(out, options);
}

// Plays a written walk (what a failure prints). One whose clicks, written as aimed at something (a
// target's name after "#" or its point after "aim"), all land where nothing they could aim at shows
// (a list written for another layout) checks nothing, and says so; a click written without either
// (a finger put down anywhere) and a walk with the clicks' check left out ask nothing of it.
void playWritten(const std::string& text, const walk::Options& options) {
  const auto script = walk::parseScript(text);
  const auto out = walk::replay(script, options);
  // What an entry of the known walks below asks of its replay.
  std::printf("walk replay: %zu events, %d clicks reached their aim, %d met a cover, %d menus shown%s\n", out.events,
              out.clicksReached, out.clicksChecked - out.clicksReached, out.menusShown, out.failure ? ", FAILED" : ", clean");
  if (out.failure) return report(out, options);
  const auto aimed = std::count_if(script.events.begin(), script.events.end(), [](const walk::Event& e) {
    return (e.kind == "tap" || e.kind == "press" || e.kind == "reopen") && (e.aim || !e.note.empty());
  });
  if (aimed > 0 && out.clicksFound == 0 && !options.skip.count("click"))
    ADD_FAILURE() << "the replay checked nothing: none of its " << aimed
                  << " clicks aimed at something landed on something it could aim at (a list written for another layout?)";
}

// Plays the walk written in the file WALK_REPLAY names; skipped without it.
TEST(Walk, Replay) {
  const char* file = std::getenv("WALK_REPLAY");
  if (!file || !*file) GTEST_SKIP() << "WALK_REPLAY names a file of events";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  playWritten(text.str(), optionsFor("replay"));
}

// A replay whose clicks, aimed at something, hit nothing they could aim at fails rather than
// passing clean; one whose clicks found what they aimed at passes, though the check could not
// follow them (a tab bar's item), and so does one that asks nothing of its clicks.
TEST(Walk, AReplayThatChecksNoClickFails) {
  const struct {
    const char* name;
    const char* events;
    const char* skip;
    bool fails;
  } cases[] = {
      {"a row's click landing on the navigation bar's title", "1 tap 187.5 30  # ChatListCell \"李华\"\n", "", true},
      {"the same, named by its point", "1 tap 187.5 30 aim 187.5 405\n", "", true},
      {"the same, with the clicks' check left out", "1 tap 187.5 30  # ChatListCell \"李华\"\n", "click", false},
      {"a finger put down anywhere", "1 tap 187.5 30\n", "", false},
      {"a tab bar's items", "1 tap 140.625 642.5  # TabBarItem \"作业\"\n1.5 tap 46.875 642.5  # TabBarItem \"vavo\"\n",
       "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto options = optionsFor("replay");
    options.skip.clear();
    if (*c.skip) options.skip.insert(c.skip);
    const std::string text = std::string("seed 1\nstart demo\n") + c.events;
    if (c.fails) EXPECT_NONFATAL_FAILURE(playWritten(text, options), "the replay checked nothing");
    else playWritten(text, options);
  }
}

// Walks that once broke an invariant, shrunk, each played again on a fresh app. In each replay as
// many clicks reach what they aimed at (not something drawn over it) and the edit menu shows as
// often as when it was written: a click that no longer lands on what it aimed at is no check.
struct KnownWalk {
  const char* fault;
  int reached;
  int menus;
  const char* events;
};
const KnownWalk kKnownWalks[] = {
    // The sign-in screen pushed on the root navigation kept the light status bar of the welcome
    // screen beneath it.
    {"status bar after a push on the root navigation", 1, 0, R"(
seed 12
start welcome
0.077 tap 100 627.5  # Button "登录/注册"
)"},
    // The last message held while the keyboard was still up after sending it: the menu's bar was
    // left on the window, dead, while the menu counted as hidden.
    {"edit menu after sending with the keyboard up", 3, 1, R"(
seed 1
start demo
1 tap 187.5 405  # ChatListCell "李华"
0.5 tap 163.5 644  # IMMessageTextView
0.3 type "收到谢谢老师"
0.3 type "\n"
0.5 press 264.5 349 1  # IMChatTextBubbleView "收到谢谢老师"
1 wait
)"},
    // The drawer, stepping aside for the sign-in screen it presented, left its light status bar
    // over that screen once it was off the window.
    {"status bar after the drawer steps aside", 2, 0, R"(
seed 2
start demo
0.948 signout
0.729 tap 32 42  # Button
0.812 tap 156.25 163  # Button "登录/注册"
)"},
    // The offline homework's details never asked for the bar themselves: the picture browser's
    // tap that hid its bars, landing as the browser went back, left the details without one.
    {"bar of the offline homework details after the picture browser", 6, 0, R"(
seed 38
start lilaoshi
2.065 signin demo
0.24 tap 187.5 219  # ChatListNotificationCell "作业通知"
1.649 tap 27.5 171.5  # Button
0.053 tap 63.636 249.86
0.926 wheel 187.5 158 -3  # ScrollView "李小明"
1.204 tap 6.864 347.858
0.094 tap 65.5 268.5  # Button
2.023 tap 187.5 333.5  # View of ZQVImageBrowserViewController
0.098 tap 187.5 365.5  # View of ZQVImageBrowserViewController
0.054 tap 40 42  # Button
1 tap 40 42  # Button
)"},
    // Two notches pulled 订阅's short list past its end; a click on a row while it sprang back
    // once the wheel let go only stopped it, as if a finger had set it gliding.
    {"click on a list springing back from the wheel's pull", 3, 0, R"(
seed 1
start lilaoshi
0.254 signin demo
0.076 tap 32 42
0.299 tap 156.25 275
0.157 wait
0.575 wheel 187.5 365.5 -2
0.178 tap 187.5 210.44
)"},
    // A click held a list the wheel pulled past its top; the spring-back after the lift counted as
    // a glide, and the next click only stopped it.
    {"click on a list springing back after a click held the wheel's pull", 3, 0, R"(
seed 21
start lilaoshi
0.566 signin demo
0.263 tap 32 42
0.113 tap 156.25 275
0.915 tap 187.5 334
0.616 wheel 187.5 365.5 1
0.246 tap 187.5 334
0.33 tap 187.5 219.75
)"},
    // The walk's own: it took the box of a view on a screen laid out sideways (the teacher's
    // explanation of a wrong answer) as if unturned, clicked beside the slider and the 返回 button
    // and blamed the picture beneath. The slider's far end and the button's corner must be checked.
    {"clicks on a screen laid out sideways", 4, 0, R"(
seed 120
start demo
0.71 tap 187.5 157  # ChatListNotificationCell "学习动态"
0.847 tap 187.5 635.5  # Button "播放老师的讲解"
1.5 tap 24.5 400 aim 24.5 253.617  # ZQVUISliderPlay
1 tap 350 20 aim 353 40  # Button
)"},
    // A tap stopped the list springing back from past its end, and the list's reload (same rows)
    // moved it to its end under the resting finger.
    {"list reloaded under a finger that stopped its spring-back", 0, 0, R"(
seed 7224
start demo
0.47 wheel 187.5 341 3  # TableView "全校通知"
0.211 drag 187.5 341 187.5 176.758 0.273  # TableView "全校通知"
0.24 wait
0.297 tap 116.25 393.875 aim 187.5 403.341  # ChatListNotificationCell "全校通知"
)"},
    // A click held a list the wheel pulled past its refresh trigger; the pull's end began the
    // refresh, whose loading inset moved the list to it under the resting finger.
    {"list moved to its refresh's loading inset under a finger that held the wheel's pull", 1, 0, R"(
seed 139
start demo
0.401 tap 328.125 642.5  # TabBarItem "家长学堂" of ZQVTabBarCtrl
0.212 wheel 187.5 341 3  # TableView "亲子游戏：数字接龙"
0.327 tap 187.5 409  # ZQVDiscoveryTableViewCell "如何和孩子谈论情绪"
)"},
    // On 历史作业, a flick down its list, a sideways drag catching it that pulled the pager before
    // its first page, and a tap on the list while both sprang back: the tap stopped the list, and
    // the pager around it went on moving under the resting finger.
    {"pager springing back around a list a finger stopped", 5, 0, R"(
seed 49
start demo
2.738 tap 131.625 663 aim 140.625 642.5  # TabBarItem "作业" of ZQVTabBarCtrl
0.214 tap 331.031 42  # Button "历史作业"
0.42 press 187.5 251.5 1.429  # TableViewCell "星期三, 12月16日"
1.037 press 187.5 496.5 0.961  # ZQVHistoryHomeworkListTableViewCell "已完成作业 4"
0.249 tap 40 42  # Button
0.951 tap 24.375 477.875 aim 187.5 470.5  # TableViewCell "星期二, 12月15日"
0.202 flick 187.5 387.5 187.5 642.611  # TableView "已完成作业 7"
0.167 drag 187.5 387.5 366.83 387.5 0.546  # across the flick, caught: TableView "已完成作业 7"
0.399 tap 221.088 253.006  # TableViewCell "星期三, 12月16日"
)"},
    // A favourite article scrolled to its end and turned back to its top by the wheel: the article
    // at its top exactly pushed the page around it a point past its end, where it rested.
    {"article page at its end as the article comes back to its top", 7, 0, R"(
seed 37
start lilaoshi
0.165 tap 145.125 640.75 aim 187.5 642  # Button
0.374 tap 15.5 23.875 aim 32 42  # Button
0.139 tap 156.25 325  # ZQVSettingTableViewCell "我的收藏"
0.948 key end
0.265 tap 344.5 34.625 aim 353 42  # Button
0.064 tap 195.625 221.375 aim 187.5 206.5  # ZQVNewsTableViewCell "亲子游戏：数字接龙"
0.497 tap 66.375 52.375 aim 40 42  # Button
0.301 tap 69.125 45.75 aim 40 42  # Button
1.175 drag 187.5 365.5 187.5 154.889 0.687  # TableView "如何和孩子谈论情绪"
0.157 tap 340 193.5 aim 187.5 206.5  # ZQVNewsTableViewCell "亲子游戏：数字接龙"
2.173 tap 187.5 387.5  # WebPageContentView
0.155 drag 187.5 417 187.5 238.445 0.549  # ScrollView
0.267 wheel 187.5 365.5 2  # ScrollView "亲子游戏：数字接龙"
)"},
    // A group chat's messages dragged past their top and pressed as they sprang back: the message's
    // long press took the touch from the list, which then sprang back under the resting finger.
    {"list springing back under a finger whose long press took the touch", 1, 0, R"(
seed 94
start demo
0.878 tap 311.125 319.375 aim 187.5 343  # ChatListCell "三年二班家长群"
0.09 drag 187.5 342.5 187.5 543.346 0.678  # TableView "上海市黄浦区人民广场"
0.06 press 55.875 596.75 0.906 aim 187.5 592.961  # IMChatViewCell "上海市黄浦区人民广场"
)"},
    // A chat's messages turned by the wheel at their end while the input bar (its faces, the
    // keyboard) took part of their height, which the list was then given back: it rested past its
    // new end.
    {"list grown taller resting past its new end", 18, 0, R"(
seed 188
start demo
0.15 tap 17.25 179 aim 187.5 157  # ChatListNotificationCell "学习动态"
0.53 tap 41.57 42  # Button
2.726 tap 289.125 220.875 aim 305 217.25  # Button "查看详情"
0.416 tap 321.375 257.875 aim 336 256  # Button
0.646 wait
0.739 press 40 42 0.96  # Button
2.749 wait
0.58 tap 286.625 218.125 aim 305 217.25  # Button "查看详情"
2.393 tap 45.735 579.109
0.214 tap 31.5 43.5 aim 40 42  # Button
2.587 tap 187.5 635.5  # Button "播放老师的讲解"
0.09 tap 51.375 26.125 aim 41.57 42  # Button
0.357 tap 75 626.125 aim 46.875 642.5  # TabBarItem "vavo" of ZQVTabBarCtrl
0.93 drag 2 245 222 245 0.742  # the left edge
0.928 wheel 187.5 341 3  # TableView "岚舟团队"
0.467 tap 277.125 480.5 aim 187.5 467  # ChatListCell "李华"
0.357 drag 187.5 342.5 187.5 494.978 0.632  # TableView "上海市黄浦区人民广场"
2.664 tap 82.5 643.75 aim 163.5 644  # IMMessageTextView
1.142 tap 241.548 171.998
2.257 wheel 187.5 342.5 -3  # TableView "昨天07:00"
0.263 tap 21.75 132.625 aim 25 132  # ImageView
0.871 tap 281 643  # Button "发消息"
0.412 wheel 187.5 342.5 2  # TableView "上海市黄浦区人民广场"
0.715 wait
0.799 tap 39.5 61.75 aim 40 42  # Button
0.114 tap 94.25 650.625 aim 93.5 643  # Button "打电话"
0.48 tap 221.125 665.125 aim 281 643  # Button "发消息"
0.838 flick 187.5 342.5 187.5 301.202  # TableView "上海市黄浦区人民广场"
0.375 tap 305.5 627.25 aim 305 644  # Button
0.384 press 242.375 500.125 0.938 aim 255.938 491  # Button "😎"
0.055 tap 255.938 529  # Button "😬"
0.22 wheel 187.5 242.5 -2  # TableView "上海市黄浦区人民广场"
0.8 tap 226 431.625 aim 163.5 444  # IMMessageTextView "😎😬😐😆"
0.294 wait
0.25 tap 163.5 428  # IMMessageTextView "😎😬😐😆"
0.126 tap 184.125 226.875 aim 187.5 227  # IMChatViewCell "2""
0.151 wheel 187.5 268.444 -3  # TableView "王芳家长您好😊，壮壮今天在"
)"},
    // 我的孩子详情 made its scroll view from its view's size before the navigation gave the view its
    // room under the bar: 李小兰's page, reached from the drawer's 我的孩子, held its last row,
    // 加入班级, 64 pt below the window, and scrolled 2 pt.
    {"the last row of a child's page below the window", 1, 0, R"(
seed 2
start demo
0.933 tap 40 42  # Button
0.052 tap 240.875 247.125 aim 156.25 225  # ZQVSettingTableViewCell "我的孩子"
0.789 tap 11.875 28.125 aim 40 42  # Button
1.121 tap 189.75 266.25 aim 187.5 266.5  # Button
)"},
    // The walk's own: a sideways drag the pager took lifted off a list whose content had shrunk under
    // the wheel's turn; the list sprang back as the finger let go, and the walk, having marked only
    // the pager the finger's, blamed the next click for stopping a glide of the wheel's.
    // The conversation list is dragged up first: 全校通知 lies under the tab bar on this phone since the
    // 新朋友 row joined the list.
    {"a list springing back as a drag's finger lifts off it", 3, 0, R"(
seed 4
start demo
device iphone6plus
2.0 drag 207 600 207 480 0.6
1.5 tap 262.5 630.75 aim 207 656  # ChatListNotificationCell "全校通知"
0.506 tap 345.167 85.75  # Button "3班"
0.118 wheel 207 422 -1  # TableView "26-02-28"
0.064 drag 207 422 -7.429 422 0.409  # TableView "26-02-28"
0.091 tap 5.625 236.5 aim 77.269 154.7  # ZQVNoificationReceiveTableViewCell "26-02-28"
)"},
    // 作业通知 turned to its newest row while a finger rested on a row's picture button: a finger on
    // a control inside a list did not count as the parent taking it.
    {"a list turning to its newest under a finger on a button in a row", 2, 0, R"(
seed 42
start demo
device iphone4
0.481 tap 160 219
0.168 tap 27.5 382.5
)"},
    // 群资料 with the keyboard up for 我的群名片: the table kept its rows where they were, and
    // 退出该群 at its end lay under the keyboard, where no scrolling brought it.
    {"a table screen's end under the keyboard", 3, 0, R"(
seed 8
start demo
0.667 tap 82.75 378.75 aim 187.5 405  # ChatListCell "三年二班家长群"
0.919 tap 352.5 42  # Button
0.314 tap 262.5 173.5  # TextField "王芳"
0.54 type "123456"
1 wait
)"},
    // A notice list gliding back from its loading inset (a block animation the screen made) took a
    // tap on a row as a finger stopping a fling, and the row was never tapped.
    {"a tap on a list gliding back from its loading inset", 6, 0, R"(
seed 31
start lilaoshi
0.529 signin demo
0.148 tap 364.875 265.625 aim 187.5 281  # ChatListNotificationCell "自定义群申请"
0.188 press 217.5 216.5 1.504 aim 187.5 227  # IMChatViewCell "2""
0.353 tap 25.25 52.5 aim 41.57 42  # Button
2.784 drag 187.5 341 187.5 231.448 0.374  # TableView "班级申请"
0.517 tap 46.75 548.625 aim 187.5 525  # ChatListNotificationCell "岚舟团队"
0.202 tap 40.5 56.625 aim 41.57 42  # Button
0.204 tap 242.625 647.875 aim 234.375 642.5  # TabBarItem "学习" of ZQVTabBarCtrl
0.26 tap 187.5 91  # ChatListNotificationCell "作业通知"
1.568 tap 311.5 430.875 aim 187.5 402  # ZQVNoificationReceiveTableViewCell "18:00"
0.483 wheel 187.5 387.5 2  # ScrollView "18:00"
0.852 wheel 187.5 86 -3  # ScrollView "全部"
0.285 tap 155.25 495.5 aim 187.5 415.907  # ZQVNoificationReceiveTableViewCell "18:00"
)"},
    // The search of 我的同事 begun: the list lies under the dimming and the keyboard, where no finger
    // scrolls it; the walk counted the keyboard over its foot all the same.
    {"a list under a search's dimming with the keyboard up", 4, 0, R"(
seed 78
start lilaoshi
0.176 tap 46.875 642.5  # TabBarItem "vavo" of ZQVTabBarCtrl
1.658 tap 354 42  # Button
0.903 tap 334.75 106.375 aim 298 98  # TableViewCell "班通讯录"
0.29 tap 135.25 93.625 aim 187.5 108.5  # ZQVCommunicationCell "我的同事"
2.015 tap 31.125 84.25 aim 187.5 86  # TextField "姓名/手机号"
0.831 tap 187.5 86  # TextField "姓名/手机号"
)"},
    // 读对话's rows pulled up past their end and springing back under the clear top bar of the unit's
    // page: a click where 读单词 showed through the bar met the bar, and the walk took the bar for a
    // dead strip over a row at rest.
    {"a row springing back under a clear bar", 6, 0, R"(
seed 220
start demo
device iphone6plus
0.589 tap 256.125 733.25 aim 258.75 711.5  # TabBarItem "学习" of ZQVTabBarCtrl
0.119 tap 14.662 294.543
0.237 tap 264 521.125 aim 207 489  # Button "李小兰"
0.172 tap 74.778 436.137
0.244 tap 261.25 534.125 aim 207 548.5  # Button "开始学习"
2.768 wheel 207 368 3  # TableView "Dialog 1"
0.28 tap 207 82  # ZQVVerboLearningContentTableViewCell "Dialog 1"
2.052 tap 25.375 37.875 aim 17 22  # Button
0.193 tap 382 701.5  # Button
2.317 tap 28.125 20 aim 17 22  # Button
0.163 wheel 207 368 3  # TableView "Dialog 1"
0.453 tap 3 29 aim 17 22  # Button
0.165 drag 207 368 207 225.33 0.435  # TableView "读对话"
0.672 tap 403.375 23 aim 207 50.406  # ZQVVerboLearningContentTableViewCell "读单词"
0.128 key backspace
0.573 flick 207 368 207 616.336  # TableView "读对话"
)"},
    // The walk's own: 群成员 hid its navigation bar for its search and came back to it from the card
    // of a result, its search still up; the walk held it to the bar it had when it first came.
    {"a screen back to the search it began, under no bar", 6, 0, R"(
seed 1
start demo
1 tap 187.5 405  # ChatListCell "三年二班家长群"
2.5 tap 352.5 42  # Button
2.5 tap 187.5 248  # ChatGroupDetailCell "群成员"
1 tap 187.5 86  # TextField "搜索"
2.5 type "赵"
2.5 tap 187.5 95  # ZQVGroupMembersListCell "赵敏"
2.5 tap 40 42  # Button "返回"
)"},
    // The walk's own: a child's page laid its relation's chooser (a picker's wheels) over its foot,
    // and the walk counted it as a panel the page keeps there.
    {"a chooser's wheels over a page's foot", 3, 0, R"(
seed 52
start demo
0.178 tap 11.625 38.375 aim 31.508 42  # Button
0.57 tap 156.25 225  # ZQVSettingTableViewCell "我的孩子"
0.815 tap 337.5 147.5  # Button
0.311 tap 62.625 432.125 aim 187.5 423.5  # Button
)"},
    // The walk's own: 群成员's search showing 无结果 over the whole list, which the walk took for a
    // panel over the list's foot.
    {"a search's results laid over all of a list", 4, 0, R"(
seed 144
start demo
0.206 tap 212.75 432.375 aim 187.5 405  # ChatListCell "三年二班家长群"
0.519 drag 187.5 342.5 187.5 441.841 0.314  # TableView "赵敏"
0.495 tap 333.75 50 aim 352.5 42  # Button
0.945 tap 257.5 270.625 aim 187.5 248  # ChatGroupDetailCell "群成员"
0.247 tap 315.875 81.875 aim 187.5 86  # TextField "搜索"
0.6 type "三年二班的家长"
1.992 wheel 187.5 365.5 -1  # (anonymous namespace)::SearchResultsTableView "无结果"
)"},
    // The drawer, closing as the sign-out took 设置 away, was opened again from 家长学堂 before its
    // closing took it off the window: the walk still counted it laid over 作业, gone by then.
    {"a closing drawer opened again from another tab", 5, 0, R"(
seed 13
start demo
0.085 press 95.125 628 0.993 aim 78.125 637  # Button "设置"
0.512 tap 22.625 62.5 aim 40 42  # Button
2 tap 58.75 645.375 aim 46.875 642.5  # Button "设置"
1.327 tap 289 382.75 aim 187.5 401  # Button "退出登录"
0.363 tap 255.25 366.5  # Button "确定"
0.131 tap 338.25 640.875 aim 328.125 642.5  # TabBarItem "家长学堂" of ZQVTabBarCtrl
0.865 tap 11.875 47.625 aim 32 42  # Button
2.415 signout
0.479 tap 1.375 238.875 aim 156.25 225  # ZQVSettingTableViewCell "我的孩子"
0.2 flick 156.25 313.5 243.121 313.5  # TableView "我的收藏"
5 wait
)"},
    // The walk's own: a chat shorter than the list the keyboard's going down leaves it (the edit menu
    // of a long press) rests at its top; the list set there while its frame was still growing.
    {"a short chat set at its top as its frame grows under a long press", 2, 1, R"(
seed 35
start demo
0.292 signin lilaoshi
0.065 tap 46.875 642.5  # TabBarItem "vavo" of ZQVTabBarCtrl
0.863 tap 12.625 50.5 aim 41.57 42  # Button
0.409 tap 126 261.125 aim 187.5 285  # IMChatViewCell
0.631 tap 167.5 641.25 aim 163.5 644  # IMMessageTextView
1.703 wheel 187.5 234.5 1  # TableView "上海市黄浦区人民广场"
0.091 press 252.5 127 0.703  # IMChatImageBubbleView
)"},
};

TEST(Walk, KnownFaultsStayMended) {
  for (const auto& known : kKnownWalks) {
    const auto out = walk::replay(walk::parseScript(known.events), optionsFor("known"));
    EXPECT_FALSE(out.failure) << known.fault << ": " << out.failure->what;
    EXPECT_GT(out.events, 0u) << known.fault;
    EXPECT_EQ(out.clicksReached, known.reached) << known.fault;
    EXPECT_EQ(out.menusShown, known.menus) << known.fault;
  }
}

// A view a screen lays on the window (a drawer, a bar) goes with that screen: one still shown four
// seconds after its screen left fails the walk, also when it stopped taking touches as it went (a
// closing that never ends). One that stopped taking touches as its screen left and takes them again
// was laid anew by the screen now on top, as a drawer opened again while it slides out is.
TEST(Walk, AViewLaidOnTheWindowGoesWithTheScreenThatLaidIt) {
  const struct {
    const char* name;
    bool offTouchesAsItGoes;
    bool layAgain;
    bool fails;
  } cases[] = {
      {"left behind as its screen goes", false, false, true},
      {"closing as its screen goes, and never gone", true, false, true},
      {"closing as its screen goes, laid again by the screen beneath", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::shared_ptr<sys::Timer>> timers;
    auto options = optionsFor("laid");
    options.arrange = [&](ui::Window& window) {
      auto screen = walk::tree::topScreen(window);
      auto navigation = screen ? screen->navigationController() : nullptr;
      ASSERT_TRUE(navigation);
      navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
      auto laid = std::make_shared<ui::View>(ui::Rect{0, 200, 375, 100});
      laid->setBackgroundColor(ui::Color::white());
      window.addSubview(laid);
      timers.push_back(sys::Timer::scheduled(0.5, false, [&c, laid, navigation](sys::Timer&) {
        if (c.offTouchesAsItGoes) laid->setUserInteractionEnabled(false);
        navigation->popViewControllerAnimated(false);
      }));
      if (c.layAgain)
        timers.push_back(sys::Timer::scheduled(1.5, false, [laid](sys::Timer&) { laid->setUserInteractionEnabled(true); }));
    };
    walk::Script script;
    script.start = "demo";
    for (int i = 0; i < 24; ++i) script.events.push_back({0.3, "wait", {}, {}, 0, "", "", std::nullopt});
    const auto out = walk::replay(script, options);
    for (const auto& timer : timers) timer->invalidate();
    EXPECT_EQ(out.failure.has_value(), c.fails) << (out.failure ? out.failure->what : "the walk passed");
    if (out.failure) {
      EXPECT_EQ(out.failure->invariant, 1);
      EXPECT_NE(out.failure->what.find("is still shown"), std::string::npos) << out.failure->what;
    }
  }
}

// 无法验证身份 reached from 账户与安全 (设置 → 账户与安全 → 岚舟网家长密码, a child's account with no
// phone): 先随便看看 asked to dismiss a presented road, and none was, and the page has no back item.
// Its controls clicked, the walk waits on: a page with no way out fails it.
TEST(Walk, TheRecoveryPagePushedOnTheMainScreenHasAWayOut) {
  auto script = walk::parseScript(R"(
seed 1
start demo
1 tap 40 42  # Button
1.5 tap 78.125 637  # Button "设置"
1.5 tap 187.5 98.5  # ZQVSettingTableViewCell "账户与安全"
1.5 tap 187.5 244  # ZQVSettingTableViewCell "岚舟网家长密码"
1 tap 192.5 114  # TextField "请输入你的手机号码"
0.5 type "xiaoming01"
0.5 tap 121 179  # TextField "请输入图形验证码"
0.5 type "7K3p"
0.5 tap 187.5 251  # Button "下一步"
2 wait
1 tap 187.5 579  # Button "立即拨打客服电话"
1 tap 188.648 629  # View
)");
  for (std::size_t i = 0; i < walk::WayOut::kEvents + 2; ++i) script.events.push_back({1, "wait", {}, {}, 0, "", "", std::nullopt});
  const auto out = walk::replay(script, optionsFor("known"));
  EXPECT_FALSE(out.failure) << out.failure->what;
  EXPECT_EQ(out.clicksReached, 8) << "as many clicks reach their aim as when the walk was written";
  EXPECT_TRUE(out.screens.count("ZQVGetAccountNoResultViewController")) << "the walk no longer reaches the page";
}

// A click aimed anywhere on a row must reach it: a clear view lying over the row's top takes the
// clicks aimed there and fails the walk, as a dead strip over a list's first row would, and so does
// a clear button that shows nothing; one that shows itself (a colour, a title, a subview that
// paints) covers the row as a person sees. The click names the row after "aim", or, as a list
// written before "aim" did, by nothing but where it lands.
TEST(Walk, AClickAnywhereOnARowReachesIt) {
  // The demo parent's chat list; its row of 李华, named by its centre.
  const ui::Point row{187.5, 405};
  ui::Rect shows;
  auto probe = optionsFor("aim");
  probe.arrange = [row, &shows](ui::Window& window) {
    for (const auto& t : walk::tree::targets(window))
      if (t.point == row) shows = t.shows;
  };
  ASSERT_FALSE(walk::replay(walk::parseScript("seed 1\nstart demo\n"), probe).failure);
  ASSERT_GT(shows.height(), 30) << "the chat list shows 李华's row at " << row.x << "," << row.y;
  enum class Cover { None, ClearView, ColouredView, ClearButton, TitledButton, ButtonWithAColouredPart };
  const auto coverOver = [&shows](Cover cover) {
    return [&shows, cover](ui::Window& window) {
      auto screen = walk::tree::topScreen(window);
      ASSERT_TRUE(screen);
      const ui::Rect strip{screen->view()->convertPointFrom(shows.origin, nullptr), {shows.width(), 16}};
      std::shared_ptr<ui::View> view;
      switch (cover) {
        case Cover::None: return;
        case Cover::ClearView: view = std::make_shared<ui::View>(strip); break;
        case Cover::ColouredView:
          view = std::make_shared<ui::View>(strip);
          view->setBackgroundColor(ui::Color::white());
          break;
        case Cover::ClearButton: view = std::make_shared<ui::Button>(strip); break;
        case Cover::TitledButton: {
          auto button = std::make_shared<ui::Button>(strip);
          button->setTitle("全部已读");
          view = button;
          break;
        }
        case Cover::ButtonWithAColouredPart: {
          view = std::make_shared<ui::Button>(strip);
          auto mark = std::make_shared<ui::View>(ui::Rect{strip.width() - 12, 4, 8, 8});
          mark->setBackgroundColor(ui::Color::white());
          view->addSubview(mark);
          break;
        }
      }
      screen->view()->addSubview(view);
    };
  };
  // A button that shows is what the finger lands on: a line without aim names it.
  const struct {
    const char* name;
    Cover cover;
    bool fails;
    int reachedNamed, reachedUnnamed;
  } cases[] = {
      {"nothing over the row", Cover::None, false, 1, 1},
      {"a clear strip over the row's top", Cover::ClearView, true, 0, 0},
      {"a coloured strip over the row's top", Cover::ColouredView, false, 0, 0},
      {"a clear button without a title over the row's top", Cover::ClearButton, true, 0, 0},
      {"a button with a title over the row's top", Cover::TitledButton, false, 0, 1},
      {"a clear button with a coloured part over the row's top", Cover::ButtonWithAColouredPart, false, 0, 1},
  };
  for (const bool named : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (named ? ", the row named after aim" : ", a line without aim"));
      auto options = optionsFor("aim");
      options.arrange = coverOver(c.cover);
      const ui::Point at{shows.minX() + 40, shows.minY() + 6};
      const auto script = demoWalkOf({1.5, "tap", at, {}, 0, "", "", named ? std::optional(row) : std::nullopt});
      const auto out = walk::replay(walk::parseScript(walk::format(script)), options);
      EXPECT_EQ(out.clicksChecked, 1);
      EXPECT_EQ(out.clicksReached, named ? c.reachedNamed : c.reachedUnnamed);
      EXPECT_EQ(out.failure.has_value(), c.fails) << (out.failure ? out.failure->what : "");
      if (c.fails && out.failure) EXPECT_EQ(out.failure->invariant, 2) << out.failure->what;
    }
  }
}

// 返回 and the opener again, twice, compares the rows of two openings of one screen: 李华's chat
// from the chat list, also while a count in its title changes. An opener that is itself a 返回 (chats opened over chats) goes back past the
// screen the first lay over, to older chats, another conversation each time: nothing is compared.
TEST(Walk, AReopenedScreenIsComparedOnlyWithItself) {
  const auto pushChats = [](std::vector<std::pair<std::string, bool>> chats) {
    return [chats](ui::Window& window) {
      auto screen = walk::tree::topScreen(window);
      auto navigation = screen ? screen->navigationController() : nullptr;
      ASSERT_TRUE(navigation);
      for (const auto& [chatter, isGroup] : chats)
        navigation->pushViewController(ChatViewController::initWithChatter(chatter, isGroup, ""), false);
      window.layoutIfNeeded();
    };
  };
  const std::pair<std::string, bool> teacher{"20009", false}, group{"demo-class-group", true};
  // Where a chat's 返回 lies.
  std::optional<ui::Point> back;
  auto probe = optionsFor("reopen");
  probe.arrange = [&](ui::Window& window) {
    pushChats({teacher})(window);
    for (const auto& t : walk::tree::targets(window))
      if (!back && t.inNavigationBar && t.point.x < 90) back = t.point;
  };
  ASSERT_FALSE(walk::replay(walk::parseScript("seed 1\nstart demo\n"), probe).failure);
  ASSERT_TRUE(back) << "a chat shows its 返回";
  const ui::Point teachersRow{187.5, 405};  // on the chat list
  // A count in the bar's title (unread messages, a picture's place) changes while the chat shows:
  // each opening shows another, and it is still the same chat.
  std::shared_ptr<sys::Timer> counting;
  const auto countInTitle = [&counting](ui::Window& window) {
    auto title = std::make_shared<ui::Label>(ui::Rect{120, 0, 135, 44});
    counting = sys::Timer::scheduled(0.3, true, [&window, title, n = std::make_shared<int>(0)](sys::Timer&) {
      auto chat = std::dynamic_pointer_cast<ChatViewController>(walk::tree::topScreen(window));
      if (!chat || !chat->navigationController()) return;
      chat->navigationController()->navigationBar()->addSubview(title);
      title->setText("李华 (" + std::to_string(++*n) + "条未读)");
    });
  };
  const struct {
    const char* name;
    std::vector<std::pair<std::string, bool>> chats;
    ui::Point opener;
    bool countInTitle;
    int compared;
  } cases[] = {
      {"李华's chat, opened from its row", {teacher}, teachersRow, false, 1},
      {"李华's chat, its title counting", {teacher}, teachersRow, true, 1},
      {"a chat whose opener is the 返回 of the chat beneath", {teacher, group, group, teacher, group}, *back, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto options = optionsFor("reopen");
    options.arrange = [&](ui::Window& window) {
      pushChats(c.chats)(window);
      if (c.countInTitle) countInTitle(window);
    };
    const auto out = walk::replay(demoWalkOf({1.5, "reopen", c.opener, *back, 0, "", "", std::nullopt}), options);
    if (counting) counting->invalidate();
    counting.reset();
    EXPECT_FALSE(out.failure) << out.failure->what;
    EXPECT_EQ(out.reopensCompared, c.compared);
  }
}

// With no finger down, a list at rest brings the end of its content into what the window shows of
// it: on the demo parent's first tab (under the bar, above the tab bar), a list sized from the whole
// screen, reaching under the tab bar, under a panel its screen keeps at the foot (a bar, the faces
// under it, however tall; rows that fit the frame too) or under the keyboard (also with a button
// over its middle, or a cover below its top) fails; one in the room its screen has (above the
// panel, or keeping the panel's or the keyboard's height below its rows), one under a chooser's
// wheels or under a cover from its top that takes the finger, one that does
// not scroll and shows its text whole, pages laid past the window with a gap either side or side
// by side under a panel, and a list below the window that the list around it brings up do not.
TEST(Walk, AListWhoseEndNoScrollingBringsIntoTheWindowFails) {
  const auto list = [](ui::Rect frame, ui::Size content) {
    auto scroll = std::make_shared<ui::ScrollView>(frame);
    scroll->setContentSize(content);
    return scroll;
  };
  // The list, with a white panel `high` pt high drawn over its foot across the room (50: an input
  // bar, 216: the chat's faces); `below`: the room the list keeps under its rows.
  const auto withPanel = [](ui::Rect room, std::shared_ptr<ui::ScrollView> scroll, double below, double high = 50) {
    auto screen = std::make_shared<ui::View>(room);
    scroll->setContentInset({0, 0, below, 0});
    screen->addSubview(scroll);
    auto panel = std::make_shared<ui::View>(ui::Rect{0, room.height() - high, room.width(), high});
    panel->setBackgroundColor(ui::Color::white());
    screen->addSubview(panel);
    return screen;
  };
  // An input bar standing on the faces under it, drawn before them.
  const auto withBarOnFaces = [](ui::Rect room, std::shared_ptr<ui::ScrollView> scroll) {
    auto screen = std::make_shared<ui::View>(room);
    screen->addSubview(scroll);
    auto bar = std::make_shared<ui::View>(ui::Rect{0, room.height() - 216 - 50, room.width(), 50});
    auto faces = std::make_shared<ui::View>(ui::Rect{0, room.height() - 216, room.width(), 216});
    for (const auto& panel : {bar, faces}) {
      panel->setBackgroundColor(ui::Color::white());
      screen->addSubview(panel);
    }
    return screen;
  };
  // The list, with a field over its top that takes the keyboard once it is on the window.
  const auto withField = [](std::shared_ptr<ui::ScrollView> scroll, double below) {
    scroll->setContentInset({0, 0, below, 0});
    scroll->addSubview(std::make_shared<ui::TextField>(ui::Rect{10, 10, 200, 30}));
    return scroll;
  };
  // The list with its field under the keyboard, beside a view over the middle of what shows of it
  // above the keyboard: a button (a note, a row of its own) or a cover across all of it below its
  // top (a search's dimming), each taking the finger where it lies.
  const auto withFieldUnder = [&](ui::Rect room, bool coversAll) {
    auto screen = std::make_shared<ui::View>(room);
    screen->addSubview(withField(list(room, {room.width(), 900}), 0));
    // The keyboard's top in the room, which lies under the navigation bar of the iPhone 6's window.
    const double above = 667 - ui::Keyboard::shared().height() - 64;
    auto over = coversAll ? std::make_shared<ui::View>(ui::Rect{0, 60, room.width(), room.height() - 60})
                          : std::make_shared<ui::Button>(ui::Rect{room.width() / 2 - 60, above / 2 - 40, 120, 80});
    over->setBackgroundColor(coversAll ? ui::Color::white(0, 0.4) : ui::Color::white());
    screen->addSubview(over);
    return screen;
  };
  // A search: its field above the list, and its dimming over all of the list, from the list's top.
  const auto withFieldAbove = [&](ui::Rect room) {
    auto screen = std::make_shared<ui::View>(room);
    screen->addSubview(std::make_shared<ui::TextField>(ui::Rect{10, 7, 200, 30}));
    const ui::Rect below{0, 44, room.width(), room.height() - 44};
    screen->addSubview(list(below, {room.width(), 900}));
    auto cover = std::make_shared<ui::View>(below);
    cover->setBackgroundColor(ui::Color::white(0, 0.4));
    screen->addSubview(cover);
    return screen;
  };
  // A list whose foot lies `points` under the panel, left at an offset that is no whole point.
  const auto endingUnderPanel = [&](double points) {
    return [&, points](ui::Rect room) {
      auto scroll = list({0, 0, room.width(), room.height() - 50 + points}, {room.width(), 1769});
      scroll->setContentOffset({0, 461.613333333});
      return withPanel(room, scroll, 0);
    };
  };
  const struct {
    const char* name;
    std::function<std::shared_ptr<ui::View>(ui::Rect room)> make;
    bool fails;
    bool typing = false;  // a field of it takes the keyboard
  } cases[] = {
      {"a list sized from the whole screen, under the bar",
       [&](ui::Rect room) { return list({0, 0, room.width(), 667}, {room.width(), 900}); }, true},
      {"the same list in the room its screen has",
       [&](ui::Rect room) { return list(room, {room.width(), 900}); }, false},
      {"a list short of the room, sized from the whole screen",
       [&](ui::Rect room) { return list({0, 0, room.width(), 667}, {room.width(), 200}); }, false},
      {"a list reaching under the tab bar",
       [&](ui::Rect room) { return list({0, 0, room.width(), room.height() + 49}, {room.width(), 900}); }, true},
      {"a list that does not scroll, its text shown whole",
       [&](ui::Rect) {
         auto text = list({10, 10, 100, 35}, {100, 41});
         text->setScrollEnabled(false);
         return text;
       },
       false},
      {"pages laid past the window with a gap either side",
       [&](ui::Rect room) {
         auto pages = list({-10, 0, room.width() + 22, room.height()}, {3 * (room.width() + 22), room.height()});
         pages->setPagingEnabled(true);
         return pages;
       },
       false},
      {"a list below the window that the list around it brings up",
       [&](ui::Rect room) {
         auto outer = list(room, {room.width(), 1200});
         outer->addSubview(list({0, 800, room.width(), 300}, {room.width(), 600}));
         return outer;
       },
       false},
      {"a list under a panel its screen keeps at the foot (an input bar)",
       [&](ui::Rect room) { return withPanel(room, list(room, {room.width(), 900}), 0); }, true},
      {"the same list sized above the panel",
       [&](ui::Rect room) {
         return withPanel(room, list({0, 0, room.width(), room.height() - 50}, {room.width(), 900}), 0);
       },
       false},
      {"the same list keeping the panel's height below its rows",
       [&](ui::Rect room) { return withPanel(room, list(room, {room.width(), 900}), 50); }, false},
      // A bar's top line over the list's last point (the English section's pages), the list left at
      // an offset that is no whole point: the end reached from there is still that one point under.
      {"a list whose last point lies under the panel's top line, at a fractional offset", endingUnderPanel(1), false},
      {"the same list two points under the panel", endingUnderPanel(2), true},
      // Rows that fit the list's frame, and the frame runs under the panel: the last rows lie there.
      {"a short list whose rows run under the panel",
       [&](ui::Rect room) { return withPanel(room, list(room, {room.width(), room.height() - 20}), 0); }, true},
      {"a short list whose rows end above the panel",
       [&](ui::Rect room) { return withPanel(room, list(room, {room.width(), room.height() - 60}), 0); }, false},
      {"pictures side by side under the panel",
       [&](ui::Rect room) {
         auto pages = list(room, {3 * room.width(), room.height()});
         pages->setPagingEnabled(true);
         return withPanel(room, pages, 0);
       },
       false},
      {"a list under a panel taller than a bar (the chat's faces)",
       [&](ui::Rect room) { return withPanel(room, list(room, {room.width(), 900}), 0, 216); }, true},
      {"the same list keeping the tall panel's height below its rows",
       [&](ui::Rect room) { return withPanel(room, list(room, {room.width(), 900}), 216, 216); }, false},
      {"a list under another laid over all of it (a search's results)",
       [&](ui::Rect room) { return withPanel(room, list(room, {room.width(), 900}), 0, room.height() - 10); }, false},
      // A chooser the screen lays over its foot for a value (a relation, a date) goes once picked.
      {"a list under a chooser's wheels",
       [&](ui::Rect room) {
         auto screen = withPanel(room, list(room, {room.width(), 900}), 0, 260);
         screen->subviews().back()->addSubview(std::make_shared<ui::PickerView>(ui::Rect{0, 44, room.width(), 216}));
         return screen;
       },
       false},
      {"a list under an input bar standing on the faces",
       [&](ui::Rect room) { return withBarOnFaces(room, list(room, {room.width(), 900})); }, true},
      {"the same list sized above the input bar",
       [&](ui::Rect room) { return withBarOnFaces(room, list({0, 0, room.width(), room.height() - 266}, {room.width(), 900})); },
       false},
      {"a list under the keyboard",
       [&](ui::Rect room) { return withField(list(room, {room.width(), 900}), 0); }, true, true},
      {"a list under the keyboard, a button over its middle",
       [&](ui::Rect room) { return withFieldUnder(room, false); }, true, true},
      // A cover below the list's top leaves the strip above it to the finger.
      {"a list under the keyboard and a cover over it below its field",
       [&](ui::Rect room) { return withFieldUnder(room, true); }, true, true},
      {"a list under the keyboard and a cover over it from its top, its field above it (a search's dimming)",
       [&](ui::Rect room) { return withFieldAbove(room); }, false, true},
      {"the same list keeping the keyboard's height below its rows",
       [&](ui::Rect room) { return withField(list(room, {room.width(), 900}), ui::Keyboard::shared().height()); }, false,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto options = optionsFor("reach");
    options.arrange = [&c](ui::Window& window) {
      auto screen = walk::tree::topScreen(window);
      ASSERT_TRUE(screen && screen->tabBarController()) << "the demo parent's first tab";
      window.layoutIfNeeded();  // the screen in its room between the bars
      // The screen's own lists aside, so that only the list made here stands under the panel or the keyboard.
      for (const auto& own : screen->view()->subviews()) own->setHidden(true);
      auto made = c.make(screen->view()->bounds());
      screen->view()->addSubview(made);
      if (c.typing)
        for (const auto& v : walk::tree::shownIn(made))
          if (auto field = std::dynamic_pointer_cast<ui::TextField>(v)) ASSERT_TRUE(field->becomeFirstResponder());
      window.layoutIfNeeded();
    };
    const auto out = walk::replay(walk::parseScript("seed 1\nstart demo\n1 wait\n"), options);
    EXPECT_EQ(out.failure.has_value(), c.fails) << (out.failure ? out.failure->what : "");
    if (c.fails && out.failure) EXPECT_EQ(out.failure->invariant, 7) << out.failure->what;
  }
}

// On the demo parent's first screen, its own views aside: a list 300 pt high of 900 pt of content,
// turned to 500, holding `row`. Null when no screen is on top.
std::shared_ptr<ui::ScrollView> listHolding(ui::Window& window, const std::shared_ptr<ui::View>& row) {
  auto screen = walk::tree::topScreen(window);
  if (!screen) return nullptr;
  for (const auto& own : screen->view()->subviews()) own->setHidden(true);
  auto list = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 375, 300});
  list->setContentSize({375, 900});
  list->addSubview(row);
  list->setContentOffset({0, 500});
  screen->view()->addSubview(list);
  window.layoutIfNeeded();
  return list;
}

// A list a finger's lift sets gliding (its content shrank under a long press, and it springs back
// inside its edges as the finger lets go) glides by that finger, as after a drag: a click that
// only stops it is sound.
TEST(Walk, AGlideALiftSetsGoingIsTheFingers) {
  std::shared_ptr<sys::Timer> shrink;
  auto options = optionsFor("lift");
  options.arrange = [&](ui::Window& window) {
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 400, 375, 300});
    button->setTitle("全部已读");
    // A long press on it holds the list, as on a chat's bubble or a notice's row.
    button->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>([](ui::GestureRecognizer&) {}));
    auto list = listHolding(window, button);
    ASSERT_TRUE(list);
    // The events press and tap the list's middle.
    ASSERT_EQ(list->convertPoint({187.5, 500 + 150}, nullptr), (ui::Point{187.5, 214}));
    shrink = sys::Timer::scheduled(0.6, false, [list](sys::Timer&) { list->setContentSize({375, 600}); });
  };
  const auto out = walk::replay(walk::parseScript("seed 1\nstart demo\n0.05 press 187.5 214 0.8\n1 tap 187.5 214\n"), options);
  if (shrink) shrink->invalidate();
  EXPECT_FALSE(out.failure) << out.failure->what;
  EXPECT_EQ(out.clicksReached, 2);
}


// A list its screen lays out anew under a resting finger (on a button in a row) moves only as its
// new edges make it: content left past its new end comes back to it; a screen that turns the list
// (to its newest row, to its top) moves it from under the finger and fails the walk.
TEST(Walk, AHeldListMovesOnlyAsItsNewEdgesMakeIt) {
  const struct {
    const char* name;
    std::function<void(ui::ScrollView&)> change;
    bool fails;
  } cases[] = {
      {"more rows, the list left where it was", [](ui::ScrollView& list) { list.setContentSize({375, 1200}); }, false},
      {"more rows, the list turned to its newest",
       [](ui::ScrollView& list) {
         list.setContentSize({375, 1200});
         list.setContentOffset(list.maximumContentOffset());
       },
       true},
      {"fewer rows than its offset, the list at its new end",
       [](ui::ScrollView& list) {
         list.setContentSize({375, 700});
         list.setContentOffset(list.restingPlace(list.contentOffset()));
       },
       false},
      {"fewer rows than its offset, the list turned to its top",
       [](ui::ScrollView& list) {
         list.setContentSize({375, 700});
         list.setContentOffset({0, 0});
       },
       true},
      {"a taller frame past its end, the list at its new end",
       [](ui::ScrollView& list) {
         list.setFrame({0, 0, 375, 500});
         list.setContentOffset(list.restingPlace(list.contentOffset()));
       },
       false},
      // The keyboard going down under a chat: its frame grows over the animation, and the content is
      // set where the frame's end leaves it, still inside the edges the frame has on its way.
      {"a frame growing in steps, the list set at the end its last frame makes",
       [](ui::ScrollView& list) {
         ui::View::animateWithDuration(
             0.25,
             [&list] {
               list.setFrame({0, 0, 375, 380});
               list.setContentOffset({0, 400});
             },
             [&list](bool) { ui::View::animateWithDuration(0.25, [&list] { list.setFrame({0, 0, 375, 500}); }); });
       },
       false},
      {"a frame shrinking in an animation, the list turned to its top",
       [](ui::ScrollView& list) {
         ui::View::animateWithDuration(0.25, [&list] {
           list.setFrame({0, 0, 375, 200});
           list.setContentOffset({0, 0});
         });
       },
       true},
      // Its growth forces 20 pt of a move: the rest of the way to its top is the screen's turn.
      {"a frame growing a little in an animation, the list turned to its top",
       [](ui::ScrollView& list) {
         ui::View::animateWithDuration(0.25, [&list] {
           list.setFrame({0, 0, 375, 320});
           list.setContentOffset({0, 0});
         });
       },
       true},
      {"a frame growing in an animation, the list set down by its growth",
       [](ui::ScrollView& list) {
         ui::View::animateWithDuration(0.25, [&list] {
           list.setFrame({0, 0, 375, 320});
           list.setContentOffset({0, 480});
         });
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<sys::Timer> later;
    auto options = optionsFor("held");
    options.arrange = [&](ui::Window& window) {
      auto button = std::make_shared<ui::Button>(ui::Rect{0, 600, 375, 100});
      button->setTitle("查看详情");
      auto list = listHolding(window, button);
      ASSERT_TRUE(list);
      // The press rests on the button.
      ASSERT_EQ(list->convertPoint({187.5, 650}, nullptr), (ui::Point{187.5, 214}));
      later = sys::Timer::scheduled(0.3, false, [list, &c](sys::Timer&) { c.change(*list); });
    };
    const auto out = walk::replay(walk::parseScript("seed 1\nstart demo\n0.05 press 187.5 214 0.8\n1 wait\n"), options);
    if (later) later->invalidate();
    EXPECT_EQ(out.failure.has_value(), c.fails) << (out.failure ? out.failure->what : "");
    if (c.fails && out.failure) EXPECT_EQ(out.failure->invariant, 6) << out.failure->what;
    EXPECT_EQ(out.listsLaidAnewUnderFinger, 1) << "the list was laid out anew under the finger";
  }
}

// The screen on top, laid in its room between the bars, with its own views aside; null when none is.
std::shared_ptr<ui::ViewController> clearedScreenOnTop(ui::Window& window) {
  auto screen = walk::tree::topScreen(window);
  if (!screen) return nullptr;
  window.layoutIfNeeded();
  for (const auto& own : screen->view()->subviews()) own->setHidden(true);
  return screen;
}

// A clear view over a row at rest takes the clicks aimed at the row's part under it: a row its own
// list carries under it as the list springs back is sound, one whose list rests while pages around
// it turn is not.
TEST(Walk, OnlyTheRowsOwnListExcusesAClearViewOverIt) {
  const struct {
    const char* name;
    const char* flick;  // what sets a list moving
    bool fails;
  } cases[] = {
      {"the row's list springing back from past its top", "0.05 flick 187.5 500 187.5 610\n", false},
      {"the pages around the row's list turning", "0.05 flick 300 500 240 500\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto options = optionsFor("carried");
    options.arrange = [](ui::Window& window) {
      auto screen = clearedScreenOnTop(window);
      ASSERT_TRUE(screen);
      const ui::Rect room = screen->view()->bounds();
      auto pages = std::make_shared<ui::ScrollView>(room);
      pages->setPagingEnabled(true);
      pages->setContentSize({3 * room.width(), room.height()});
      auto list = std::make_shared<ui::ScrollView>(room);
      list->setContentSize({room.width(), 2 * room.height()});
      auto row = std::make_shared<ui::Button>(ui::Rect{0, 100, room.width(), 300});
      row->setTitle("查看详情");
      list->addSubview(row);
      pages->addSubview(list);
      screen->view()->addSubview(pages);
      // A clear strip of the screen over the row's top half, outside the pages.
      screen->view()->addSubview(std::make_shared<ui::View>(ui::Rect{0, 100, room.width(), 150}));
      window.layoutIfNeeded();
      // The row lies at 164 to 464 on the window, the strip over it to 314; the flicks begin below
      // the row, the click lands on the strip where the row lies under it, moving or not.
      ASSERT_EQ(row->convertPoint({187.5, 150}, nullptr), (ui::Point{187.5, 314}));
    };
    const std::string events = std::string("seed 1\nstart demo\n") + c.flick + "1.5 tap 20 300\n";
    const auto out = walk::replay(walk::parseScript(events), options);
    EXPECT_EQ(out.failure.has_value(), c.fails) << (out.failure ? out.failure->what : "");
    if (c.fails && out.failure) EXPECT_EQ(out.failure->invariant, 2) << out.failure->what;
  }
}

// A strip of pages narrower than the screen, as a unit card strip is: the margins at its sides
// are its pages' too (a finger there swipes them), and its pages show over them as they turn.
class MarginedPages : public ui::View {
 public:
  explicit MarginedPages(const ui::Rect& frame) : ui::View(frame) {}
  std::shared_ptr<ui::ScrollView> pages;
  std::shared_ptr<ui::View> hitTest(ui::Point point, const ui::Event* event) override {
    auto hit = ui::View::hitTest(point, event);
    if (hit.get() == this && !pages->frame().contains(point)) return pages;
    return hit;
  }
};

// A click in a margin on a button its page carries there as the pages turn after a flick only
// stops them, as on a phone; a button that lies there with the pages at rest is out of a finger's
// reach, and the click fails.
TEST(Walk, AClickOnPagesStillTurningOnlyStopsThem) {
  const struct {
    const char* name;
    const char* gap;  // from the flick to the click
    bool fails;
  } cases[] = {
      {"the pages still turning", "0.05", false},
      {"the pages at rest", "1.5", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto options = optionsFor("margin");
    options.arrange = [](ui::Window& window) {
      auto screen = clearedScreenOnTop(window);
      ASSERT_TRUE(screen);
      const ui::Rect room = screen->view()->bounds();
      auto strip = std::make_shared<MarginedPages>(room);
      strip->pages = std::make_shared<ui::ScrollView>(ui::Rect{37, 0, room.width() - 74, room.height()});
      const double page = strip->pages->frame().width();
      strip->pages->setPagingEnabled(true);
      strip->pages->setClipsToBounds(false);
      strip->pages->setContentSize({2 * page, room.height()});
      auto start = std::make_shared<ui::Button>(ui::Rect{0, 300, page, 45});
      start->setTitle("开始学习");
      start->setBackgroundColor(ui::Color::white());
      strip->pages->addSubview(start);
      strip->addSubview(strip->pages);
      screen->view()->addSubview(strip);
      window.layoutIfNeeded();
      // The first page's button lies at 364 to 409 on the window, inside the pages' frame; turned
      // to the second page, it lies over the left margin.
      ASSERT_EQ(start->convertPoint({0, 0}, nullptr), (ui::Point{37, 364}));
    };
    const std::string events = std::string("seed 1\nstart demo\n") + c.gap + " flick 300 250 60 250\n1.5 tap 10 380\n";
    const auto out = walk::replay(walk::parseScript(events), options);
    EXPECT_EQ(out.failure.has_value(), c.fails) << (out.failure ? out.failure->what : "");
    if (c.fails && out.failure) EXPECT_EQ(out.failure->invariant, 2) << out.failure->what;
  }
}

// A list at rest outside its edges is excused while an animation moves it or a view around it (its
// content may lie where the list will be), not while an animation runs elsewhere on the window.
TEST(Walk, AListOutsideItsEdgesIsExcusedOnlyByAnAnimationOfItsOwn) {
  enum class Animating { Nothing, ElsewhereOnTheWindow, AViewAroundIt, TheListItself };
  const struct {
    const char* name;
    Animating animating;
    bool fails;
  } cases[] = {
      {"nothing animates", Animating::Nothing, true},
      {"a view beside it animates", Animating::ElsewhereOnTheWindow, true},
      {"the view around it animates", Animating::AViewAroundIt, false},
      {"the list itself animates", Animating::TheListItself, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto options = optionsFor("rest");
    options.arrange = [&c](ui::Window& window) {
      auto screen = walk::tree::topScreen(window);
      ASSERT_TRUE(screen);
      auto around = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 300});
      auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 375, 300});
      scroll->setContentSize({375, 600});
      around->addSubview(scroll);
      auto beside = std::make_shared<ui::View>(ui::Rect{0, 310, 40, 40});
      screen->view()->addSubview(around);
      screen->view()->addSubview(beside);
      const auto moved = c.animating == Animating::ElsewhereOnTheWindow ? std::shared_ptr<ui::View>(beside)
                         : c.animating == Animating::AViewAroundIt     ? around
                         : c.animating == Animating::TheListItself     ? std::shared_ptr<ui::View>(scroll)
                                                                       : nullptr;
      if (moved)
        ui::View::animateWithDuration(5.0, [moved] {
          const ui::Rect f = moved->frame();
          moved->setFrame({f.x(), f.y() + 1, f.width(), f.height()});
        });
      // Left past its top, as content lies where a list about to grow will show it.
      scroll->setContentOffset({0, -80});
    };
    const auto out = walk::replay(walk::parseScript("seed 1\nstart demo\n1 wait\n"), options);
    EXPECT_EQ(out.failure.has_value(), c.fails) << (out.failure ? out.failure->what : "");
    if (c.fails && out.failure) EXPECT_EQ(out.failure->invariant, 6) << out.failure->what;
  }
}

// A label set to shrink its text to fit draws it whole while it may still shrink: a month's name in
// the place the ranking gives it on the smallest phones. A label that does not shrink, or one at its
// smallest size, may be cut short.
TEST(Walk, AShrinkingLabelIsNeverDrawnElidedAboveItsSmallestSize) {
  const struct {
    const char* name;
    const char* text;
    double width;
    bool shrinks;
    double minimumScale;
  } cases[] = {
      {"a month in its place on the iPhone 4", "3月", 32, true, 0.1},
      {"a later month", "12月", 32, true, 0.1},
      {"a label that does not shrink", "当前赛季剩余时间 31 天", 60, false, 0},
      {"a label at its smallest size", "当前赛季剩余时间 31 天", 60, true, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto options = optionsFor("shrink");
    options.arrange = [&c](ui::Window& window) {
      auto screen = walk::tree::topScreen(window);
      ASSERT_TRUE(screen);
      auto label = std::make_shared<ui::Label>(ui::Rect{44, 80, c.width, 29});
      label->setFont(ui::Font::systemFont(23));
      label->setTextAlignment(ui::TextAlignment::Center);
      label->setAdjustsFontSizeToFitWidth(c.shrinks);
      label->setMinimumScaleFactor(c.minimumScale);
      label->setText(c.text);
      screen->view()->addSubview(label);
    };
    const auto out = walk::replay(walk::parseScript("seed 1\nstart demo\n0.5 wait\n"), options);
    EXPECT_FALSE(out.failure) << out.failure->what;
  }
}

// The status bar follows a screen that changes what it asks for in place (a search beginning): a
// screen that changes its request without saying so is caught, though nothing came on top.
TEST(Walk, TheStatusBarIsCheckedWhenAScreenChangesItsRequestInPlace) {
  std::shared_ptr<sys::Timer> later;
  auto options = optionsFor("statusbar");
  options.arrange = [&later](ui::Window& window) {
    auto screen = std::dynamic_pointer_cast<BaseViewController>(walk::tree::statusBarScreen(window));
    ASSERT_TRUE(screen);
    std::weak_ptr<BaseViewController> weak = screen;
    later = sys::Timer::scheduled(0.5, false, [weak](sys::Timer&) {
      if (auto me = weak.lock()) me->setCStatusBarStyle(1 - me->cStatusBarStyle());  // and tells no one
    });
  };
  const auto out = walk::replay(walk::parseScript("seed 1\nstart welcome\n1.5 wait\n"), options);
  ASSERT_TRUE(out.failure);
  EXPECT_EQ(out.failure->invariant, 3) << out.failure->what;
}

// A list stays where it is under a finger that rests on it, and pages come to rest on a page that
// their strip names: a finger 0.05 s after a flick of 作业通知's pages, and 班通讯录's 3班 tab tapped
// 0.1 s after one. A list is not blamed for what no finger held: the drawer's list springing back
// from the wheel's pull under a click the window dropped (the drawer still sliding in); 学习动态,
// whose reload and move to keep its rows steady as a question's picture arrives under a resting
// finger both wait for the lift. A click that stops pages a finger set turning stops no wheel's glide, though the
// wheel turned a list in them.
TEST(Walk, ListsStayUnderARestingFingerAndPagesRestOnThePageTheirStripNames) {
  const struct {
    const char* name;
    const char* screen;  // where the pages are
    const char* events;
    // The row is about a list its screen laid out anew under the finger: it must in fact have done
    // so, or the row passes by a chance of timing and proves nothing.
    bool laidAnew = false;
  } cases[] = {
      {"a finger on pages that turn", "ZQVHomeWorkNotificationListViewController", R"(
seed 1
start demo
1.5 tap 187.5 219  # ChatListNotificationCell "作业通知"
0.05 flick 300 400 60 400
1 tap 187.5 400
)"},
      {"a tab tapped while the pages turn", "ZQVCommunicationViewController", R"(
seed 1
start demo
1 tap 354 42
1.5 tap 298 98  # TableViewCell "班通讯录"
0.1 flick 300 400 60 400
1 tap 281.375 85.75  # Button "3班"
1 wait
)"},
      {"a click dropped while a pulled list springs back", "ZQVSettingPageViewController", R"(
seed 130
start demo
0.097 tap 46.25 52.25 aim 40 42  # Button
0.521 wheel 156.25 313.5 -1  # TableView "我的收藏"
0.845 tap 50.875 663.125 aim 78.125 637  # Button "设置"
0.13 tap 40.125 44.25 aim 40 42  # Button
0.265 tap 267 287.625 aim 156.25 306.425  # ZQVSettingTableViewCell "我的收藏"
)"},
      {"a click on pages a finger set turning, after a wheel notch on a list in them", "ZQVHistoryHomeworkViewController", R"(
seed 65
start demo
1 tap 140.625 642.5  # TabBarItem "作业"
1.5 tap 331.031 42  # Button "历史作业"
1.5 tap 93.625 86.5  # Button
1.5 wait
0.279 drag 187.5 387.5 22.805 387.5 0.79  # ScrollView "已完成作业 6"
0.153 wheel 181.855 387.5 -1  # TableView "已完成作业 6"
0.607 tap 83.711 594.796
)"},
      {"a picture arriving under a resting finger", "ZQVStudyDynamicViewController", R"(
seed 121
start lilaoshi
0.214 signin demo
0.475 tap 296.25 149 aim 187.5 157  # ChatListNotificationCell "学习动态"
2.145 tap 132 338.5  # HyperlinksButton "我是词骁是什么？"
)"},
      // The chat's list shrinks as the keyboard comes up at the tap on the field; the long press's
      // menu sends the keyboard down and the list, growing back through the height it had as the
      // finger went down, rests at its top: the screen's own move, not the finger's.
      {"a list laid out anew under a long press, passing the height it had", "ChatViewController", R"(
seed 137
start demo
0.321 tap 56.125 266.25 aim 127 264  # IMChatTextBubbleView "收到，谢谢老师💋"
0.828 wait
2.433 tap 187.5 84  # IMChatTimeCell "昨天07:00"
1.652 wait
0.139 reopen 288.875 654.375 40 42 aim 281 643  # ChatViewController
0.089 tap 129 274.625 aim 122.5 277  # IMChatImageBubbleView
2.876 tap 67.375 27.5 aim 40 42  # Button
0.24 tap 214.875 488.375 aim 187.5 333.5  # NavigationController::Container of NavigationController
0.092 tap 125.418 567.114
0.452 wheel 187.5 342.5 -2  # TableView "上海市黄浦区人民广场"
0.266 tap 338.625 23.375 aim 352.5 42  # Button
0.935 tap 47.875 58.25 aim 40 42  # Button
1.167 tap 128.804 548.78
1.79 tap 45.375 62.125 aim 40 42  # Button
0.234 key left
0.12 tap 129.375 631.375 aim 163.5 644  # IMMessageTextView
0.138 press 187.5 227 0.69  # IMChatViewCell "2""
)", true},
  };
  for (const auto& c : cases) {
    const auto out = walk::replay(walk::parseScript(c.events), optionsFor("pages"));
    EXPECT_FALSE(out.failure) << c.name << ": " << out.failure->what;
    EXPECT_TRUE(out.screens.count(c.screen)) << c.name << ": the walk no longer reaches the pages";
    if (c.laidAnew) EXPECT_GT(out.listsLaidAnewUnderFinger, 0) << c.name << ": no list was laid out anew under the finger";
  }
}

// The tab bar draws its items itself: each is a target the walk can aim at, and a click on it
// reaches the bar and brings that tab's screen on top.
TEST(Walk, EachTabIsATargetItsClickBringsOnTop) {
  std::vector<walk::tree::Target> tabs;
  auto probe = optionsFor("tabs");
  probe.arrange = [&tabs](ui::Window& window) {
    for (const auto& t : walk::tree::targets(window))
      if (t.inTabBar) tabs.push_back(t);
  };
  ASSERT_FALSE(walk::replay(walk::parseScript("seed 1\nstart demo\n"), probe).failure);
  ASSERT_EQ(tabs.size(), 4u) << "one target per tab";
  walk::Script script;
  for (auto it = tabs.rbegin(); it != tabs.rend(); ++it)
    script.events.push_back({1.5, "tap", it->point, {}, 0, "", it->description, std::nullopt});
  const auto out = walk::replay(script, optionsFor("tabs"));
  EXPECT_FALSE(out.failure) << out.failure->what;
  EXPECT_EQ(out.clicksReached, 4);
  EXPECT_EQ(out.tabs.size(), 4u);
  EXPECT_EQ(out.tabs, out.tabsOffered);
}

// A screen pushed over the demo parent's main screen, its one button doing nothing, with or
// without a back item (one that goes back, or one that leads nowhere) and an edge swipe (one that
// goes back, or one its screen refuses), and now and then a wait over it. A way out counts once the
// walk took it and saw the screen leave: with none taken, or every one taken and the screen still on
// top, it is a dead end; a wait still shown once nothing is in flight outlived its request.
class OneButtonScreen : public BaseViewController, public ui::GestureRecognizerDelegate {
 public:
  struct Ways {
    bool back = false, backLeads = true, swipe = false, swipeLeads = true, tapHidesBar = false;
    enum class Wait { None, Ends, NeverEnds } wait = Wait::None;
  };
  explicit OneButtonScreen(Ways ways) : ways_(ways) {}
  void viewDidLoad() override {
    BaseViewController::viewDidLoad();
    auto button = std::make_shared<ui::Button>(ui::Rect{100, 200, 175, 44});
    button->setTitle("先看看");
    // As a picture browser's tap does: the bar goes, and the next tap brings it back (the bar alone,
    // so the button stays where the walk taps it).
    if (ways_.tapHidesBar) {
      std::weak_ptr<ui::Responder> weak = weak_from_this();
      button->addAction([weak](ui::Control&) {
        auto screen = std::static_pointer_cast<ui::ViewController>(weak.lock());
        if (auto nav = screen ? screen->navigationController() : nullptr)
          nav->navigationBar()->setHidden(!nav->navigationBar()->isHidden());
      }, ui::ControlEvent::TouchUpInside);
    }
    view()->addSubview(button);
  }
  void viewWillAppear(bool animated) override {
    BaseViewController::viewWillAppear(animated);
    setNavBarWithTitle("一页");
    if (ways_.back) setNavBarBackItem();
    else navigationItem()->setHidesBackButton(true);
    // A base screen has none by default.
    if (ways_.swipe) gestureRecognizerWithOpen();
    if (auto nav = navigationController(); nav && !ways_.swipeLeads)
      nav->interactivePopGestureRecognizer()->setDelegate(std::dynamic_pointer_cast<ui::GestureRecognizerDelegate>(shared_from_this()));
  }
  void viewDidAppear(bool animated) override {
    BaseViewController::viewDidAppear(animated);
    if (ways_.wait == Ways::Wait::None || wait_) return;
    wait_ = ui::ProgressHUD::showHUDAddedTo(view(), true);
    if (ways_.wait == Ways::Wait::Ends) wait_->hide(true, 1.0);
  }
  void leftBackNavBar() override {
    if (ways_.backLeads) BaseViewController::leftBackNavBar();
  }
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }

 private:
  Ways ways_;
  std::shared_ptr<ui::ProgressHUD> wait_;
};

TEST(Walk, AScreenOnTopWithNoWayOutFails) {
  using Ways = OneButtonScreen::Ways;
  using Wait = Ways::Wait;
  const struct {
    const char* name;
    Ways ways;
    bool tapBack, swipe;  // the walk takes the back item, the edge swipe, besides the button
    bool fails;
  } cases[] = {
      {"no back item, no edge swipe", {}, false, false, true},
      {"a back item, not taken", {.back = true}, false, false, false},
      {"a back item taken, that goes back", {.back = true}, true, false, false},
      {"a back item taken, that leads nowhere", {.back = true, .backLeads = false}, true, false, true},
      {"an edge swipe, not taken", {.swipe = true}, false, false, false},
      {"an edge swipe taken, that goes back", {.swipe = true}, false, true, false},
      {"an edge swipe taken, that its screen refuses", {.swipe = true, .swipeLeads = false}, false, true, true},
      {"a back item a tap hides and the next brings back", {.back = true, .tapHidesBar = true}, false, false, false},
      {"a wait that ends, no other way out", {.wait = Wait::Ends}, false, false, true},
      {"a wait that never ends, over a back item", {.back = true, .wait = Wait::NeverEnds}, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<ui::Point> button, back;
    std::string backNamed;
    auto options = optionsFor("wayout");
    options.arrange = [&](ui::Window& window) {
      auto navigation = walk::tree::topScreen(window)->navigationController();
      ASSERT_TRUE(navigation);
      navigation->pushViewController(std::make_shared<OneButtonScreen>(c.ways), false);
      window.layoutIfNeeded();
      for (const auto& t : walk::tree::targets(window)) {
        if (t.description.find("先看看") != std::string::npos) button = t.point;
        if (t.inNavigationBar && t.point.x < 90) back = t.point, backNamed = t.description;
      }
    };
    walk::Script script;
    script.start = "demo";
    // Clicks on the button only: the walk's other ways (a random tap, a sign-out) leave no doubt.
    script.events.push_back({1.5, "wait", {}, {}, 0, "", "", std::nullopt});
    const auto probe = walk::replay(script, options);
    ASSERT_TRUE(button) << "the button is a target";
    for (std::size_t i = 0; i < walk::WayOut::kEvents + 5; ++i) {
      script.events.push_back({1, "tap", *button, {}, 0, "", "Button \"先看看\"", std::nullopt});
      if (i == 2 && c.tapBack) {
        ASSERT_TRUE(back) << "the back item is a target";
        script.events.push_back({1, "tap", *back, {}, 0, "", backNamed, std::nullopt});
      }
      if (i == 2 && c.swipe) script.events.push_back({1, "drag", {2, 300}, {222, 300}, 0.4, "", "the left edge", std::nullopt});
    }
    const auto out = walk::replay(script, options);
    EXPECT_EQ(out.failure.has_value(), c.fails) << (out.failure ? out.failure->what : "");
    if (c.fails && out.failure) {
      EXPECT_EQ(out.failure->invariant, 8);
      EXPECT_NE(out.failure->what.find(c.ways.wait == Wait::NeverEnds ? "outlived" : "OneButtonScreen"), std::string::npos)
          << out.failure->what;
    }
  }
}

// A list that, as it scrolls, does to the field in it what a table reusing the field's row would.
class RowReuse : public ui::ScrollViewDelegate {
 public:
  enum class Does { Nothing, RefillsTheField, TakesTheFieldAway };
  RowReuse(Does does, std::shared_ptr<ui::TextField> field) : does_(does), field_(std::move(field)) {}
  void scrollViewDidScroll(ui::ScrollView&) override {
    if (does_ == Does::RefillsTheField) field_->setText("李小明");
    if (does_ == Does::TakesTheFieldAway) field_->removeFromSuperview();
  }

 private:
  Does does_;
  std::shared_ptr<ui::TextField> field_;
};

// The field being edited lies above the keyboard once it has risen, on every phone: a form that
// leaves it under the keyboard fails (iPhone 4's 输入验证码), one its screen lifts does not. What
// was typed stays in it as its list scrolls: a list that refills the field from the stored name, or
// takes its row from the window with it, as it carries the row away fails (群资料's 我的群名片).
TEST(Walk, TheFieldBeingEditedShowsAboveTheKeyboardAndKeepsWhatWasTyped) {
  using Does = RowReuse::Does;
  const struct {
    const char* name;
    double fieldAt;  // in the list, whose top lies under the navigation bar
    bool lifted;     // the screen moves the field to the list's top once the keyboard is up
    Does scrolling;
    const char* after;  // what the walk does after typing
    bool fails;
  } cases[] = {
      {"a field at the top", 10, false, Does::Nothing, "1 wait\n", false},
      {"a field under the keyboard", 480, false, Does::Nothing, "1 wait\n", true},
      {"a field under the keyboard that its screen lifts", 480, true, Does::Nothing, "1 wait\n", false},
      {"a field scrolled under the keyboard by the walk", 10, false, Does::Nothing, "0.5 flick 187.5 300 187.5 120\n1 wait\n", false},
      {"a list that keeps the field as it scrolls", 10, false, Does::Nothing, "0.5 wheel 187.5 300 -3\n1 wait\n", false},
      {"a list that refills the field as it scrolls", 10, false, Does::RefillsTheField, "0.5 wheel 187.5 300 -3\n1 wait\n", true},
      {"a list that takes the field away as it scrolls", 10, false, Does::TakesTheFieldAway, "0.5 wheel 187.5 300 -3\n1 wait\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<sys::Timer> lift;
    std::shared_ptr<RowReuse> reuse;
    auto options = optionsFor("field");
    options.skip.insert("reach");  // the list runs under the keyboard: the field's place is what is asked
    options.arrange = [&](ui::Window& window) {
      auto screen = walk::tree::topScreen(window);
      ASSERT_TRUE(screen);
      window.layoutIfNeeded();  // the screen in its room between the bars
      for (const auto& own : screen->view()->subviews()) own->setHidden(true);
      auto list = std::make_shared<ui::ScrollView>(screen->view()->bounds());
      list->setContentSize({375, 1800});
      auto field = std::make_shared<ui::TextField>(ui::Rect{10, c.fieldAt, 300, 40});
      field->setText("李");
      list->addSubview(field);
      screen->view()->addSubview(list);
      reuse = std::make_shared<RowReuse>(c.scrolling, field);
      list->setDelegate(reuse);
      window.layoutIfNeeded();
      ASSERT_TRUE(field->becomeFirstResponder());
      if (c.lifted) lift = sys::Timer::scheduled(0.2, false, [field](sys::Timer&) { field->setFrame({10, 10, 300, 40}); });
    };
    const auto out = walk::replay(walk::parseScript(std::string("seed 1\nstart demo\n0.6 type \"晓明\"\n") + c.after), options);
    if (lift) lift->invalidate();
    expectOutcome(out, c.fails, 10);
  }
}

// A screen with one label, as wide as its opening asks: each opening is a new screen of the class.
class OneLabelScreen : public ui::ViewController {
 public:
  OneLabelScreen(std::string text, double width) : text_(std::move(text)), width_(width) {}
  void viewDidLoad() override {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    auto label = std::make_shared<ui::Label>(ui::Rect{15, 100, width_, 20});
    label->setFont(ui::Font::systemFont(14));
    label->setText(text_);
    view()->addSubview(label);
  }

 private:
  std::string text_;
  double width_;
};

// A screen opened again draws each label as whole as its first opening did, where it shows the same
// text (班通讯录's subject, whole at the first opening and cut at every later one, fails); a label
// cut at both openings, or showing another text the second time, asks nothing.
TEST(Walk, AScreenOpenedAgainDrawsEachLabelAsWholeAsTheFirstTime) {
  const std::string subject = "其他(音乐、体育等副科)";
  const struct {
    const char* name;
    std::string first, again;
    double firstWidth, againWidth;
    bool fails;
  } cases[] = {
      {"whole both times", subject, subject, 300, 300, false},
      {"whole, then cut", subject, subject, 300, 90, true},
      {"cut both times", subject, subject, 90, 90, false},
      {"whole, then another text cut", subject, "其他(音乐、体育等副科)与班主任", 300, 90, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::shared_ptr<sys::Timer>> timers;
    auto options = optionsFor("whole");
    options.arrange = [&](ui::Window& window) {
      auto navigation = walk::tree::topScreen(window)->navigationController();
      ASSERT_TRUE(navigation);
      navigation->pushViewController(std::make_shared<OneLabelScreen>(c.first, c.firstWidth), false);
      timers.push_back(sys::Timer::scheduled(1.0, false, [navigation](sys::Timer&) { navigation->popViewControllerAnimated(false); }));
      timers.push_back(sys::Timer::scheduled(1.6, false, [navigation, &c](sys::Timer&) {
        navigation->pushViewController(std::make_shared<OneLabelScreen>(c.again, c.againWidth), false);
      }));
    };
    const auto out = walk::replay(demoWaiting(10, 0.3), options);
    for (const auto& timer : timers) timer->invalidate();
    expectOutcome(out, c.fails, 11);
  }
}

// A screen with a search bar over its view and the search display it runs.
class SearchingScreen : public ui::ViewController {
 public:
  void viewDidLoad() override {
    ui::ViewController::viewDidLoad();
    auto bar = std::make_shared<ui::SearchBar>(ui::Rect{0, 0, 375, 44});
    view()->addSubview(bar);
    search_ = ui::SearchDisplayController::make(bar, std::static_pointer_cast<ui::ViewController>(shared_from_this()));
  }
  const std::shared_ptr<ui::SearchDisplayController>& search() const { return search_; }

 private:
  std::shared_ptr<ui::SearchDisplayController> search_;
};

// A screen comes back with the navigation bar as it last had it on top: hidden by its own search
// display, the bar stays hidden when it comes back; hidden by anything else while it stayed on top,
// the change is not the screen's, and a screen that comes back without its bar fails.
TEST(Walk, ABarHiddenWhileAScreenStaysOnTopIsItsOwnOnlyForItsSearch) {
  enum class Hides { Nothing, ItsSearch, ItsSearchThenCancel, SomethingElse };
  const struct {
    const char* name;
    Hides hides;
    bool fails;
  } cases[] = {
      {"nothing hides it", Hides::Nothing, false},
      {"its search display hides it", Hides::ItsSearch, false},
      {"its search display hides it and shows it as the search ends", Hides::ItsSearchThenCancel, false},
      {"something else hides it", Hides::SomethingElse, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::shared_ptr<sys::Timer>> timers;
    auto options = optionsFor("navbar");
    options.arrange = [&](ui::Window& window) {
      auto navigation = walk::tree::topScreen(window)->navigationController();
      ASSERT_TRUE(navigation);
      auto screen = std::make_shared<SearchingScreen>();
      navigation->pushViewController(screen, false);
      auto at = [&timers](double when, std::function<void()> step) {
        timers.push_back(sys::Timer::scheduled(when, false, [step](sys::Timer&) { step(); }));
      };
      if (c.hides == Hides::ItsSearch || c.hides == Hides::ItsSearchThenCancel) at(0.5, [screen] { screen->search()->setActive(true, false); });
      if (c.hides == Hides::ItsSearchThenCancel) at(1.0, [screen] { screen->search()->setActive(false, false); });
      if (c.hides == Hides::SomethingElse) at(0.5, [navigation] { navigation->setNavigationBarHidden(true, false); });
      at(1.5, [navigation] { navigation->pushViewController(std::make_shared<ui::ViewController>(), false); });
      at(2.1, [navigation] { navigation->popViewControllerAnimated(false); });
    };
    const auto out = walk::replay(demoWaiting(10, 0.3), options);
    for (const auto& timer : timers) timer->invalidate();
    expectOutcome(out, c.fails, 3);
  }
}

// A walk written down plays back as the same events, so a failure's list replays it.
TEST(Walk, WrittenWalkReadsBack) {
  walk::Script script;
  script.seed = 7;
  script.start = "lilaoshi";
  script.events = {{0.35, "tap", {187.5, 320.25}, {}, 0, "", "Button \"返回\"", std::nullopt},
                   {1.2, "drag", {10, 300}, {200, 300}, 0.4, "", "", std::nullopt},
                   {0.05, "wheel", {160, 400}, {}, -2, "", "", std::nullopt},
                   {0.5, "type", {}, {}, 0, "你好 \"😀\"\n", "", std::nullopt},
                   {0.5, "key", {}, {}, 0, "backspace", "", std::nullopt},
                   {3, "signin", {}, {}, 0, "new", "", std::nullopt},
                   {0.1, "reopen", {30, 40}, {20, 42}, 0, "", "ChatViewController", std::nullopt},
                   {0.3, "tap", {120.125, 398.25}, {}, 0, "", "ChatListCell", ui::Point{187.5, 405}},
                   {0.3, "press", {12, 30.5}, {}, 1.25, "", "", ui::Point{63.636, 249.86}},
                   {0.1, "reopen", {31.5, 44}, {20, 42}, 0, "", "ChatViewController", ui::Point{30, 40}}};
  const auto back = walk::parseScript(walk::format(script));
  EXPECT_EQ(back.seed, 7u);
  EXPECT_EQ(back.start, "lilaoshi");
  ASSERT_EQ(back.events.size(), script.events.size());
  for (std::size_t i = 0; i < script.events.size(); ++i) {
    EXPECT_EQ(walk::format(back.events[i]), walk::format(script.events[i])) << i;
    EXPECT_EQ(back.events[i].text, script.events[i].text) << i;
    EXPECT_EQ(back.events[i].aim.has_value(), script.events[i].aim.has_value()) << i;
  }
}

}  // namespace
