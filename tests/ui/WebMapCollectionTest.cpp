// The web view stand-in records loads and scripts and ends them as told; the map records the
// regions it showed; collections lay out a flow of items and reuse cells; swipe cells reveal
// their buttons.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>

#include "ToolkitFixture.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/MapView.h"
#include "ui/ScrollView.h"
#include "ui/SwipeTableViewCell.h"
#include "ui/TableView.h"
#include "ui/WebURLOpener.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

// Acts as the delegate that decides on and follows loads. The question is recorded before the
// decision, so a refused address still leaves a "should:" entry, with no "start" after it.
class PageWatcher : public ui::WebViewDelegate {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> blocked{"tel:"};
  std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView&, const ui::WebRequest& request,
                                                        ui::WebViewNavigationType) override {
    calls.push_back("should:" + request.url);
    // rfind with position 0 is a starts-with test. It respects case, so the default "tel:" would
    // not hold back "TEL:10086".
    for (auto& prefix : blocked)
      if (request.url.rfind(prefix, 0) == 0) return false;
    return true;
  }
  void webViewDidStartLoad(ui::WebView&) override { calls.push_back("start"); }
  void webViewDidFinishLoad(ui::WebView& w) override {
    // The height is cut to a whole number, so a content height of 1200 reads "finish:1200".
    calls.push_back("finish:" + std::to_string(int(w.scrollView()->contentSize().height)));
  }
  void webViewDidFailLoadWithError(ui::WebView&, const sys::Error& e) override {
    calls.push_back("fail:" + std::to_string(e.code));
  }
};

using WebMapCollectionTest = ToolkitTest;

ui::WebRequest request(const std::string& url) {
  ui::WebRequest r;
  r.url = url;
  return r;
}

TEST_F(WebMapCollectionTest, WebViewLoadsEndAsTheEngineIsTold) {
  auto& engine = ui::WebEngine::shared();
  ui::WebLoadOutcome tall;
  tall.contentHeight = 1200;
  tall.duration = 0.5;
  // An outcome answers for addresses that begin with its key, so this one serves /page, /a and /b
  // below.
  engine.setOutcome("http://notice.example/", tall);
  ui::WebLoadOutcome offline;
  offline.succeeds = false;
  offline.error = {sys::url_error::kDomain, sys::url_error::kNotConnectedToInternet, {}};
  engine.setOutcome("http://down.example/", offline);
  // The script is matched by the name inside it: any text holding ResizeImages is meant to give
  // this result, as the function definition evaluated further down shows.
  engine.setScriptResult("ResizeImages", "done");

  auto web = std::make_shared<ui::WebView>(ui::Rect(0, 0, 375, 500));
  auto watcher = std::make_shared<PageWatcher>();
  web->setDelegate(watcher);
  env.window().addSubview(web);

  web->loadHTMLString("<title>通知</title><div>你好</div>", "http://notice.example/page");
  EXPECT_TRUE(web->isLoading());
  // The load is told to last 0.5 seconds. After 0.4 it has been allowed and started but not ended;
  // the further 0.11 brings the clock to 0.51 and the finish arrives.
  env.advance(0.4);
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"should:http://notice.example/page", "start"}));
  env.advance(0.11);
  EXPECT_EQ(watcher->calls.back(), "finish:1200");
  EXPECT_EQ(web->title(), "通知");
  // No script really runs here: the answer is the content height given with the outcome.
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.offsetHeight"), "1200");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("function ResizeImages() {}"), "done");
  // The two evaluations above are counted, including the one that merely defines a function.
  EXPECT_EQ(engine.scripts().size(), 2u);

  web->loadRequest(request("http://down.example/x"));
  env.runUntilIdle();
  EXPECT_EQ(watcher->calls.back(), "fail:-1009");

  // A new load ends a running one as cancelled; a refused one never starts.
  web->loadRequest(request("http://notice.example/a"));
  // The first load still has its 0.5 seconds to run, so starting this one ends it at once with
  // -999, before the clock moves.
  web->loadRequest(request("http://notice.example/b"));
  EXPECT_EQ(watcher->calls.back(), "fail:-999");
  // The default blocked list refuses tel:. A refusal must leave the running load alone, so b still
  // finishes when the clock moves on.
  web->clickLink("tel:10086");
  env.advance(1);
  EXPECT_EQ(watcher->calls.back(), "finish:1200");
  auto loads = engine.loads();
  // The four are /page, /x, /a and /b. The cancelled load counts, because it had started; the
  // refused tel: address does not.
  ASSERT_EQ(loads.size(), 4u);
  EXPECT_EQ(loads[0].html, "<title>通知</title><div>你好</div>");
  EXPECT_EQ(loads[3].url, "http://notice.example/b");
}

