/*
 * Checks the layout and states of two list cells and the loading life of a web page screen. The
 * cell tests build a cell directly, drive it and read its frames and texts back. The page test
 * works through shared state, namely the web engine's outcomes and load list and files in the
 * cache folders, so it resets the engine and plants the files before it pushes the page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/BaseTableViewCell.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVImageTitleTableViewCell.h"
#include "foundation/ZQVUrlWebShowViewController.h"
#include "sys/Sandbox.h"
#include "ScreenFixture.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/WebView.h"

namespace test {
namespace {

using CellTest = ScreenTest;

TEST_F(CellTest, MenuRowPlacesTitleLineDotAndDetail) {
  // Both dot states run the same checks, because hiding the dot must not move anything. The icon
  // ends at 15 + 40 = 55, so the dot starts at x 55 and the title and line at 67.
  for (bool dot : {false, true}) {
    auto cell = ZQVImageTitleTableViewCell::create("menu");
    cell->showCellIconImage("chat_head_image", "我的收藏", "3篇", dot);
    auto icon = cell->iconImageview()->frame();
    EXPECT_EQ(icon, ui::Rect(15, 5, 40, 40));
    EXPECT_EQ(cell->redPoint()->isHidden(), !dot);
    EXPECT_EQ(cell->redPoint()->frame(), ui::Rect(icon.maxX(), 8, 9, 9)) << "placed also when hidden";
    EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().x(), icon.maxX() + 12);
    EXPECT_DOUBLE_EQ(cell->line()->frame().x(), icon.maxX() + 12);
    EXPECT_NEAR(cell->otheLabel()->frame().maxX(), cell->aImageView()->frame().x() - 15, 1e-9);
  }
  EXPECT_DOUBLE_EQ(ZQVImageTitleTableViewCell::CellH(), 50);
}

TEST_F(CellTest, LoadMoreCellLooks) {
  auto cell = ZQVMoreCell::initWithFrame({0, 0, 375, 44});
  cell->startAnimation();
  EXPECT_EQ(cell->lblContent()->text(), "加载中...");
  EXPECT_TRUE(cell->avState()->isAnimating());
  cell->failAcimation();
  EXPECT_EQ(cell->lblContent()->text(), "加载失败");
  EXPECT_EQ(cell->tag(), 50);
  EXPECT_TRUE(cell->avState()->isHidden());
  // The same cell goes on from the failed state, so the centring at 187.5 has to hold after
  // earlier layouts too.
  cell->noDataAnimation();
  EXPECT_NEAR(cell->lblContent()->frame().midX(), 375 / 2.0, 1e-9);
}

TEST_F(CellTest, WebPageScreenLoadsOnceAndItsOverlayLeavesWithIt) {
  ui::WebEngine::shared().reset();
  ui::WebLoadOutcome slow;
  // Five seconds keep the load pending while the back view is tapped, so the overlay is still up
  // when the screen goes.
  slow.duration = 5;
  ui::WebEngine::shared().setOutcome("https://vavo.example/", slow);
  auto root = std::make_shared<SampleScreen>("首页");
  showInNavigation(root);
  // A web page's picture another screen stored stays no longer than the next page load; the app's
  // own pictures (avatars) stay.
  const auto stored = sys::Sandbox::caches() / "URLCache" / "stored.png";
  const auto avatar = sys::Sandbox::caches() / "ImageCache" / "avatar.png";
  for (const auto& file : {stored, avatar}) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "png";
  }
  auto page = std::make_shared<ZQVUrlWebShowViewController>();
  page->urlStr = "https://vavo.example/help";
  page->webTitle = "帮助";
  nav->pushViewController(page, false);
  env.runUntilIdle();
  EXPECT_EQ(ui::WebEngine::shared().loads().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(stored)) << "the stored responses were emptied first";
  EXPECT_TRUE(std::filesystem::exists(avatar)) << "the picture cache is not the web's";
  std::filesystem::remove(avatar);
  EXPECT_NE(env.findByText("帮助"), nullptr);
  ASSERT_NE(page->hud(), nullptr);
  EXPECT_EQ(page->hud()->labelText(), "加载中....");
  EXPECT_EQ(page->webView()->frame(), ui::Rect(0, 0, 375, 667 - 64));

  // The test's own pointer keeps the page alive after it leaves, which is why its web view can
  // still be read as null.
  env.tap(*page->nLeftView());  // leave while the page still loads
  env.advance(1);
  EXPECT_TRUE(env.findAllOf<ui::ProgressHUD>().empty());
  EXPECT_EQ(page->webView(), nullptr);
  // This runs past the end of the five-second load; a late finish must not start a second one.
  env.advance(5);
  EXPECT_EQ(ui::WebEngine::shared().loads().size(), 1u);
}

}  // namespace
}  // namespace test
