// The view tree: tag look-up order, subview order, geometry conversion and hit testing.
#include <gtest/gtest.h>

#include "support/ui/UiEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

using ui::Rect;
using ui::View;

// Two views share tag 7, so the result shows which one the search meets first. An unused tag gives
// null.
TEST(ViewTree, ViewWithTagSearchesDepthFirstInSubviewOrder) {
  auto root = std::make_shared<View>(Rect(0, 0, 100, 100));
  auto a = std::make_shared<View>(), b = std::make_shared<View>(), deep = std::make_shared<View>();
  a->setTag(1);
  b->setTag(7);
  deep->setTag(7);
  root->addSubview(a);
  root->addSubview(b);
  // Added last, after b is already in place, so finding it first shows that position in the tree
  // counts and not the time of adding.
  a->addSubview(deep);
  // The nested one under the first subview comes before the later sibling.
  EXPECT_EQ(root->viewWithTag(7), deep);
  EXPECT_EQ(root->viewWithTag(1), a);
  EXPECT_EQ(root->viewWithTag(42), nullptr);
  // The search starts with the receiver itself, so a matching root wins over both descendants
  // tagged 7.
  root->setTag(7);
  EXPECT_EQ(root->viewWithTag(7), root);
}

// App views build their subviews in their own constructors.
class CardView : public View {
 public:
  // While this runs, make_shared has not yet handed out a pointer to the card, so addSubview must
  // work without one and superview() can give the owning pointer only later.
  CardView() : View(Rect(0, 0, 200, 50)) {
    title = std::make_shared<ui::Label>(Rect(10, 10, 100, 20));
    title->setTag(5);
    addSubview(title);
  }
  std::shared_ptr<ui::Label> title;
};

TEST(ViewTree, SubviewsAddedInAConstructorKnowTheirSuperviewAndOutliveIt) {
  auto card = std::make_shared<CardView>();
  EXPECT_EQ(card->viewWithTag(5), card->title);
  EXPECT_EQ(card->title->superview(), card);
  EXPECT_EQ(card->title->nextResponder(), card);

  // This copy keeps the label alive once the card is gone. The label must not own its superview in
  // turn, or the reset below would not destroy the card and superview() would still return it.
  auto title = card->title;
  card.reset();
  EXPECT_EQ(title->superview(), nullptr);
  title->removeFromSuperview();  // nothing left to leave
}

TEST(ViewTree, SubviewOrderOperations) {
  auto root = std::make_shared<View>();
  auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
  root->addSubview(a);
  root->addSubview(b);
  // Index 0 is the back of the list, so c lands before a and b. The front is the end of the list,
  // where bringSubviewToFront puts it.
  root->insertSubview(c, 0);
  EXPECT_EQ(root->subviews(), (std::vector<ui::ViewPtr>{c, a, b}));
  root->bringSubviewToFront(c);
  EXPECT_EQ(root->subviews(), (std::vector<ui::ViewPtr>{a, b, c}));
  root->sendSubviewToBack(b);
  EXPECT_EQ(root->subviews(), (std::vector<ui::ViewPtr>{b, a, c}));
  // Adding a view to another parent takes it from the first.
  auto other = std::make_shared<View>();
  other->addSubview(a);
  EXPECT_EQ(root->subviews(), (std::vector<ui::ViewPtr>{b, c}));
  EXPECT_EQ(a->superview(), other);
  c->removeFromSuperview();
  EXPECT_EQ(c->superview(), nullptr);
  // Only b is left: a moved to the other parent and c was removed.
  EXPECT_EQ(root->subviews().size(), 1u);
  // A view cannot become its own ancestor's parent.
  b->addSubview(root);
  EXPECT_EQ(root->superview(), nullptr);
}