TEST_F(WebMapCollectionTest, AddressesThePageCannotShowGoToTheApplicationOnceAllowed) {
  auto& engine = ui::WebEngine::shared();
  ui::WebLoadOutcome page;
  page.html = "<title>客服</title><p>请致电</p>";
  engine.setOutcome("http://help.example/", page);
  auto web = std::make_shared<ui::WebView>(ui::Rect(0, 0, 375, 500));
  auto watcher = std::make_shared<PageWatcher>();
  // Replaces the default list, so tel: is now let through and sms: is the one held back.
  watcher->blocked = {"sms:"};
  web->setDelegate(watcher);
  env.window().addSubview(web);
  web->loadRequest(request("http://help.example/call"));
  env.runUntilIdle();
  ASSERT_FALSE(web->isLoading());
  ASSERT_EQ(web->title(), "客服");
  std::vector<std::string> dialled;
  std::vector<std::string> mailed;
  // The openers are set for the whole program and hold these local lists by reference. They must
  // be cleared before the lists go out of scope, and the second half of the test needs them gone
  // as well.
  ui::setTelURLOpener([&](const std::string& url) {
    dialled.push_back(url);
    return true;
  });
  ui::setMailURLOpener([&](const std::string& url) {
    mailed.push_back(url);
    return true;
  });

  // This is a reference to the application's own list, so it grows as addresses are opened.
  // Remembering its size first lets the test compare the new entries and ignore whatever was there
  // before.
  auto& opened = ui::Application::shared()->openedURLs();
  const auto before = opened.size();
  // Drops the entries from loading the help page, leaving those caused by the addresses below.
  watcher->calls.clear();
  web->clickLink("tel:4001234567");
  web->clickLink("mailto:help@help.example");
  web->clickLink("sms:10086");  // the delegate keeps this one
  // An upper-case scheme through loadRequest must take the same way out as a lower-case one from a
  // link, and its spelling is handed on unchanged.
  ui::WebRequest call = request("TEL:10086");
  web->loadRequest(call);
  env.runUntilIdle();
  ui::setTelURLOpener(nullptr);
  ui::setMailURLOpener(nullptr);
  EXPECT_EQ(mailed, std::vector<std::string>{"mailto:help@help.example"});
  // The sms: address is missing here because the delegate refused it; permission comes before
  // anything is handed to the application.
  EXPECT_EQ(std::vector<std::string>(opened.begin() + long(before), opened.end()),
            (std::vector<std::string>{"tel:4001234567", "mailto:help@help.example", "TEL:10086"}));
  EXPECT_EQ(dialled, (std::vector<std::string>{"tel:4001234567", "TEL:10086"}));
  // Each was asked about, none started or failed a load, and the page stays.
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"should:tel:4001234567", "should:mailto:help@help.example",
                                                      "should:sms:10086", "should:TEL:10086"}));
  // The help page remains the sole load the engine saw: addresses passed to the application never
  // reach it, which is also why there is no history to go back to.
  EXPECT_EQ(engine.loads().size(), 1u);
  EXPECT_EQ(web->currentAddress(), "http://help.example/call");
  EXPECT_EQ(web->title(), "客服");
  EXPECT_FALSE(web->canGoBack());

  // With nothing to open them, a call and a mail fail as addresses no one supports; the page stays.
  watcher->calls.clear();
  // Both openers have been cleared by now, so the delegate's consent is not enough for these two
  // to be opened.
  web->clickLink("telprompt:4001234567");
  web->clickLink("MAILTO:help@help.example");
  env.runUntilIdle();
  // Both questions come before both failures: the click asks the delegate straight away, while the
  // error is reported later, when the main loop runs.
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"should:telprompt:4001234567", "should:MAILTO:help@help.example",
                                                      "fail:-1002", "fail:-1002"}));
  EXPECT_EQ(engine.loads().size(), 1u);
  EXPECT_EQ(web->currentAddress(), "http://help.example/call");
  // The three earlier entries are still the whole list, so an address nobody could open is not
  // recorded as opened.
  EXPECT_EQ(std::vector<std::string>(opened.begin() + long(before), opened.end()).size(), 3u);
}

