#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "tools/service/FakeService.h"

#include "StudyFeedFixture.h"
#include "net/HttpEngine.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/cards/ZQVBottomButtonView.h"
#include "studyfeed/cards/ZQVFunctionRecommendView.h"
#include "studyfeed/feed/ZQVOperationStudyDynamic.h"
#include "studyfeed/feed/ZQVStudyDynamicDB.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "studyfeed/feed/ZQVStudyDynamicNoDataView.h"
#include "studyfeed/feed/ZQVStudyDynamicViewController.h"
#include "studyfeed/products/ZQVNumbrookViewController.h"
#include "studyfeed/products/ZQVSkybridgeClassViewController.h"
#include "studyfeed/products/ZQVStoryGalaViewController.h"
#include "studyfeed/products/ZQVVerboViewController.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using sys::Json;

namespace studyfeed_screen_test {

struct Opened {
  std::string what;
  std::vector<std::string> values;
  bool operator==(const Opened&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Opened& opened) {
  out << opened.what;
  for (const auto& value : opened.values) out << " [" << value << "]";
  return out;
}

}  // namespace studyfeed_screen_test

using namespace studyfeed_screen_test;

class StudyFeedScreen : public StudyFeedFixture {
 protected:
  StudyFeedScreen() {
    StudyFeedHooks hooks;
    hooks.childUserIds = [this] { return children; };
    hooks.scanPage = [this](int type, const std::string& student, const std::string& homeworkType,
                            const std::string& homeworkId, const std::string& question, const std::string& sub,
                            const std::shared_ptr<ui::NavigationController>&) {
      opened.push_back({"scan", {std::to_string(type), student, homeworkType, homeworkId, question, sub}});
    };
    hooks.spokenHomeworkDetails = [this](const ZQVStudyDynamicModel& item, const std::string& child) {
      opened.push_back({"spoken", {item.homeworkId, child}});
      return std::make_shared<ui::ViewController>();
    };
    hooks.compositionDetails = [this](const std::string& id, const std::string& title, const std::string& text,
                                      const std::string& type) {
      opened.push_back({"composition", {id, title, text, type}});
      return std::make_shared<ui::ViewController>();
    };
    hooks.wrongExerciseExplanation = [this](const std::shared_ptr<ZQVStudyDynamicModel>& item,
                                            const std::vector<std::string>& images) {
      opened.push_back({"explanation", {item->noticeId, images.empty() ? "" : images[0]}});
      return std::make_shared<ui::ViewController>();
    };
    hooks.addChild = [this] {
      opened.push_back({"addChild", {}});
      return std::make_shared<ui::ViewController>();
    };
    hooks.closeRecoringVoice = [this] { ++voiceStops; };
    setStudyFeedHooks(std::move(hooks));
    sys::NotificationCenter::defaultCenter().addObserver(observer, "RefreshWithChatListExchanged",
                                                         [this](const sys::Notification&) { ++refreshes; });
  }
  ~StudyFeedScreen() override {
    setStudyFeedHooks({});
    net::HttpEngine::closeIdleConnections();  // the service stops without waiting out its keep-alive
  }

