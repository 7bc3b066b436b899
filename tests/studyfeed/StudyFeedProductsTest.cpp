/*
 * Drives the product pages, their cells and the scan button, and the request facade, against a
 * fake service on the test clock. The fixture points apiHost at that service and installs hooks:
 * one turns a module list call into a real request, the other records scan taps in a list. Replies
 * arrive through the main loop, so a test scripts the reply first, then opens or refreshes a page,
 * runs the loop until idle and only then checks. Some tests also read colours from pictures of the
 * window.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <string>

#include "StudyFeedFixture.h"
#include "StudyFeedTestParts.h"
#include "english/ZQVAutoLearingModuleListRequest.h"
#include "net/HttpEngine.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/feed/ZQVStudyDynamicManager.h"
#include "studyfeed/products/ZQVBannerScanClickView.h"
#include "studyfeed/products/ZQVNumbrookViewController.h"
#include "studyfeed/products/ZQVProbeworksViewController.h"
#include "studyfeed/products/ZQVSkybridgeClassViewController.h"
#include "studyfeed/products/ZQVStoryGalaViewController.h"
#include "studyfeed/products/ZQVStudyBannerTableViewCell.h"
#include "studyfeed/products/ZQVVerboViewController.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "tools/service/FakeService.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using sys::Json;

using namespace studyfeed_test;

namespace studyfeed_products_test {

// Builds events dated from 1 March 2016 on, with grades cycling from A to D: events(3) ends on
// 2016-03-03 with a C. The day is written after a fixed 0, so the count has to stay at 9 or below
// for a two-digit day.
Json events(int count) {
  Json list = Json::array();
  const char* grades[] = {"A", "B", "C", "D"};
  for (int i = 0; i < count; ++i)
    list.push_back({{"time", "2016-03-0" + std::to_string(i + 1) + " 10:00:00"},
                    {"text", "完成了第" + std::to_string(i + 1) + "课"},
                    {"score", grades[i % 4]}});
  return list;
}

// A plain screen the scan hook hands back, remembering what it was asked for.
struct ScanAsked {
  // The scan hook fills these members by position, so changing their order changes which argument
  // lands where.
  int pageType = 0;
  std::string student, homeworkType, homeworkId;
};

}  // namespace studyfeed_products_test

using namespace studyfeed_products_test;

// Each test gets its own service and scan record. The base class is built first and destroyed
// last, so the window, clock and signed-in user are there for the whole life of this class.
class StudyFeedProducts : public StudyFeedFixture {
 protected:
  StudyFeedProducts() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    // The service has to run before its host is asked for below. A constructor cannot use a fatal
    // assertion, so the outcome is kept in started and SetUp stops the test if it is false.
    started = service.start();
    // Set after the settings file is loaded, so that requests reach the fake service whatever host
    // the file names.
    sys::Config::set("apiHost", service.host());
    StudyFeedHooks hooks;
    hooks.sendModuleList = [](const Json& params, std::function<void(const Json&)> success,
                              std::function<void(const sys::Error&)> failure) {
      auto request = ZQVAutoLearingModuleListRequest::autoLearningModuleListNetWork();
      // Neither callback uses request itself. The captured copies keep it alive until the reply
      // comes, which is after the hook has returned.
      request->requestAutoLearingModuleListAction([request, success](const Json& reply) { success(reply); },
                                                  [request, failure](const sys::Error& error) { failure(error); },
                                                  params);
    };
    // The hook captures this and writes to scans, so it must be taken off before the fixture goes.
    // The two unnamed texts and the navigation controller are not recorded.
    hooks.scanPage = [this](int pageType, const std::string& student, const std::string& homeworkType,
                            const std::string& homeworkId, const std::string&, const std::string&,
                            const std::shared_ptr<ui::NavigationController>&) {
      scans.push_back({pageType, student, homeworkType, homeworkId});
    };
    setStudyFeedHooks(std::move(hooks));
  }
  ~StudyFeedProducts() override {
    // Taken off first, because the scan hook still points at this object.
    setStudyFeedHooks({});
    // Members are destroyed after this body, so the service is still standing while the
    // connections to it are closed.
    net::HttpEngine::closeIdleConnections();
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  // Shows the page in a navigation controller and lets its first load finish.
  std::shared_ptr<ui::NavigationController> open(const std::shared_ptr<ZQVStudyBannerViewController>& page) {
    auto nav = std::make_shared<ui::NavigationController>(page);
    env.show(nav);
    // The first load is asynchronous; without this the page would be checked before its reply has
    // arrived.
    env.runUntilIdle();
    return nav;
  }

  fake::FakeService service;
  bool started = false;
  std::vector<ScanAsked> scans;
};

TEST_F(StudyFeedProducts, TheFacadeSendsWhatItHasAndReadsTheEvents) {
  struct Case {
    const char* student;
    const char* module;
    // Empty arguments are left out of the request, not sent as empty texts: with no student and
    // module "2", only module is sent.
    Json sent;
  } const cases[] = {
      {"3001", "2", {{"module", "2"}, {"studentUserId", "3001"}}},
      {"", "2", {{"module", "2"}}},
      {"", "", Json::object()},
  };
  // Scripted once and given to all three requests below; a reply stays in force until another one
  // is set for the same path.
  service.reply("/001/16/1", fake::Reply::result(1, "", {{"learningEvents", events(3)}}));
  for (const auto& c : cases) {
    // These are reset for each case, so calls == 1 shows that this request's callback ran exactly
    // once.
    std::optional<std::vector<ZQVAutoLearningModuleModel>> got;
    int calls = 0;
    ZQVStudyDynamicManager::requestAutoLearningModuleListBlock(
        [&](auto list, auto error) {
          ++calls;
          got = list;
          EXPECT_FALSE(error);
        },
        c.student, c.module);
    env.runUntilIdle();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->size(), 3u);
    EXPECT_EQ((*got)[0].text, "完成了第1课");
    EXPECT_EQ((*got)[2].score, "C");
    // The newest request is at the back, so each case is compared with its own parameters and not
    // with those of an earlier one.
    EXPECT_EQ(service.requestsTo("/001/16/1").back().params, c.sent) << c.sent.dump();
  }

  // Separates a reply without usable events from a failed one. A learningEvents that is an object,
  // or no data at all, counts as success with an empty list; a body that is not JSON, or a result
  // of 0, gives an error.
  struct Reply {
    const char* name;
    fake::Reply reply;
    bool failed;
    std::size_t events;
  } const replies[] = {
      {"events an object", fake::Reply::result(1, "", {{"learningEvents", {{"text", "x"}}}}), false, 0},
      {"no data", fake::Reply::result(1, ""), false, 0},
      {"not JSON", fake::Reply::text("<html>"), true, 0},
      {"refused", fake::Reply::result(0, "服务繁忙"), true, 0},
  };
  for (const auto& r : replies) {
    service.reply("/001/16/1", r.reply);
    int calls = 0;
    bool failed = false;
    std::size_t count = 0;
    ZQVStudyDynamicManager::requestAutoLearningModuleListBlock(
        [&](auto list, auto error) {
          ++calls;
          failed = error.has_value();
          count = list ? list->size() : 0;
          // Compares the two flags, so it fails both when list and error are set together and when
          // neither is.
          EXPECT_NE(list.has_value(), error.has_value());
        },
        "3001", "1");
    env.runUntilIdle();
    EXPECT_EQ(calls, 1) << r.name;
    EXPECT_EQ(failed, r.failed) << r.name;
    EXPECT_EQ(count, r.events) << r.name;
  }
}

TEST_F(StudyFeedProducts, TheFeedListHasNoPathAndSendsNothing) {
  // Counted before the call, so the last check can show that the error came without any request
  // reaching the service.
  const auto before = service.requests().size();
  int calls = 0;
  ZQVStudyDynamicManager::requestStudyDynamicListBlock(
      [&](auto list, auto error) {
        ++calls;
        EXPECT_FALSE(list);
        EXPECT_TRUE(error);
      },
      10);
  env.runUntilIdle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(service.requests().size(), before);
}

TEST_F(StudyFeedProducts, FivePagesIntroduceTheirProducts) {
  struct Case {
    std::shared_ptr<ZQVStudyBannerViewController> page;
    const char* moduleType;
    std::string title;
    ui::Color colour;
    // The expected scan type runs alongside the module type: types 1 to 5 open the scan page with
    // 90 to 94, and homeworkType repeats the module type.
    int scanType;
    const char* homeworkType;
  } const cases[] = {
      {std::make_shared<ZQVSkybridgeClassViewController>(), "1", "星桥讲堂", ui::Color::rgb256(252, 130, 121), 90, "1"},
      {std::make_shared<ZQVVerboViewController>(), "2", "我是词骁", ui::Color::rgb256(61, 203, 159), 91, "2"},
      {std::make_shared<ZQVNumbrookViewController>(), "3", "数溪", ui::Color::rgb256(157, 137, 241), 92, "3"},
      {std::make_shared<ZQVProbeworksViewController>(), "4", "探微坊", ui::Color::rgb256(74, 144, 226), 93, "4"},
      {std::make_shared<ZQVStoryGalaViewController>(), "5", "绘话Gala", ui::Color::rgb256(245, 166, 35), 94, "5"},
  };
  service.reply("/001/16/1", fake::Reply::result(1, "", {{"learningEvents", events(2)}}));
  for (const auto& c : cases) {
    // Both values must be set before the page is opened, since opening it sends the first request
    // and that request carries them.
    c.page->setModuleType(c.moduleType);
    c.page->setStudentUserId("3001");
    open(c.page);
    EXPECT_EQ(c.page->nameLabel()->text(), c.title);
    EXPECT_EQ(c.page->nameLabel()->textColor(), c.colour);
    EXPECT_EQ(c.page->scanClickView()->backgroundColor(), c.colour);
    EXPECT_TRUE(env.findByText(c.title)) << "the title in the bar";
    EXPECT_EQ(service.requestsTo("/001/16/1").back().params,
              (Json{{"module", c.moduleType}, {"studentUserId", "3001"}}));
    // The scan button sits level with the description's last line.
    EXPECT_EQ(c.page->scanClickView()->frame().maxY(), c.page->introduceLabel1()->frame().maxY());
    // The website comes from the loaded settings, so the text is compared with the setting and not
    // with a fixed address.
    EXPECT_NE(shownText(*c.page->introduceLabel2()).find(sys::Config::string("website")), std::string::npos);
    c.page->scanClickView()->button()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    // Guards the calls to back() below, which are undefined on an empty vector. The list grows by
    // one tap per page, so the last entry belongs to the current case.
    ASSERT_FALSE(scans.empty());
    EXPECT_EQ(scans.back().pageType, c.scanType);
    EXPECT_EQ(scans.back().homeworkType, c.homeworkType);
    EXPECT_EQ(scans.back().student, "3001");
    EXPECT_EQ(scans.back().homeworkId, "");
  }
}

TEST_F(StudyFeedProducts, EventsRunDownATimeline) {
  service.reply("/001/16/1", fake::Reply::result(1, "", {{"learningEvents", events(3)}}));
  auto page = std::make_shared<ZQVNumbrookViewController>();
  open(page);
  EXPECT_TRUE(service.requestsTo("/001/16/1").back().params.empty()) << "opened bare, nothing is sent";
  ASSERT_EQ(page->dataSource().size(), 3u);
  auto table = page->tableview();
  // The cast gives null if the table has no such cell or one of another type, hence the check of
  // both pointers before they are used.
  auto first = std::dynamic_pointer_cast<ZQVStudyBannerTableViewCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  auto last = std::dynamic_pointer_cast<ZQVStudyBannerTableViewCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
  ASSERT_TRUE(first && last);
  EXPECT_EQ(shownText(*first->contentLabel()), "完成了第1课 得 A");
  EXPECT_EQ(first->dateLabel()->text(), "2016年03月01日 10:00");
  // The line has two pieces. The first row hides line1 and the last row hides line0, so that
  // nothing runs on beyond either end of the timeline.
  EXPECT_TRUE(first->line1()->isHidden());
  EXPECT_FALSE(first->line0()->isHidden());
  // The newest row stands out by size: its dot is 16 wide, the last row's only 10.
  EXPECT_EQ(first->dot()->frame().width(), 16);
  EXPECT_EQ(first->dot()->backgroundColor(), ui::Color::rgb256(157, 137, 241));
  EXPECT_TRUE(last->line0()->isHidden());
  EXPECT_EQ(last->dot()->frame().width(), 10);
  EXPECT_EQ(last->line()->frame().x(), 0) << "the last rule runs the full width";
  const auto snapshot = env.snapshot();
  // Cell frames are relative to their parents, while colours are read from a picture of the
  // window, so the frame is converted first. The colour is then taken at the dot's centre, away
  // from its smoothed edge.
  const auto dot = test::UiEnvironment::frameInWindow(*first->dot());
  EXPECT_TRUE(test::near(ui::Color::rgb256(157, 137, 241),
                         test::UiEnvironment::colorAt(snapshot, {dot.x() + dot.width() / 2, dot.y() + dot.height() / 2})))
      << "the first dot in the product's colour";
  const auto name = test::UiEnvironment::frameInWindow(*page->nameLabel());
  // Smoothed letters hold many blended shades, so pixels close to the colour are counted instead
  // of testing one point.
  EXPECT_GT(test::UiEnvironment::pixelsNear(snapshot, name, ui::Color::rgb256(157, 137, 241)), 10) << "the name drawn";
  const auto shot = std::filesystem::current_path() / "screenshots" / "studyfeed" / "product.png";
  std::filesystem::create_directories(shot.parent_path());
  EXPECT_TRUE(env.screenshot(shot));
}

TEST_F(StudyFeedProducts, EmptyRepliesShowOneBlockAndFailuresKeepTheRows) {
  service.reply("/001/16/1", fake::Reply::result(1, "", {{"learningEvents", Json::array()}}));
  auto page = std::make_shared<ZQVNumbrookViewController>();
  open(page);
  ASSERT_TRUE(page->noDataView());
  EXPECT_TRUE(env.findByText("你的孩子暂时没有学习进度"));
  // Loads the same empty reply a second time, so a page that added a block on each load would show
  // two.
  page->refreshLoad();
  env.runUntilIdle();
  EXPECT_EQ(env.findAllByText("你的孩子暂时没有学习进度").size(), 1u) << "never stacked";

  service.reply("/001/16/1", fake::Reply::result(1, "", {{"learningEvents", events(2)}}));
  page->refreshLoad();
  env.runUntilIdle();
  EXPECT_FALSE(page->noDataView()) << "rows take the block's place";
  EXPECT_FALSE(env.findByText("你的孩子暂时没有学习进度"));

  service.reply("/001/16/1", fake::Reply::result(0, "孩子不存在"));
  page->refreshLoad();
  env.runUntilIdle();
  // The failed load leaves the two rows of the load before it in place and shows the service's own
  // message; the empty block must not come back either.
  EXPECT_EQ(page->dataSource().size(), 2u);
  EXPECT_FALSE(page->noDataView());
  EXPECT_TRUE(env.findByText("孩子不存在"));
}

TEST_F(StudyFeedProducts, GradesAndRowHeights) {
  struct Case {
    const char* score;
    std::string shown;
  } const cases[] = {{"B", "读完了 得 B"}, {"85", "读完了"}, {"b", "读完了"}, {"", "读完了"}, {"AB", "读完了"}};
  // Of these scores only the single capital B is appended to the text. A number, a small letter,
  // an empty score and two letters leave the text as it is.
  for (const auto& c : cases) {
    ZQVAutoLearningModuleModel event{"", "读完了", c.score};
    EXPECT_EQ(ZQVStudyBannerTableViewCell::attrsWithModel(event).string(), c.shown) << c.score;
  }
  ZQVAutoLearningModuleModel event{"", "读完了", "B"};
  auto cell = std::make_shared<ZQVStudyBannerTableViewCell>(ui::TableViewCellStyle::Default, "VerboCell");
  cell->showDateWithModel(event);
  // An event without a time leaves the date empty instead of showing a half-filled pattern.
  EXPECT_EQ(cell->dateLabel()->text(), "");
  // The static height is worked out from the event alone and has to match the label of a real
  // cell: its height plus 55 for everything around it.
  EXPECT_DOUBLE_EQ(ZQVStudyBannerTableViewCell::cellHeightModel(event), cell->contentLabel()->frame().height() + 55);
  const auto text = ZQVStudyBannerTableViewCell::attrsWithModel(event);
  // The grade is the last run of the text, so back() reaches it; this holds only for an event
  // whose grade is shown.
  const auto& grade = text.runs.back();
  EXPECT_TRUE(grade.font->bold);
  EXPECT_EQ(grade.color, ui::Color::rgb256(99, 163, 9));
  EXPECT_EQ(text.lineSpacing, 0) << "the event's lines stand at the font's own spacing";
}

TEST_F(StudyFeedProducts, ScanButtonPulses) {
  auto button = std::make_shared<ZQVBannerScanClickView>(ui::Rect{0, 0, 42, 42}, ui::Color::rgb256(252, 130, 121));
  EXPECT_EQ(button->cornerRadius(), 21);
  // The ring reaches 3 points beyond the button on every side: 42 + 2 * 3 = 48 wide, starting at
  // -3. Its radius is half of that, 24, which keeps it a circle round the button's radius of 21.
  EXPECT_EQ(button->bgLayer()->frame(), (ui::Rect{-3, -3, 48, 48}));
  EXPECT_EQ(button->bgLayer()->cornerRadius(), 24);
  // The resting opacity equals the pulse's starting value, so the ring falls back to 0.2 when the
  // animation is removed.
  EXPECT_EQ(button->bgLayer()->alpha(), 0.2);
  EXPECT_EQ(button->bgLayer()->animationKeys(), (std::vector<std::string>{"aAlpha"}));
  EXPECT_EQ(button->label()->text(), "扫码\n学习");
  const auto pulse = ZQVBannerScanClickView::AlphaLight(2.0);
  EXPECT_EQ(pulse.keyPath, "opacity");
  EXPECT_EQ(pulse.fromValue, 0.2);
  EXPECT_EQ(pulse.toValue, 0);
  // This is the time of one direction. With autoreverses, a full pulse takes 4 seconds.
  EXPECT_EQ(pulse.duration, 2.0);
  EXPECT_TRUE(std::isinf(pulse.totalDuration())) << "it pulses until taken off";
  EXPECT_EQ(pulse.timingFunction, "easeIn");
  EXPECT_TRUE(pulse.autoreverses);
  int taps = 0;
  // An empty callback must be harmless: the tap below may neither call it nor lose the real one,
  // so exactly one tap is counted.
  button->addTarget(nullptr);
  button->addTarget([&taps] { ++taps; });
  button->button()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(taps, 1);
  button->bgLayer()->removeAllAnimations();
  EXPECT_EQ(button->bgLayer()->alpha(), 0.2) << "a steady ring once the pulse is taken off";
}

// On a product page the ring round the scan button fades from 0.2 to clear in 2 s and back in 2 s,
// easing in each way; taken off, it stays at 0.2. Read from pictures at those times.
TEST_F(StudyFeedProducts, TheScanButtonsHaloPulsesOnScreen) {
  service.reply("/001/16/1", fake::Reply::result(1, "", {{"learningEvents", events(1)}}));
  auto page = std::make_shared<ZQVNumbrookViewController>();
  // Read before the page opens, as the moments below are measured from here.
  const double opened = sys::MainLoop::shared().now();
  open(page);
  // If opening had moved the clock, the pulse would have begun at an unknown moment and every
  // sample below would be shifted.
  ASSERT_EQ(sys::MainLoop::shared().now(), opened) << "the pulse began as the page opened";
  auto button = page->scanClickView();
  ASSERT_TRUE(button && button->backgroundColor());
  const ui::Rect where = test::UiEnvironment::frameInWindow(*button);
  // Halfway across the 3-point ring above the button, over the white title band.
  const ui::Point ring{where.midX(), where.y() - 1.5};
  const ui::Color colour = *button->backgroundColor();
  // Works the ring's opacity back from its blend with white. A component is shown as 1 - a * (1 -
  // c), so a = (1 - shown) / (1 - c). For a green of 137, c is 0.537; at opacity 0.2 it is shown
  // as 0.907, and 0.093 / 0.463 gives 0.2 again.
  auto opacityShown = [&](const QImage& shot) {
    const ui::Color c = test::UiEnvironment::colorAt(shot, ring);
    // Read in the component where the colour stands furthest from white.
    const double channels[][2] = {{c.r, colour.r}, {c.g, colour.g}, {c.b, colour.b}};
    // Starts at red and moves to any smaller component: with 157, 137 and 241 it ends on green.
    // The colour must not be pure white, or the division below would be by zero.
    const auto* most = &channels[0];
    for (const auto& channel : channels)
      if (channel[1] < (*most)[1]) most = &channel;
    return (1 - (*most)[0]) / (1 - (*most)[1]);
  };
  // How far the easeIn curve has come at half its time, well short of 0.5. One second in, the
  // opacity is therefore 0.2 * (1 - 0.31536), about 0.137. The way back mirrors the way out, so
  // the value at 3 s is the same as at 1 s.
  constexpr double kEaseInAtHalf = 0.31536;
  struct Moment {
    double at;
    double opacity;
  } const moments[] = {{0, 0.2}, {1, 0.2 * (1 - kEaseInAtHalf)}, {2, 0}, {3, 0.2 * (1 - kEaseInAtHalf)}, {4, 0.2}};
  const auto folder = std::filesystem::current_path() / "screenshots" / "studyfeed";
  // Only its opacity changes: the ring stands where it is, at its size.
  const auto halo = button->bgLayer();
  const ui::Rect haloAt = test::UiEnvironment::frameInWindow(*halo);
  for (const auto& moment : moments) {
    // Advances by what is left to the moment, not by a fixed step, so any time spent in the loop
    // does not add up.
    env.advance(opened + moment.at - sys::MainLoop::shared().now());
    const QImage shot = env.snapshot();
    // One step of an 8-bit green is worth about 0.008 of opacity here, so the tolerance allows for
    // rounding but not for a wrong curve: a straight fade would show 0.1 at 1 s.
    EXPECT_NEAR(opacityShown(shot), moment.opacity, 0.015) << moment.at << " s";
    // The presentation holds the values on screen in the middle of an animation, while the view's
    // own centre is the resting one. Comparing the two would reveal any movement.
    const auto shown = halo->presentation();
    EXPECT_EQ(shown.center, halo->center()) << moment.at << " s";
    EXPECT_TRUE(shown.transform.isIdentity()) << moment.at << " s";
    EXPECT_EQ(test::UiEnvironment::frameInWindow(*halo), haloAt) << moment.at << " s";
    if (moment.at == 0 || moment.at == 2)
      env.screenshot(folder / ("halo-" + std::to_string(int(moment.at)) + "s.png"));
  }
  button->bgLayer()->removeAllAnimations();
  // This lands 5 s after opening, when a pulse still running would show about 0.137, so reading
  // 0.2 proves that it has stopped.
  env.advance(1);
  EXPECT_NEAR(opacityShown(env.snapshot()), 0.2, 0.015) << "a steady ring once the pulse is taken off";
}