TEST_F(WebMapCollectionTest, MapShowsRegionsAndOneMovablePin) {
  auto map = std::make_shared<ui::MapView>(ui::Rect(0, 0, 375, 603));
  env.window().addSubview(map);
  auto pin = std::make_shared<ui::PointAnnotation>();
  // The same pin is used for both places. On the first pass it is not on the map yet, so removing
  // it must do no harm; on the second it is taken off before its coordinate changes and put back
  // afterwards, leaving one annotation.
  for (ui::Coordinate c : {ui::Coordinate{31.2304, 121.4737}, ui::Coordinate{39.9042, 116.4074}}) {
    map->setRegion(map->regionThatFits({c, {0.01, 0.01}}), true);
    map->removeAnnotation(pin);
    pin->coordinate = c;
    map->addAnnotation(pin);
  }
  ASSERT_EQ(map->shownRegions().size(), 2u);
  EXPECT_EQ(map->shownRegions()[1].center, (ui::Coordinate{39.9042, 116.4074}));
  // Fitted to the view's shape, the asked span stays fully in view.
  EXPECT_GE(map->region().span.latitudeDelta, 0.01);
  // The region takes the shape of the view, 375 by 603. At that ratio a longitude span of 0.01
  // needs a latitude span of about 0.0161, more than the 0.01 asked for, so fitting may widen a
  // span.
  EXPECT_NEAR(map->region().span.longitudeDelta / map->region().span.latitudeDelta, 375.0 / 603, 1e-9);
  EXPECT_EQ(map->annotations().size(), 1u);
  // The pin sits at the centre of the last region, so it lands in the middle of the view: half of
  // 375 and half of 603.
  EXPECT_EQ(map->convertCoordinateToPoint(pin->coordinate), (ui::Point{187.5, 301.5}));
  EXPECT_FALSE(map->userLocation());
  // An invalid region is refused.
  map->setRegion({{123, 0}, {1, 1}});
  EXPECT_EQ(map->shownRegions().size(), 2u);
}

// Serves as both data source and layout delegate for a three-column grid, and records selections
// and the cells that left the screen.
class Photos : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
 public:
  int count = 60;
  int made = 0;
  std::vector<ui::IndexPath> selected, ended;
  int collectionViewNumberOfItemsInSection(ui::CollectionView&, int) override { return count; }
  ui::CollectionViewCellPtr collectionViewCellForItemAtIndexPath(ui::CollectionView& c, const ui::IndexPath& p) override {
    // There is no fallback for a missing cell: the grid must have a factory registered for
    // "GridCell" before it lays out, which both tests do.
    return c.dequeueReusableCellWithReuseIdentifier("GridCell", p);
  }
  std::optional<ui::Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override {
    // Three items of 106 with two gaps of 1 make 320, exactly the width of the grid, so a wider
    // item or gap would push the third item to the next row.
    return ui::Size{106, 106};
  }
  std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(ui::CollectionView&, int) override {
    return 1;
  }
  std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(ui::CollectionView&, int) override {
    return 1;
  }
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& p) override { selected.push_back(p); }
  void collectionViewDidEndDisplayingCell(ui::CollectionView&, const ui::CollectionViewCellPtr&, const ui::IndexPath& p) override {
    ended.push_back(p);
  }
};