  void store(const std::string& id, Json details = Json{{"homeworkType", "1"}, {"learningDynaType", "1"}}) {
    details["studentUserId"] = "3001";
    if (!details.contains("homeworkName")) details["homeworkName"] = "练习" + id;
    details["studentRealName"] = "小明";
    Json message{{"noticeId", id}, {"content", "c" + id}, {"sendTime", "2026-03-01 09:00:00"},
                 {"learningDynaType", details.value("learningDynaType", "")}, {"learningDynaContent", details.dump()}};
    auto item = ZQVStudyDynamicModel::studyDynamicWithDic(message);
    item->unreadCount = "1";
    item->loginUserId = *user;
    ZQVOperationStudyDynamic::addStudyDynamicModelToDB(item);
  }
  std::shared_ptr<ZQVStudyDynamicViewController> open() {
    screen = std::make_shared<ZQVStudyDynamicViewController>();
    nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    env.show(nav);
    nav->pushViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }
  void pull() {
    screen->refreshLoad();
    env.advance(0.4);
    env.runUntilIdle();
  }
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& item : screen->dataSource()) out.push_back(item->noticeId);
    return out;
  }
  static std::vector<std::string> range(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
  }
  int topRow() {
    auto table = screen->tableview();
    for (int row = 0; row < static_cast<int>(screen->dataSource().size()); ++row)
      if (table->rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0)).maxY() > table->contentOffset().y + 0.5)
        return row;
    return -1;
  }
  template <class Cell>
  std::shared_ptr<Cell> cellAt(int row) {
    auto table = screen->tableview();
    table->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
    table->layoutIfNeeded();
    return std::dynamic_pointer_cast<Cell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }

  std::vector<std::string> children{"3001"};
  std::vector<Opened> opened;
  int voiceStops = 0;
  int refreshes = 0;
  std::shared_ptr<int> observer = std::make_shared<int>(0);
  std::shared_ptr<ZQVStudyDynamicViewController> screen;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(StudyFeedScreen, PagesOfTenComeOlderAboveWithoutMovingTheView) {
  for (int id = 101; id <= 125; ++id) store(std::to_string(id));
  EXPECT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), 25);
  open();
  EXPECT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), 0) << "read before the first page shows";
  EXPECT_EQ(ZQVStudyDynamicDB::getStudyDynamicUnreadCount(), 0);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(screen->dataSource().empty());
  env.advance(0.4);
  env.runUntilIdle();
  EXPECT_EQ(ids(), range(116, 125));
  auto table = screen->tableview();
  EXPECT_NEAR(table->contentOffset().y + table->frame().height(), table->contentSize().height, 1)
      << "the newest at the bottom";

  pull();
  EXPECT_EQ(ids(), range(106, 125));
  EXPECT_EQ(topRow(), 10) << "116 stays where it was";
  pull();
  EXPECT_EQ(ids(), range(101, 125));
  pull();
  EXPECT_EQ(ids(), range(101, 125));
  EXPECT_EQ(screen->indexPage(), 30);
  EXPECT_TRUE(env.findByText(ZQVStudyDynamicViewController::kTitle));
}

TEST_F(StudyFeedScreen, AnItemArrivingWhileOpenDoesNotShowTheBorderTwice) {
  for (int id = 101; id <= 112; ++id) store(std::to_string(id));
  open();
  env.advance(0.4);
  env.runUntilIdle();
  EXPECT_EQ(ids(), range(103, 112));
  store("113");
  pull();
  EXPECT_EQ(ids(), range(101, 112)) << "103 once; 113 waits for the next opening";
}

TEST_F(StudyFeedScreen, EmptyStates) {
  struct Case {
    const char* name;
    std::vector<std::string> children;
    std::optional<std::string> user;
    bool storeOne;
    std::optional<std::string> shown;
  } const cases[] = {
      {"no child", {}, "20001", true, "你还未绑定孩子"},
      {"nobody", {"3001"}, std::nullopt, false, "你还未绑定孩子"},
      {"no items", {"3001"}, "20001", false, "暂时还没有新的学习动态"},
      {"items", {"3001"}, "20001", true, std::nullopt},
  };
  for (const auto& c : cases) {
    user = "p_" + std::string(c.name);
    if (c.storeOne) store("101");
    user = c.user ? std::optional<std::string>("p_" + std::string(c.name)) : std::nullopt;
    children = c.children;
    refreshes = 0;
    open();
    env.advance(0.4);
    env.runUntilIdle();
    EXPECT_EQ(screen->noDataView() != nullptr, c.shown.has_value()) << c.name;
    if (c.shown) {
      EXPECT_TRUE(env.findByText(*c.shown)) << c.name;
    }
    EXPECT_EQ(refreshes, c.children.empty() || !c.user ? 0 : 1) << c.name;
    screen->leftBackNavBar();
    env.runUntilIdle();
  }
  user = "20001";
  children = {};
  open();
  std::shared_ptr<ui::Button> bind;
  for (const auto& button : env.findAllOf<ui::Button>())
    if (button->currentTitle() == "立即绑定孩子") bind = button;
  ASSERT_TRUE(bind);
  bind->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(opened, (std::vector<Opened>{{"addChild", {}}}));
}

// Items arriving while the feed shows "no items" fill it at once when it is in view, and only then
// count as read: with another screen over it they wait, unread, until the feed is back.
TEST_F(StudyFeedScreen, ItemsArrivingUnderAnotherScreenStayUnreadUntilTheFeedIsBack) {
  open();
  env.advance(0.4);
  env.runUntilIdle();
  ASSERT_TRUE(env.findByText("暂时还没有新的学习动态"));
  nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  env.runUntilIdle();

  store("101");
  ASSERT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), 1);
  sys::NotificationCenter::defaultCenter().post("RefreshWithChatListExchanged");
  env.runUntilIdle();
  EXPECT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), 1) << "marked read under another screen";
  EXPECT_TRUE(screen->dataSource().empty());

  nav->popViewControllerAnimated(false);
  env.runUntilIdle();
  EXPECT_EQ(ids(), (std::vector<std::string>{"101"}));
  EXPECT_FALSE(screen->noDataView());
  EXPECT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), 0);

  // In view, an arrival fills the feed at once (a feed that went back to "no items" by a reopen).
  screen->leftBackNavBar();
  env.runUntilIdle();
  user = "20002";
  open();
  env.advance(0.4);
  env.runUntilIdle();
  ASSERT_TRUE(screen->noDataView());
  store("201");
  sys::NotificationCenter::defaultCenter().post("RefreshWithChatListExchanged");
  env.runUntilIdle();
  EXPECT_EQ(ids(), (std::vector<std::string>{"201"}));
  EXPECT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), 0);
}