TEST(ViewTree, FrameBoundsAndConversion) {
  auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
  auto box = std::make_shared<View>(Rect(10, 20, 100, 50));
  auto inner = std::make_shared<View>(Rect(5, 5, 10, 10));
  root->addSubview(box);
  box->addSubview(inner);
  // The centre is the origin plus half the size: 10 + 100/2 = 60 and 20 + 50/2 = 45.
  EXPECT_EQ(box->center(), (ui::Point{60, 45}));
  // A null target means the outermost coordinates, so the origins add up: 5 + 10 = 15 and 5 + 20 =
  // 25. The next check goes the other way.
  EXPECT_EQ(inner->convertPoint({0, 0}, nullptr), (ui::Point{15, 25}));
  EXPECT_EQ(root->convertPoint({15, 25}, inner.get()), (ui::Point{0, 0}));
  // Scrolling the bounds moves the content.
  box->setBounds(Rect(0, 10, 100, 50));
  // The bounds origin is subtracted on the way out: 5 - 10 + 20 = 15 for y.
  EXPECT_EQ(inner->convertPoint({0, 0}, nullptr), (ui::Point{15, 15}));
  // A transform turns the frame about the centre.
  box->setBounds(Rect(0, 0, 100, 50));
  box->setTransform(ui::AffineTransform::scale(2, 2));
  // The centre (60, 45) stays put while the size doubles to 200 × 100, so the origin is 60 - 100 =
  // -40 and 45 - 50 = -5.
  EXPECT_EQ(box->frame(), Rect(-40, -5, 200, 100));
}

TEST(ViewTree, AutoresizingFollowsTheSuperview) {
  auto root = std::make_shared<View>(Rect(0, 0, 100, 100));
  auto stretch = std::make_shared<View>(Rect(10, 10, 80, 20));
  stretch->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
  auto pinnedRight = std::make_shared<View>(Rect(80, 50, 10, 10));
  pinnedRight->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
  root->addSubview(stretch);
  root->addSubview(pinnedRight);
  // The subviews must be in place before this, since they adjust to the change from the old width
  // to the new one, here 100 more.
  root->setFrame(Rect(0, 0, 200, 100));
  // The flexible width takes all of the extra 100 (80 to 180), and both side margins stay at 10.
  EXPECT_EQ(stretch->frame(), Rect(10, 10, 180, 20));
  // The left margin takes the extra 100 (80 to 180), so the width and the right margin stay at 10.
  EXPECT_EQ(pinnedRight->frame(), Rect(180, 50, 10, 10));
}

// One way of altering the covering view, and whether it should still catch the tap afterwards.
struct HitCase {
  const char* name;
  std::function<void(View& cover)> change;
  bool coverTakesTap;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of HitCase. Failures
// then show the case's name.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class HitTesting : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTesting, TapsSkipHiddenTransparentAndUntouchableViews) {
  test::UiEnvironment env;
  auto below = std::make_shared<ui::Button>(Rect(0, 100, 200, 200));
  auto cover = std::make_shared<View>(Rect(0, 100, 200, 200));
  env.window().addSubview(below);
  // Added second with the same frame, so it lies over the button and takes the tap unless the
  // case's change rules it out.
  env.window().addSubview(cover);
  GetParam().change(*cover);
  int taps = 0;
  below->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
  // The middle of both views, so only the cover's state decides who is hit.
  auto hit = env.tapAt({100, 200});
  EXPECT_EQ(hit.get() == cover.get(), GetParam().coverTakesTap);
  // When the cover is skipped, the tap must also fire the button's action, exactly once.
  EXPECT_EQ(taps, GetParam().coverTakesTap ? 0 : 1);
}