// A data source that throws half-way through laying out the items leaves the grid laying out the
// next time it is asked.
TEST_F(WebMapCollectionTest, AThrowWhileLayingOutItemsLeavesTheNextLayoutWorking) {
  struct Failing : Photos {
    bool fail = true;
    ui::CollectionViewCellPtr collectionViewCellForItemAtIndexPath(ui::CollectionView& c, const ui::IndexPath& p) override {
      // The flag is cleared in the same step that reads it, so the first request throws and later
      // ones succeed.
      if (std::exchange(fail, false)) throw std::runtime_error("no cell");
      return Photos::collectionViewCellForItemAtIndexPath(c, p);
    }
  };
  auto photos = std::make_shared<Failing>();
  auto grid = std::make_shared<ui::CollectionView>(ui::Rect(0, 0, 320, 480), std::make_shared<ui::CollectionViewFlowLayout>());
  grid->registerCellFactory("GridCell", [] { return std::make_shared<ui::CollectionViewCell>(); });
  grid->setDataSource(photos);
  grid->setDelegate(photos);
  env.window().addSubview(grid);
  // Asking for the visible cells triggers the layout, and the exception has to travel through the
  // grid to the caller.
  EXPECT_THROW(grid->visibleCells(), std::runtime_error);
  // Five rows of three, the full first screen. A grid that still believed itself in the middle of
  // a layout, or kept half of the first attempt, would give another number.
  EXPECT_EQ(grid->visibleCells().size(), 15u);
}

TEST_F(WebMapCollectionTest, CollectionFlowsItemsAndReusesCells) {
  auto photos = std::make_shared<Photos>();
  auto grid = std::make_shared<ui::CollectionView>(ui::Rect(0, 0, 320, 480), std::make_shared<ui::CollectionViewFlowLayout>());
  int made = 0;
  // Counts the cells that are really built, so the difference from the first screen tells how many
  // were not reused.
  grid->registerCellFactory("GridCell", [&] {
    ++made;
    return std::make_shared<ui::CollectionViewCell>();
  });
  grid->setDataSource(photos);
  grid->setDelegate(photos);
  env.window().addSubview(grid);
  grid->layoutIfNeeded();

  // Item 4 is in the second row and second column. Each step is 106 plus a gap of 1, so both x and
  // y are 107.
  EXPECT_EQ(grid->frameForItemAtIndexPath({0, 4}), ui::Rect(107, 107, 106, 106));
  // Sixty items in threes make 20 rows of 106 with 19 gaps of 1 between them, 2139 in all; there
  // is no gap after the last row.
  EXPECT_EQ(grid->contentSize().height, 20 * 106 + 19);
  EXPECT_EQ(grid->visibleCells().size(), 15u);  // five rows of three, the fifth cut
  const int firstScreen = made;

  // Show item 40 with the least movement: its row's bottom meets the view's bottom.
  grid->scrollToItemAtIndexPath({0, 40}, ui::CollectionViewScrollPosition::None, false);
  // Item 40 is in row 13 counted from 0, whose bottom edge is 14 * 107 - 1 = 1497. Taking off the
  // view's 480 gives an offset of 1017.
  EXPECT_EQ(grid->contentOffset().y, 14 * 107 - 1 - 480);
  EXPECT_TRUE(grid->cellForItemAtIndexPath({0, 40}));
  // The view now covers 1017 to 1497 and touches rows 9 to 13, five rows as before. One extra row
  // of three is allowed for; beyond that, cells have to come from those that scrolled away.
  EXPECT_LE(made, firstScreen + 3);
  EXPECT_FALSE(photos->ended.empty());

  env.tap(*grid->cellForItemAtIndexPath({0, 40}));
  EXPECT_EQ(photos->selected, (std::vector<ui::IndexPath>{{0, 40}}));
  // A sideways drag, which the grid does not follow, is no tap on the item it began on.
  const ui::Point item = test::UiEnvironment::centerInWindow(*grid->cellForItemAtIndexPath({0, 40}));
  // The drag moves 80 sideways and 5 down. It ends away from where it began, so lifting the finger
  // must not count as a tap, and the selection keeps its single entry.
  env.swipe(item, {item.x + 80, item.y + 5});
  env.advance(1);
  EXPECT_EQ(photos->selected.size(), 1u);
}

