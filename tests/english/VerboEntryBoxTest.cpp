/*
 * Opens the three-page box above an empty root screen and checks what it shows and which requests
 * it sends. The fixture scripts the replies first, then open() pushes the box and runs the loop
 * until the first page has settled. From there the tests tap the bottom items or select pages, and
 * compare frames, pictures, page pointers and request counts; an unchanged count shows that a page
 * was kept and not loaded anew. The last suite runs the leave button's checks again for every
 * phone profile on the same fixture.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>

#include "VerboDataFixture.h"
#include "VerboTestParts.h"
#include "english/ZQVSelectTeachingMaterialViewController.h"
#include "english/ZQVVerboIndexViewController.h"
#include "english/ZQVVerboIntegralRuleViewController.h"
#include "english/ZQVVerboIntensifyPracticeViewController.h"
#include "english/ZQVVerboToBoxViewController.h"
#include "english/ZQVVeroScoreRuleViewController.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using sys::Json;
using namespace verbo_test;

// The fixture keeps root and nav for comparing with the top of the stack, but no pointer to the
// box. A test that wants the box freed therefore only has to drop its own pointer and pop the
// stack.
class VerboEntryBox : public VerboDataFixture {
 protected:
  explicit VerboEntryBox(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6())
      : VerboDataFixture(profile) {
    // The textbook is stored under "3001", the same id open() gives the student, and before a box
    // exists, so the choice is in place when the box loads.
    ZQVUserDefaults::setVerboSelectTeachingMaterial(textbookJson("b3", 3, 1), "3001");
    // These replies must stand before open(), which already sends requests. The first page asks
    // 16/4, the middle one 16/5 and the last 16/2, so the count on a path tells which page has
    // loaded.
    service.reply("/001/16/4", fake::Reply::result(1, "", Json::array({{{"unitId", "u1"}, {"unitName", "Hello"}}})));
    service.reply("/001/16/5", fake::Reply::result(1, "", {{"classList", Json::array()}}));
    service.reply("/001/16/2", fake::Reply::result(1, "", {{"rankMonth", "3"}}));
  }

  std::shared_ptr<ZQVVerboToBoxViewController> open() {
    root = std::make_shared<ui::ViewController>();
    nav = std::make_shared<ui::NavigationController>(root);
    env.show(nav);
    auto box = std::make_shared<ZQVVerboToBoxViewController>();
    // The student is set before the push so that it is there by the time the box loads its first
    // page.
    box->student = child("3001");
    nav->pushViewController(box, false);
    env.runUntilIdle();
    return box;
  }

  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(VerboEntryBox, TheFirstPageShowsWithItsItemStandingOut) {
  auto box = open();
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_TRUE(box->prefersStatusBarHidden());
  ASSERT_EQ(box->toBoxSubViewController()->subviews().size(), 1u);
  EXPECT_EQ(box->toBoxSubViewController()->subviews()[0], box->indexPage()->view());
  EXPECT_EQ(box->indexPage()->boxNavigationController.lock(), nav);
  EXPECT_EQ(box->indexPage()->student, box->student);
  const auto& items = box->toboxBottons();
  ASSERT_EQ(items.size(), 3u);
  // Standing out means that the icon rises 12 points above its item's top edge and the title
  // shows; an item that isn't selected keeps its icon inside and hides the title.
  EXPECT_EQ(items[0]->iconImageView()->frame().y(), -12);
  EXPECT_FALSE(items[0]->titleLabel()->isHidden());
  EXPECT_EQ(items[0]->titleLabel()->text(), "同步口语");
  EXPECT_TRUE(items[1]->titleLabel()->isHidden());
  EXPECT_GT(items[1]->iconImageView()->frame().y(), 0);
  // The item and the button inside it carry different tags, 1291 and 291 for the middle one, so
  // looking up one tag can't return the other view.
  EXPECT_EQ(items[1]->tag(), 1291);
  EXPECT_EQ(items[1]->button()->tag(), 291);
  // The three items and their two 0.5 gaps fill the width.
  EXPECT_DOUBLE_EQ(items[2]->frame().maxX(), verbo::screenWidth());
  EXPECT_DOUBLE_EQ(items[1]->frame().x(), items[0]->frame().maxX() + 0.5);
  EXPECT_EQ(box->toBoxItemView()->frame().y(), verbo::screenHeight() - 50);

  // Side pictures point at the neighbours only.
  struct Case {
    // a1ImageView is the picture on the right side and a2ImageView the one on the left. Index 0 is
    // selected although it is already shown, so its pictures must also be right without a switch.
    std::size_t index;
    bool right, left;
  } const cases[] = {{0, true, false}, {1, true, true}, {2, false, true}};
  for (const auto& c : cases) {
    box->selectItemPage(long(c.index));
    EXPECT_EQ(!items[c.index]->a1ImageView()->isHidden(), c.right) << c.index;
    EXPECT_EQ(!items[c.index]->a2ImageView()->isHidden(), c.left) << c.index;
    EXPECT_EQ(box->cStatusBarStyle(), c.index == 2 ? 1 : 0);
  }
}

TEST_F(VerboEntryBox, PagesAreKeptAcrossSwitches) {
  auto box = open();
  auto index = box->indexPage();
  env.tap(*box->toboxBottons()[0]->button());
  EXPECT_EQ(box->indexPage(), index) << "the shown item again changes nothing";
  EXPECT_EQ(service.requestsTo("/001/16/4").size(), 1u);

  env.tap(*box->toboxBottons()[2]->button());
  env.runUntilIdle();
  // The view is held here while another page is shown. Meeting the same pointer after coming back
  // proves that the page was put aside and not rebuilt.
  auto rankingView = box->rankingPage()->view();
  EXPECT_EQ(box->selectPageItem(), 2);
  env.tap(*box->toboxBottons()[1]->button());
  env.runUntilIdle();
  env.tap(*box->toboxBottons()[2]->button());
  env.runUntilIdle();
  EXPECT_EQ(box->rankingPage()->view(), rankingView);
  // Ranking was opened twice but asked for its data once; a page created again on the second visit
  // would make this 2.
  EXPECT_EQ(service.requestsTo("/001/16/2").size(), 1u);
  EXPECT_EQ(service.requestsTo("/001/16/5").size(), 1u);
}

TEST_F(VerboEntryBox, LeavingFreesTheBoxItsPagesAndTheirObservers) {
  auto box = open();
  box->selectItemPage(1);
  env.runUntilIdle();
  // Weak pointers watch the box and its page without keeping them alive. The test's own strong
  // pointer is dropped before the pop, or the box would outlive its place on the stack.
  std::weak_ptr<ZQVVerboToBoxViewController> gone = box;
  std::weak_ptr<ZQVVerboIntensifyPracticeViewController> page = box->intensifyPage();
  box.reset();
  nav->popToRootViewControllerAnimated(false);
  env.advance(1.0);
  EXPECT_FALSE(gone.lock());
  EXPECT_FALSE(page.lock());
  // The count is taken after the box has gone, so only a request caused by the notice below could
  // raise it. An observer left behind by the practice page would send one.
  const auto loads = service.requestsTo("/001/16/5").size();
  sys::NotificationCenter::defaultCenter().post("HAVE_DONE_READ");
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/001/16/5").size(), loads);
}

// The four full pages stand on the reading frame's own picture and top bar: each names its pictures,
// the box's pages move the leave button to the bar's right end, and a tap on the button reaches the
// page: the box's pages ask before leaving, the pushed ones go back to the box.
TEST_F(VerboEntryBox, EachFullPageUsesTheFramesPictureAndTopBar) {
  ZQVUserDefaults::setInspectoff(true);
  auto box = open();
  // A pushed page: what the top bar's right button of the page under it opens.
  auto pushedFrom = [this](const auto& under) {
    // One second lets the push finish before the top of the stack is read. If something else is on
    // top, the cast gives null and the loop's ASSERT_TRUE names the case.
    under->topViewRightButtonClick();
    env.advance(1.0);
    return std::dynamic_pointer_cast<ZQVLinkReadViewController>(nav->topViewController());
  };
  auto leavingAsked = [this] { return env.findByText(verbo::kLeaveQuestion) != nullptr; };
  struct Case {
    const char* name;
    // The functions run inside the loop, one case after another on the same box, so the order of
    // the table matters: "textbooks" needs the units page showing, and "rules" needs the ranking
    // page that the case before it selected.
    std::function<std::shared_ptr<ZQVLinkReadViewController>()> show;
    std::string background, button, title;
    bool leaves;
  } const cases[] = {
      {"units", [&] { return box->indexPage(); }, "verbo_view_bg", "verbo_logout_btn_image", "我是词骁  ", true},
      {"textbooks", [&] { return pushedFrom(box->indexPage()); }, "verbo_view_bg", "verbo_top_back_arrow", "选择教材",
       false},
      {"ranking",
       [&] {
         box->selectItemPage(2);
         env.runUntilIdle();
         return box->rankingPage();
       },
       "", "verbo_logout_btn_image_white", " ", true},
      {"rules", [&] { return pushedFrom(box->rankingPage()); }, "", "top_back_image", "奖励规则", false},
  };
  for (const auto& c : cases) {
    auto page = c.show();
    ASSERT_TRUE(page) << c.name;
    const auto& view = *page->view();
    // The picture lies under everything, the bar over the page's own parts.
    ASSERT_TRUE(page->bgImageView() && page->topView()) << c.name;
    EXPECT_EQ(view.subviews().front(), page->bgImageView()) << c.name;
    EXPECT_EQ(pictureOf(*page->bgImageView()), c.background) << c.name;
    EXPECT_EQ(page->topView()->frame(), (ui::Rect{0, 0, verbo::screenWidth(), 44})) << c.name;
    auto& button = *page->topLeftButton();
    ASSERT_TRUE(button.imageForState(ui::ControlState::Normal)) << c.name;
    EXPECT_EQ(button.imageForState(ui::ControlState::Normal)->name(), c.button) << c.name;
    EXPECT_EQ(page->topTitleLabel()->effectiveText().string(), c.title) << c.name;
    // A leaving page has its button flush with the right edge: a button 60 wide on a 375 wide
    // screen starts at 315. A pushed page keeps it at 0.
    EXPECT_EQ(button.frame().x(), c.leaves ? verbo::screenWidth() - button.frame().width() : 0) << c.name;
    EXPECT_EQ(button.frame().y(), 0) << c.name << ": whole within the bar";
    EXPECT_EQ(button.frame().height(), 44) << c.name;

    env.tap(button);
    env.advance(1.0);
    EXPECT_EQ(leavingAsked(), c.leaves) << c.name;
    // The question has to be cancelled before the next case, or it would still cover the box. Both
    // ways end with the box on top: cancelling stays there, and a pushed page is popped back to
    // it.
    if (c.leaves) {
      env.tap(*buttonTitled(env, "取消"));
      env.runUntilIdle();
      EXPECT_FALSE(leavingAsked()) << c.name;
    }
    EXPECT_EQ(nav->topViewController(), box) << c.name;
  }
}

namespace verbo_entry_box_test {
// "iPhone6Plus" for "iPhone 6 Plus".
std::string phoneName(const sys::DeviceProfile& phone) {
  // GoogleTest wants parameter names that are unique and made of letters, digits and underscores,
  // so spaces and punctuation are dropped. The cast matters because isalnum is undefined for a
  // negative char.
  std::string name;
  for (const char c : phone.name)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}
}  // namespace verbo_entry_box_test

// On every phone the leave button of the box's two leaving pages keeps its size, whole within the
// top bar at its right end, so a click anywhere on it reaches it.
class VerboEntryBoxOnEveryPhone : public VerboEntryBox, public ::testing::WithParamInterface<sys::DeviceProfile> {
 protected:
  // GetParam() can be called here, before the parameter interface's own base is constructed,
  // because it is static and GoogleTest sets the parameter before it creates the fixture.
  VerboEntryBoxOnEveryPhone() : VerboEntryBox(GetParam()) {}
};

TEST_P(VerboEntryBoxOnEveryPhone, TheLeaveButtonStandsWholeAtTheTopBarsRightEnd) {
  auto box = open();
  for (const long item : {0L, 2L}) {
    SCOPED_TRACE(item);
    box->selectItemPage(item);
    env.runUntilIdle();
    // The two pages are of different types, so one side is converted by hand to give the
    // conditional a common pointer type.
    const std::shared_ptr<ZQVLinkReadViewController> page =
        item == 0 ? std::shared_ptr<ZQVLinkReadViewController>(box->indexPage()) : box->rankingPage();
    ASSERT_TRUE(page);
    const auto& button = page->topLeftButton();
    const auto picture = button->imageForState(ui::ControlState::Normal);
    ASSERT_TRUE(picture);
    // The button is its picture plus 20 points in width, so a picture 40 wide needs a button of
    // 60. A narrower result means that the bar has squeezed it.
    EXPECT_EQ(button->frame().width(), picture->size().width + 20);
    EXPECT_EQ(button->frame().height(), 44);
    // Both frames are converted to window coordinates, since a button's own frame is relative to
    // its parent and can't be compared with the bar's directly.
    const ui::Rect bar = test::UiEnvironment::frameInWindow(*page->topView());
    const ui::Rect shown = test::UiEnvironment::frameInWindow(*button);
    EXPECT_EQ(shown.maxX(), bar.maxX());
    EXPECT_GE(shown.y(), bar.y());
    EXPECT_LE(shown.maxY(), bar.maxY());
    // Clicks just inside its four corners reach it.
    for (const ui::Point corner : {ui::Point{shown.x() + 0.5, shown.y() + 0.5}, ui::Point{shown.maxX() - 0.5, shown.y() + 0.5},
                                   ui::Point{shown.x() + 0.5, shown.maxY() - 0.5},
                                   ui::Point{shown.maxX() - 0.5, shown.maxY() - 0.5}}) {
      // The hit view may be a part inside the button, so the loop climbs through the parents until
      // it meets the button. If another view covers the corner, the climb ends at null and the
      // check fails.
      auto hit = env.window().hitTest(corner, nullptr);
      while (hit && hit != button) hit = hit->superview();
      EXPECT_EQ(hit, button) << corner.x << "," << corner.y;
    }
    // Phone and page both go into the name, as in "iPhone6Plus-units", so that one run's pictures
    // don't overwrite each other.
    const std::string name = verbo_entry_box_test::phoneName(GetParam()) + (item == 0 ? "-units" : "-ranking");
    EXPECT_TRUE(env.screenshot(std::filesystem::current_path() / "screenshots" / "verbo-leave" / (name + ".png")));
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, VerboEntryBoxOnEveryPhone, ::testing::ValuesIn(sys::DeviceProfile::all()),
                         [](const ::testing::TestParamInfo<sys::DeviceProfile>& info) {
                           return verbo_entry_box_test::phoneName(info.param);
                         });