TEST_F(StudyFeedScreen, EachKindGetsItsCardAndHeight) {
  struct Case {
    const char* type;
    const char* kind;
    std::string identifier;
  } const cases[] = {
      {"1", "1", "studyDynamicCell_UP_0"},          {"1", "3", "studyDynamicCell_UP_1"},
      {"1", "2", "studyDynamicCell_UP_2"},          {"2", "1", "studyDynamicCell_SPOKEN_0"},
      {"2", "3", "studyDynamicCell_SPOKEN_0"},      {"2", "2", "studyDynamicCell_SPOKEN_2"},
      {"3", "3", "studyDynamicCell_composition"},   {"3", "2", "studyDynamicCell_composition_UNFINISH"},
      {"4", "3", "studyDynamicCell_READ_0"},        {"4", "1", "studyDynamicCell_READ_2"},
      {"", "4", "studyDynamicCell_WRONG_REMIND"},   {"9", "5", "studyDynamicCell_inde_composition"},
      {"", "6", "studyDynamicCell_STUDYSTATUS_0"},  {"", "7", "studyDynamicCell_WRONG_PUSH"},
      {"", "8", "EMPTY_CELL"},                      {"", "", "EMPTY_CELL"},
  };
  int id = 101;
  for (const auto& c : cases) store(std::to_string(id++), Json{{"homeworkType", c.type}, {"learningDynaType", c.kind}});
  open();
  env.advance(0.4);
  env.runUntilIdle();
  ASSERT_EQ(screen->dataSource().size(), 10u);
  pull();
  ASSERT_EQ(screen->dataSource().size(), std::size(cases));
  for (std::size_t row = 0; row < std::size(cases); ++row) {
    const auto& item = *screen->dataSource()[row];
    EXPECT_EQ(ZQVStudyDynamicViewController::identifierOf(item), cases[row].identifier) << row;
    const double height = ZQVStudyDynamicViewController::heightOf(item);
    EXPECT_EQ(height == 0, cases[row].identifier == "EMPTY_CELL") << row;
    if (height == 0) continue;  // a row of no height is never on screen
    auto cell = cellAt<ui::TableViewCell>(static_cast<int>(row));
    ASSERT_TRUE(cell) << row;
    EXPECT_EQ(cell->reuseIdentifier(), cases[row].identifier);
  }
}