// A map pans under a finger, and zooms by a double tap, the wheel and a pinch around the pointer,
// telling its delegate before and after each change.
TEST_F(WebMapCollectionTest, MapPansUnderAFingerAndZoomsAroundThePointer) {
  struct Watcher : ui::MapViewDelegate {
    int will = 0, did = 0;
    void mapViewRegionWillChangeAnimated(ui::MapView&, bool) override { ++will; }
    void mapViewRegionDidChangeAnimated(ui::MapView&, bool) override { ++did; }
  };
  auto watcher = std::make_shared<Watcher>();
  // The map starts 64 below the top of the window, so a mistake between window and map coordinates
  // would show up in the places compared below.
  auto map = std::make_shared<ui::MapView>(ui::Rect(0, 64, 375, 603));
  env.window().addSubview(map);
  // The region is set before the delegate, so this change is not counted and both counters start
  // from 0.
  map->setRegion(map->regionThatFits({{31.23, 121.47}, {0.02, 0.02}}));
  map->setDelegate(watcher);
  const ui::CoordinateSpan span = map->region().span;
  // Works out the coordinate from the region alone. Window point (250, 300) is (250, 236) in the
  // map: 62.5 / 375, a sixth of the longitude span, east of the centre, and 65.5 / 603 of the
  // latitude span north. Latitude is subtracted because y grows downwards.
  auto placeAt = [&](ui::Point window) {  // the place under a window point
    const ui::Point p = map->convertPointFrom(window, nullptr);
    const ui::CoordinateRegion r = map->region();
    return ui::Coordinate{r.center.latitude - (p.y - 301.5) / 603 * r.span.latitudeDelta,
                          r.center.longitude + (p.x - 187.5) / 375 * r.span.longitudeDelta};
  };
  auto expectPlace = [&](ui::Point window, ui::Coordinate place, const char* what) {
    EXPECT_NEAR(placeAt(window).latitude, place.latitude, 1e-9) << what;
    EXPECT_NEAR(placeAt(window).longitude, place.longitude, 1e-9) << what;
  };

  const ui::Coordinate grabbed = placeAt({250, 300});
  env.swipe({250, 300}, {100, 420}, 0.3, 6);
  expectPlace({100, 420}, grabbed, "the place under the finger moved with it");
  // The drag has several steps but counts as one change: one call before it and one after the
  // finger lifts.
  EXPECT_EQ(watcher->will, 1);
  EXPECT_EQ(watcher->did, 1) << "once the finger lifts";
  EXPECT_EQ(map->region().span, span);

  // The factor is what the span is divided by. One notch of the wheel is the square root of 2, so
  // two notches up double the scale, and the notch down undoes the notch up.
  struct Zoom {
    const char* name;
    std::function<void(ui::Point)> act;
    double factor;
  } const zooms[] = {
      {"a double tap", [&](ui::Point at) { env.doubleTapAt(at); }, 2},
      {"a notch of the wheel, up", [&](ui::Point at) { EXPECT_TRUE(env.window().sendWheel(at, {0, 60})); },
       std::sqrt(2.0)},
      {"a notch of the wheel, down", [&](ui::Point at) { EXPECT_TRUE(env.window().sendWheel(at, {0, -60})); },
       1 / std::sqrt(2.0)},
      {"a pinch", [&](ui::Point at) { EXPECT_TRUE(env.window().sendPinch(at, 3)); }, 3},
  };
  // Off the centre on purpose: at the centre, zooming around the pointer and zooming around the
  // middle would look the same.
  const ui::Point at{300, 200};
  for (const auto& z : zooms) {
    const double before = map->region().span.latitudeDelta;
    const ui::Coordinate place = placeAt(at);
    const int did = watcher->did;
    z.act(at);
    // Gives a zoom that runs over time the chance to end before the span is measured.
    env.advance(1);
    EXPECT_NEAR(map->region().span.latitudeDelta, before / z.factor, 1e-12) << z.name;
    expectPlace(at, place, z.name);
    // A zoom may be reported as several changes, so the count is a lower bound; the equality after
    // it demands that each announced change was also completed.
    EXPECT_GE(watcher->did, did + 1) << z.name;
    EXPECT_EQ(watcher->will, watcher->did) << z.name;
  }

  map->setZoomEnabled(false);
  map->setScrollEnabled(false);
  const ui::CoordinateRegion still = map->region();
  // With zooming off, the map does not take the event and the window reports it as unhandled. The
  // region is compared exactly afterwards, so even a tiny move would fail.
  EXPECT_FALSE(env.window().sendWheel(at, {0, 60}));
  EXPECT_FALSE(env.window().sendPinch(at, 2));
  env.doubleTapAt(at);
  env.swipe({250, 300}, {100, 420});
  EXPECT_EQ(map->region(), still) << "neither moves it when turned off";
}