// The two faint cases place the cutoff between alpha 0.005 and 0.02. The last argument names each
// test after its case, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cover, HitTesting,
    ::testing::Values(HitCase{"Plain", [](View&) {}, true}, HitCase{"Hidden", [](View& v) { v.setHidden(true); }, false},
                      HitCase{"AlphaZero", [](View& v) { v.setAlpha(0); }, false},
                      HitCase{"NearlyTransparent", [](View& v) { v.setAlpha(0.005); }, false},
                      HitCase{"FaintButVisible", [](View& v) { v.setAlpha(0.02); }, true},
                      HitCase{"TouchesOff", [](View& v) { v.setUserInteractionEnabled(false); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HitTesting, TapsReachViewsThatAreMovedScrolledOrTransformed) {
  test::UiEnvironment env;
  // Scrolled by 100: its button at y 150 shows at y 50.
  auto scrolled = std::make_shared<View>(Rect(0, 0, 150, 150));
  scrolled->setBounds(Rect(0, 100, 150, 150));
  auto inScrolled = std::make_shared<ui::Button>(Rect(10, 150, 50, 50));
  scrolled->addSubview(inScrolled);
  // Doubled about its centre (225, 225): (175, 175) to (275, 275) on screen; its button's own
  // 10 × 10 at the corner covers (175, 175) to (195, 195).
  auto doubled = std::make_shared<View>(Rect(200, 200, 50, 50));
  doubled->setTransform(ui::AffineTransform::scale(2, 2));
  auto inDoubled = std::make_shared<ui::Button>(Rect(0, 0, 10, 10));
  doubled->addSubview(inDoubled);
  // Moved by fractions, as a row of narrow cells is.
  auto moved = std::make_shared<View>(Rect(0.1, 300.7, 41, 13));
  auto inMoved = std::make_shared<ui::Button>(Rect(4.1, 0, 4.1, 13));
  moved->addSubview(inMoved);
  // The three areas do not overlap on screen, so the order of adding them does not affect the
  // hits.
  for (auto& v : {scrolled, doubled, moved}) env.window().addSubview(v);

  const struct {
    ui::Point tap;
    View* expected;
  } cases[] = {
      {{30, 70}, inScrolled.get()},   {{30, 120}, scrolled.get()},    {{190, 190}, inDoubled.get()},
      {{200, 200}, doubled.get()},    {{270, 270}, doubled.get()},    {{280, 280}, &env.window()},
      {{4.1, 301}, moved.get()},      {{4.3, 301}, inMoved.get()},    {{8.2, 313.6}, inMoved.get()},
  };
  // For example, (30, 120) is y 220 inside the scrolled view, below its button's end at 200. In
  // the moved view, x 4.1 is 4.0 locally, just short of the button's edge at 4.1, while 4.3 is 4.2
  // and inside.
  for (const auto& c : cases) {
    EXPECT_EQ(env.tapAt(c.tap).get(), c.expected) << c.tap.x << ", " << c.tap.y;
  }
  // Undoing the doubling: (190 - 175) / 2 = 7.5 on both axes.
  EXPECT_EQ(env.window().convertPoint({190, 190}, inDoubled.get()), (ui::Point{7.5, 7.5}));
  // Here y is 70 + 100 - 150 = 20, and x is 30 - 10 = 20.
  EXPECT_EQ(env.window().convertPoint({30, 70}, inScrolled.get()), (ui::Point{20, 20}));
}

TEST(HitTesting, SubviewsOfAnUntouchableViewAreSkippedAndOutsideBoundsMisses) {
  test::UiEnvironment env;
  auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
  auto child = std::make_shared<ui::Button>(Rect(10, 10, 50, 50));
  auto overhang = std::make_shared<ui::Button>(Rect(80, 80, 50, 50));  // half outside its parent
  parent->addSubview(child);
  parent->addSubview(overhang);
  env.window().addSubview(parent);
  EXPECT_EQ(env.tapAt({30, 30}), child);
  // The part of a subview outside its superview cannot be hit.
  EXPECT_EQ(env.tapAt({120, 120}).get(), &env.window());
  // The child still accepts touches itself, yet the tap that reached it before now passes the
  // whole subtree and lands on the window.
  parent->setUserInteractionEnabled(false);
  EXPECT_EQ(env.tapAt({30, 30}).get(), &env.window());
}

}  // namespace