TEST_F(StudyFeedScreen, ButtonsLeadWhereTheyShould) {
  store("101", {{"homeworkType", "1"}, {"learningDynaType", "2"}, {"homeworkId", "h1"}});
  store("102", {{"homeworkType", "1"}, {"learningDynaType", "1"}, {"homeworkId", "h2"}, {"wrongQuestionCnt", "2"}});
  store("103", {{"homeworkType", "1"}, {"learningDynaType", "3"}, {"homeworkId", "h3"}});
  store("104", {{"homeworkType", "2"}, {"learningDynaType", "2"}, {"homeworkId", "h4"}});
  store("105", {{"homeworkType", "3"}, {"learningDynaType", "3"}, {"compositionId", "c5"}, {"homeworkName", "春"},
                {"summary", "春天"}});
  store("106", {{"homeworkType", ""}, {"learningDynaType", "5"}, {"compositionId", "c6"}, {"homeworkName", "猫"},
                {"summary", "小猫"}});
  store("107", {{"homeworkType", ""}, {"learningDynaType", "4"}, {"homeworkId", "h7"}});
  store("108", {{"homeworkType", ""}, {"learningDynaType", "7"}, {"dataServerDomain", "http://f/"},
                {"questionImg", "q.png"}});
  store("109", {{"homeworkType", "2"}, {"learningDynaType", "3"}, {"homeworkId", "h9"}});
  children = {"3001", "3001"};
  open();
  env.advance(0.4);
  env.runUntilIdle();
  ASSERT_EQ(screen->dataSource().size(), 9u);
  auto tapStrip = [](const std::shared_ptr<ZQVBottomButtonView>& strip) {
    strip->button()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  };
  tapStrip(cellAt<ZQVStudyDynamicTableViewCell>(0)->buttonView());
  tapStrip(cellAt<ZQVStudyDynamicTableViewCell>(1)->buttonView());
  cellAt<ZQVStudyDynamicTableViewCell>(2)->recommendView()->jumpButton()->sendActionsForControlEvents(
      ui::ControlEvent::TouchUpInside);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVSkybridgeClassViewController>(nav->topViewController()));
  tapStrip(cellAt<ZQVStudyDynamicSpokenTableViewCell>(3)->buttonView());
  tapStrip(cellAt<ZQVStudyDynamicCompositionTableViewCell>(4)->buttonView());
  tapStrip(cellAt<ZQVStudyDynamicIndeCompoTableViewCell>(5)->buttonView());
  tapStrip(cellAt<ZQVWrongRemindTableViewCell>(6)->buttonView());
  tapStrip(cellAt<ZQVWrongExercisesPushTableViewCell>(7)->buttonView());
  cellAt<ZQVStudyDynamicSpokenTableViewCell>(8)->recommendView()->jumpButton()->sendActionsForControlEvents(
      ui::ControlEvent::TouchUpInside);
  auto verbo = std::dynamic_pointer_cast<ZQVVerboViewController>(nav->topViewController());
  ASSERT_TRUE(verbo);
  EXPECT_EQ(verbo->moduleType(), "2");
  EXPECT_EQ(verbo->studentUserId(), "3001");
  EXPECT_EQ(opened, (std::vector<Opened>{
                        {"scan", {"10", "3001", "6", "h1", "", ""}},
                        {"scan", {"11", "3001", "7", "h2", "", ""}},
                        {"spoken", {"h4", "3001"}},
                        {"composition", {"c5", "春", "春天", "H"}},
                        {"composition", {"c6", "猫", "小猫", "U"}},
                        {"scan", {"11", "3001", "7", "h7", "", ""}},
                        {"explanation", {"108", "http://f/q.png"}},
                    }))
      << "a child listed twice opens one details screen";
  // Every card but the independent composition, the reminder and the explanation stops the voice,
  // and opening a product page stops it once more.
  EXPECT_EQ(voiceStops, 8);
}

TEST_F(StudyFeedScreen, ProductCodesOpenTheirPages) {
  open();
  struct Case {
    int code;
    const char* moduleType;
  } const cases[] = {{90, "1"}, {91, "2"}, {92, "3"}, {93, "4"}, {94, "5"}};
  for (const auto& c : cases) {
    screen->goDetailsClickType(c.code, "3001");
    auto page = std::dynamic_pointer_cast<ZQVStudyBannerViewController>(nav->topViewController());
    ASSERT_TRUE(page) << c.code;
    EXPECT_EQ(page->moduleType(), c.moduleType);
    EXPECT_EQ(page->studentUserId(), "3001");
  }
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVStoryGalaViewController>(nav->topViewController()));
  const auto depth = nav->viewControllers().size();
  screen->goDetailsClickType(95, "3001");
  EXPECT_EQ(nav->viewControllers().size(), depth);
}

TEST_F(StudyFeedScreen, PlayingAndPicturesKeepTheirPlace) {
  open();
  auto& center = sys::NotificationCenter::defaultCenter();
  center.post("START_PLAY", nullptr, Json{{"noticeId", "105"}});
  EXPECT_EQ(screen->playingNoticeId(), "105");
  center.post("END_PLAY");
  EXPECT_EQ(screen->playingNoticeId(), "");
  screen->leftBackNavBar();
  EXPECT_EQ(voiceStops, 1);
  EXPECT_TRUE(screen->dataSource().empty());
}

TEST_F(StudyFeedScreen, AnExplanationTakesItsPictureAndTheRowGrows) {
  fake::FakeService service;
  ASSERT_TRUE(service.start()) << service.startError();
  QImage picture(160, 120, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  service.serveFile("/feed/q.png", std::string(png.constData(), static_cast<std::size_t>(png.size())));
  store("101", {{"homeworkType", ""}, {"learningDynaType", "7"}, {"teacherRealName", "张"},
                {"dataServerDomain", service.url() + "/"}, {"questionImg", "feed/q.png"}});
  open();
  env.advance(0.4);
  env.runUntilIdle();
  env.advance(0.1);
  env.runUntilIdle();
  auto cell = cellAt<ZQVWrongExercisesPushTableViewCell>(0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->buttonView()->button()->currentTitle(), "播放老师的讲解") << "the row filled again still gets its picture";
  EXPECT_DOUBLE_EQ(screen->tableview()->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(),
                   120.0 / 160 * 345 + 164);
}