// Connects the cells to one another: when one begins to slide it closes the others, and a tapped
// button closes its own cell before the tag is recorded.
class SwipeWatcher : public ui::SwipeTableViewCellDelegate {
 public:
  std::vector<long> tapped;
  int slides = 0;
  void swipeTableViewCellDidTapButton(ui::SwipeTableViewCell& cell, long tag) override {
    cell.slideBack(true);
    tapped.push_back(tag);
  }
  void swipeTableViewCellWillBeginSliding(ui::SwipeTableViewCell& cell) override {
    ++slides;
    cell.slideBackAllOthers();
  }
};

class SwipeRows : public ui::TableViewDataSource {
 public:
  std::shared_ptr<SwipeWatcher> watcher = std::make_shared<SwipeWatcher>();
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 5; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath&) override {
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // type, so a new one is made in either case. Buttons and delegate are set at creation and stay
    // with the cell when it is reused.
    auto cell = std::dynamic_pointer_cast<ui::SwipeTableViewCell>(t.dequeueReusableCellWithIdentifier("chat"));
    if (!cell) {
      cell = std::make_shared<ui::SwipeTableViewCell>(ui::TableViewCellStyle::Default, "chat");
      // One button with tag 1 and a width of 60, which is how far an open cell shifts its content
      // and what the half-way mark of 30 is measured from.
      cell->setRightButtons({{nullptr, "删除", ui::Color::rgb256(99, 163, 9), 1}}, 60);
      cell->setSwipeDelegate(watcher);
    }
    return cell;
  }
};

TEST_F(WebMapCollectionTest, SwipeCellRevealsButtonsAndClosesOthers) {
  auto rows = std::make_shared<SwipeRows>();
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 400));
  table->setDataSource(rows);
  env.window().addSubview(table);
  table->layoutIfNeeded();
  // The unchecked cast holds because the data source returns no other kind of cell.
  auto first = std::static_pointer_cast<ui::SwipeTableViewCell>(table->cellForRowAtIndexPath({0, 0}));
  auto second = std::static_pointer_cast<ui::SwipeTableViewCell>(table->cellForRowAtIndexPath({0, 1}));

  // The finger travels 100 to the left, further than the 60 the button needs, yet the content
  // comes to rest at exactly -60.
  env.swipe({300, 22}, {200, 22});
  EXPECT_TRUE(first->isOpen());
  EXPECT_EQ(first->contentView()->frame().x(), -60);
  second->swipe(-20);  // not past half the buttons: slides back
  EXPECT_FALSE(second->isOpen());
  EXPECT_FALSE(first->isOpen());  // starting to slide closed the other one
  // One slide from the finger and one from the call to swipe: a cell moved from code also tells
  // its delegate, which is how the first one came to close. The count is taken before the next
  // swipe.
  EXPECT_EQ(rows->watcher->slides, 2);
  // At 50 the move is past half of the 60, so this time the cell stays open.
  second->swipe(-50);
  EXPECT_TRUE(second->isOpen());

  env.tap(*second->rightButtonViews()[0]);
  // The button's tag is reported and the table selects no row, so the tap went to the button and
  // not to the row beneath it.
  EXPECT_EQ(rows->watcher->tapped, (std::vector<long>{1}));
  EXPECT_FALSE(second->isOpen());
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

}  // namespace
