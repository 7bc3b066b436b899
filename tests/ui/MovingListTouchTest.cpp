// Touches on lists that move by themselves: a touch that lands while a list glides only stops it,
// whatever lies under the finger.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

using ui::IndexPath;

// 100 rows; with `buttons`, each row holds a button on its right. A selected row and a pressed
// button both count as a tap.
class TappableRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  TappableRows(int& taps, bool buttons) : taps_(taps), buttons_(buttons) {}
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 100; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, const IndexPath&) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (cell) return cell;
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    if (buttons_) {
      auto button = std::make_shared<ui::Button>(ui::Rect(220, 4, 90, 36));
      button->addAction([&taps = taps_](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
      cell->contentView()->addSubview(button);
    }
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const IndexPath&) override { ++taps_; }

 private:
  int& taps_;
  bool buttons_;
};

// 300 items of 106 × 106 points, three a line.
class TappableItems : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
 public:
  explicit TappableItems(int& taps) : taps_(taps) {}
  int collectionViewNumberOfItemsInSection(ui::CollectionView&, int) override { return 300; }
  ui::CollectionViewCellPtr collectionViewCellForItemAtIndexPath(ui::CollectionView& c, const IndexPath& p) override {
    return c.dequeueReusableCellWithReuseIdentifier("item", p);
  }
  std::optional<ui::Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView&, const IndexPath&) override {
    return ui::Size{106, 106};
  }
  std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(ui::CollectionView&, int) override {
    return 1;
  }
  std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(ui::CollectionView&, int) override {
    return 1;
  }
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const IndexPath&) override { ++taps_; }

 private:
  int& taps_;
};

// A view that takes a touch lifted where it went down as a tap, as a picture's tap-detecting view does.
class LiftTapView : public ui::View {
 public:
  LiftTapView(const ui::Rect& frame, int& taps) : View(frame), taps_(taps) {}
  void touchesEnded(const ui::Touches& touches, const ui::Event& event) override {
    if (!touches.empty() && !touches.front()->movedPastTapSlop) ++taps_;
    View::touchesEnded(touches, event);
  }

 private:
  int& taps_;
};

enum class Tapped { Row, Item, ButtonInARow, RecognizerOnACard, ViewTappingOnItsLift };

struct TappedCase {
  const char* name;
  Tapped what;
};

class MovingListTouchTest : public ToolkitTest {
 protected:
  // A list filling the window's top 440 points, with something that taps under every point of it.
  void showList(Tapped what) {
    const ui::Rect frame(0, 0, 320, 440);
    switch (what) {
      case Tapped::Row:
      case Tapped::ButtonInARow: {
        auto rows = std::make_shared<TappableRows>(taps, what == Tapped::ButtonInARow);
        auto table = std::make_shared<ui::TableView>(frame);
        table->setDataSource(rows);
        table->setDelegate(rows);
        keep = rows;
        list = table;
        break;
      }
      case Tapped::Item: {
        auto items = std::make_shared<TappableItems>(taps);
        auto grid = std::make_shared<ui::CollectionView>(frame, std::make_shared<ui::CollectionViewFlowLayout>());
        grid->registerCellFactory("item", [] { return std::make_shared<ui::CollectionViewCell>(); });
        grid->setDataSource(items);
        grid->setDelegate(items);
        keep = items;
        list = grid;
        break;
      }
      case Tapped::RecognizerOnACard: {
        list = std::make_shared<ui::ScrollView>(frame);
        list->setContentSize({320, 4000});
        auto card = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 4000));
        card->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { ++taps; }));
        list->addSubview(card);
        break;
      }
      case Tapped::ViewTappingOnItsLift:
        list = std::make_shared<ui::ScrollView>(frame);
        list->setContentSize({320, 4000});
        list->addSubview(std::make_shared<LiftTapView>(ui::Rect(0, 0, 320, 4000), taps));
        break;
    }
    env.window().addSubview(list);
    list->layoutIfNeeded();
  }

  int taps = 0;
  std::shared_ptr<void> keep;
  std::shared_ptr<ui::ScrollView> list;
};

class ATouchOnAGlidingList : public MovingListTouchTest, public ::testing::WithParamInterface<TappedCase> {};

// A flick (300 points released within 0.1 s) sets the list gliding; a touch on it then only stops
// it, whatever passes under the finger: no row or item is selected, no button is pressed and no
// recognizer or view takes it as a tap. Once the list rests, a touch at the same point taps.
TEST_P(ATouchOnAGlidingList, OnlyStopsItAndATouchOnTheRestingListTaps) {
  showList(GetParam().what);
  const ui::Point at{265, 200};  // over a row's button where rows have one
  env.swipe({160, 420}, {160, 120}, 0.1, 6);
  env.advance(0.05);
  ASSERT_TRUE(list->isGliding());
  const double stoppedAt = list->contentOffset().y;
  ASSERT_GT(stoppedAt, 300);

  env.tapAt(at);
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(list->isGliding());
  EXPECT_FALSE(list->isTracking());
  env.advance(2);
  EXPECT_EQ(list->contentOffset().y, stoppedAt);

  env.tapAt(at);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(list->contentOffset().y, stoppedAt);
}

INSTANTIATE_TEST_SUITE_P(Lists, ATouchOnAGlidingList,
                         ::testing::Values(TappedCase{"row", Tapped::Row}, TappedCase{"item", Tapped::Item},
                                           TappedCase{"buttonInARow", Tapped::ButtonInARow},
                                           TappedCase{"recognizerOnACard", Tapped::RecognizerOnACard},
                                           TappedCase{"viewTappingOnItsLift", Tapped::ViewTappingOnItsLift}),
                         [](const auto& info) { return std::string(info.param.name); });

// A touch that stops content out of its place (springing back from a pull past the top, turning to
// the next page) is no tap either; once the finger lifts, the content goes on to its place.
TEST_F(MovingListTouchTest, ContentStoppedOutOfPlaceGoesOnToItsPlaceWhenTheFingerLifts) {
  const struct {
    const char* name;
    bool paging;
    ui::Point from, to;
    double seconds;
  } cases[] = {
      {"springing back from a pull past the top", false, {160, 100}, {160, 260}, 0.5},
      {"turning to the next page", true, {280, 200}, {120, 200}, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    showList(Tapped::RecognizerOnACard);
    list->setPagingEnabled(c.paging);
    list->setContentSize(c.paging ? ui::Size{960, 440} : ui::Size{320, 300});
    list->setAlwaysBounceVertical(!c.paging);
    env.swipe(c.from, c.to, c.seconds, 6);
    env.advance(0.05);
    ASSERT_TRUE(list->isGliding());
    const ui::Point stopped = list->contentOffset();
    if (c.paging) {
      ASSERT_GT(stopped.x, 160);
      ASSERT_LT(stopped.x, 320);
    } else {
      ASSERT_LT(stopped.y, -20);
    }

    env.tapAt({160, 300});
    EXPECT_EQ(taps, 0);
    env.advance(2);
    EXPECT_FALSE(list->isGliding());
    EXPECT_EQ(list->contentOffset().x, c.paging ? 320 : 0);
    EXPECT_EQ(list->contentOffset().y, 0);
    list->removeFromSuperview();
  }
}

}  // namespace
