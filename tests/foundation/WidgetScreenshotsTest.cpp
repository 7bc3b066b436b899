// One screen per widget family, drawn by the renderer; each test checks the pixels that matter.
// With VAVO_SCREENSHOT_DIR set, the pictures are also written there for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/HeadView.h"
#include "foundation/SmallViews.h"
#include "foundation/ZQVImageAlertView.h"
#include "foundation/ZQVNODataErrView.h"
#include "foundation/ZQVTabsView.h"
#include "foundation/ZQVThumbnailViews.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "ScreenFixture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace test {
namespace {

struct WidgetShots : ScreenTest {
  QImage shoot(const std::string& name) {
    auto shot = env.snapshot();
    if (const char* dir = std::getenv("VAVO_SCREENSHOT_DIR")) shot.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    return shot;
  }
  ui::Color at(const QImage& shot, ui::Point p) { return UiEnvironment::colorAt(shot, p); }
  // A base screen on the green bar whose content the test fills.
  std::shared_ptr<SampleScreen> screen(const std::string& title, const std::string& sub = {}) {
    auto s = std::make_shared<SampleScreen>(title, sub, "完成");
    showInNavigation(s);
    return s;
  }
};

TEST_F(WidgetShots, BaseScreenWithNoContent) {
  auto s = screen("我的班级", "三年二班");
  s->addNoContentView("暂无通知");
  auto shot = shoot("base-screen");
  EXPECT_TRUE(near(at(shot, {100, 10}), ui::Color::rgb256(99, 163, 9))) << "the status bar area is green too";
  EXPECT_TRUE(near(at(shot, {5, 400}), ui::Color::rgb256(241, 241, 241)));
  // The empty-state picture sits centred in the area under the bar.
  auto picture = ui::Image::named("data_err_image1");
  double top = 64 + (603 - (picture->size().height + 20 + 18 + 10 + 5)) / 2;
  EXPECT_TRUE(near(at(shot, {187.5, top + 8}), ui::Color::rgb255(0xE6, 0xE6, 0xE6)));
  EXPECT_NE(env.findByText("暂无通知"), nullptr);
}

TEST_F(WidgetShots, EmptyStateButtonIsGreenWithWhiteText) {
  auto s = screen("作业");
  auto empty = ZQVNODataErrView::classNoDataErrViewBolck(nullptr);
  s->view()->addSubview(empty);
  auto shot = shoot("empty-state");
  std::shared_ptr<ui::View> button;
  for (auto& v : empty->container()->subviews())
    if (dynamic_cast<ui::Button*>(v.get())) button = v;
  ASSERT_NE(button, nullptr);
  auto origin = button->convertPoint({0, 0}, nullptr);
  EXPECT_TRUE(near(at(shot, {origin.x + 4, origin.y + 4}), ui::Color::rgb256(99, 163, 9)));
}

TEST_F(WidgetShots, PicturePromptCardOverADimmedScreen) {
  screen("跟读");
  auto prompt = ZQVImageAlertView::create();
  prompt->imageName = "data_err_image1";
  prompt->titleAtts = ui::AttributedString("下载失败", ui::Font::systemFont(18));
  prompt->contentAtts = ui::AttributedString("网络不给力，请稍后再试", ui::Font::systemFont(13), ui::Color::gray());
  auto retry = std::make_shared<ui::Button>();
  retry->setTitle("重试");
  retry->setBackgroundColor(ui::Color::rgb256(99, 163, 9));
  prompt->buttons = {retry};
  prompt->showView();
  auto shot = shoot("picture-prompt");
  auto card = prompt->card()->convertPoint({0, 0}, nullptr);
  EXPECT_TRUE(near(at(shot, {card.x + 10, card.y + prompt->card()->frame().height() - 5}), ui::Color::white()));
  // The backdrop darkens the grey screen to about 40 %.
  EXPECT_TRUE(near(at(shot, {5, 600}), ui::Color::white(241 / 256.0 * 0.4), 0.05));
  auto button = retry->convertPoint({0, 0}, nullptr);
  EXPECT_TRUE(near(at(shot, {button.x + 5, button.y + 5}), ui::Color::rgb256(99, 163, 9)));
  prompt->removeFromSuperview();
}

TEST_F(WidgetShots, TabStripsFocusLinesAndBadges) {
  auto s = screen("通知");
  auto slide = std::make_shared<ZQVTabsSlideView>(ui::Rect(0, 0, 375, 44));
  slide->createTabs({"作业通知", "班级通知", "学校通知", "活动", "其他"});
  slide->exchangeItemTitle("班级通知", 120);
  s->view()->addSubview(slide);
  auto tabs = std::make_shared<ZQVTabsView>(ui::Rect(0, 60, 375, 40));
  tabs->createTabs({"未完成", "已完成"}, std::vector<std::string>{"(2)", "(10)"});
  s->view()->addSubview(tabs);
  auto segments = ZQVSegmentedControl::initWithFrame({80, 120, 215, 30}, {std::string("单词"), std::string("句子")});
  segments->setSelectedIndex(0);
  s->view()->addSubview(segments);
  env.advance(1);
  auto shot = shoot("tab-strips");
  EXPECT_TRUE(near(at(shot, {20, 64 + 42.5}), ui::Color::rgb256(99, 163, 9))) << "slide focus line";
  EXPECT_TRUE(near(at(shot, {20, 64 + 60 + 38.5}), ui::Color::rgb256(99, 163, 9))) << "tabs focus line";
  auto badge = UiEnvironment::centerInWindow(*slide->badgeAt(1));
  EXPECT_TRUE(near(at(shot, {badge.x, badge.y - 5}), ui::Color::rgb256(250, 58, 48), 0.08));
  EXPECT_TRUE(near(at(shot, {80 + 20, 64 + 135}), ui::Color::rgb256(7, 90, 128), 0.08)) << "the filled segment";
}

TEST_F(WidgetShots, FormRowsAndSmallViews) {
  auto s = screen("添加孩子");
  auto name = ZQVTitleAndContentView::initWithFrame({0, 20, 0, 0}, 3);
  name->titleLabel()->setText("姓名");
  name->contentField()->setPlaceholder("请输入孩子姓名");
  auto relation = ZQVTitleAndContentView::initWithFrame({0, 80, 0, 0}, 2);
  relation->titleLabel()->setText("关系");
  relation->contentField()->setText("爸爸");
  auto line = std::make_shared<ZQVDashedLine>(ui::Rect(0, 150, 375, 20));
  line->setBackgroundColor(ui::Color::white());
  auto link = std::make_shared<HyperlinksButton>(ui::Rect(20, 190, 120, 30));
  link->setTitle("查看详情");
  link->setTitleColor(ui::Color::rgb256(99, 163, 9));
  link->setColor(ui::Color::rgb256(99, 163, 9));
  for (auto& v : std::vector<std::shared_ptr<ui::View>>{name, relation, line, link}) s->view()->addSubview(v);
  auto shot = shoot("form-rows");
  EXPECT_TRUE(near(at(shot, {100, 64 + 45}), ui::Color::white())) << "the row is white";
  EXPECT_TRUE(near(at(shot, {15.25, 64 + 45}), ui::Color::rgb256(214, 214, 214), 0.1)) << "its grey outline";
  EXPECT_TRUE(near(at(shot, {2, 64 + 160}), ui::Color::rgb256(241, 241, 241), 0.03)) << "the notch";
  auto arrow = relation->aImageView();
  ASSERT_NE(arrow, nullptr);
  EXPECT_NEAR(arrow->frame().maxX(), relation->frame().width() - 10, 1e-9);
}

TEST_F(WidgetShots, AvatarsAndPictureGrid) {
  auto s = screen("反馈");
  auto single = std::make_shared<HeadView>(ui::Rect(20, 20, 50, 50));
  single->setDefaultHeadImage(ui::Image::named("chat_head_image"));
  single->reloadHeads({""});
  auto group = std::make_shared<HeadView>(ui::Rect(90, 20, 50, 50));
  group->setBackgroundColor(ui::Color::rgb256(220, 220, 220));
  group->setDefaultHeadImage(ui::Image::named("chat_head_image"));
  group->reloadHeads({"", "", "", ""});
  auto grid = ZQVThumbnailViews::initWithFrame({0, 100, 375, 0}, 5);
  grid->isAddImage = true;
  grid->isDeleteIcon = true;
  grid->totalCount = 3;
  grid->imageArr = {ui::Image::withColor(ui::Color::rgb256(80, 140, 220), {60, 60}), std::string("zy_mr")};
  grid->reLoadTumbnailViews();
  for (auto& v : std::vector<std::shared_ptr<ui::View>>{single, group, grid}) s->view()->addSubview(v);
  auto shot = shoot("avatars-grid");
  EXPECT_TRUE(near(at(shot, {45, 64 + 45}), ui::Color::white(), 0.1) || near(at(shot, {45, 64 + 45}), ui::Color::rgb255(0xC8, 0xCD, 0xD2), 0.1));
  EXPECT_TRUE(near(at(shot, {21, 64 + 21}), ui::Color::rgb256(241, 241, 241), 0.05)) << "outside the circle";
  EXPECT_TRUE(near(at(shot, {37.5, 64 + 100 + 37.5}), ui::Color::rgb256(80, 140, 220))) << "the first picture";
  auto badge = grid->thumbnailViews()[0]->deleteButton()->convertPoint({12.5, 12.5}, nullptr);
  EXPECT_TRUE(near(at(shot, {badge.x, badge.y - 8}), ui::Color::rgb255(0xFA, 0x3A, 0x30), 0.1)) << "a red delete badge";
}

}  // namespace
}  // namespace test
