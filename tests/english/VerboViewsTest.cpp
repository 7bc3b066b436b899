/*
 * Checks the course's smaller views on their own, without a service or a page: the practice row
 * and the treasure box overlay. Rows are fed models directly and read back through their labels,
 * pictures and frames. The overlay is shown in a test window whose clock the test moves by hand,
 * since the box opens only after a second. The environment is created before any view, because
 * sizes depend on the device it sets up.
 */
#include <gtest/gtest.h>

#include "VerboTestParts.h"
#include "english/VerboPageParts.h"
#include "english/ZQVVerboLearningContentTableViewCell.h"
#include "english/ZQVVerboRecords.h"
#include "english/ZQVVerboTreasureBoxAlertView.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

using sys::Json;

namespace verbo_views_test {

// Fills the three fields the row's tests vary and leaves the rest at their defaults.
ZQVVerboContentModel row(const std::string& name, const std::string& count, const std::string& score) {
  ZQVVerboContentModel model;
  model.name = name;
  model.wordCount = count;
  model.avgScore = score;
  return model;
}

}  // namespace verbo_views_test

using namespace verbo_views_test;
using namespace verbo_test;

TEST(VerboPracticeRow, ShowsTheKindTheCountAndTheGradeBadge) {
  // The narrow device matters: the panel's width of 300 checked below is its 320-point screen less
  // 10 on either side.
  test::UiEnvironment env(sys::DeviceProfile::iPhone5());
  struct Case {
    std::string score;
    std::string picture;
    bool tipShown;
  } const cases[] = {
      {"4", "spoken_read_word_score_image_a", true},  {"3", "spoken_read_word_score_image_b", true},
      {"2", "spoken_read_word_score_image_c", true},  {"1", "spoken_read_word_score_image_d", true},
      {"0", "verbo_read_word_record_button", false},  {"", "verbo_read_word_record_button", false},
      {"-1", "verbo_read_word_record_button", false}, {"<null>", "verbo_read_word_record_button", false},
  };
  // One cell serves all the cases, as a reused table cell would. The graded scores come first, so
  // a badge or tip left over from an earlier model would show up in the later cases.
  ZQVVerboLearningContentTableViewCell cell(ui::TableViewCellStyle::Default, "UITableViewCell");
  for (const auto& c : cases) {
    cell.showCellWithModel(row("单词", "12", c.score));
    EXPECT_EQ(pictureOf(*cell.scoreImageView()), c.picture) << c.score;
    EXPECT_EQ(!cell.scoreTipsLabel()->isHidden(), c.tipShown) << c.score;
  }
  EXPECT_EQ(cell.itemNameLabel()->text(), "读单词");
  EXPECT_EQ(cell.detailsLabel()->text(), "共12个单词");
  EXPECT_EQ(ZQVVerboLearningContentTableViewCell::cellHeightWithModel(row("句子", "2", "")), 76);
  // The panel is 66 high in its 76-point row and spans the 320-point screen less 20.
  EXPECT_EQ(cell.bgView()->frame(), (ui::Rect{10, 10, 300, 66}));
  EXPECT_LT(cell.scoreTipsLabel()->frame().maxX(), cell.scoreImageView()->frame().x());
}

TEST(VerboPracticeRow, CountsDistinctRolesOfADialogue) {
  test::UiEnvironment env;
  struct Case {
    std::vector<const char*> roles;
    std::string text;
  } const cases[] = {
      {{"1", "2", "1", "2", "1", "2"}, "2个角色，6句对话"},
      {{"7", "7", "7"}, "1个角色，3句对话"},
      {{}, "0个角色，0句对话"},
  };
  for (const auto& c : cases) {
    Json lines = Json::array();
    // The role's name is the same in each line, so the count can only come from roleId: "1", "2",
    // "1", "2", "1", "2" makes two roles and six lines.
    for (const char* role : c.roles) lines.push_back({{"roleId", role}, {"role", "R"}});
    // The lines form the single dialogue of the homework; an empty list must still produce a
    // dialogue, counted as zero roles and zero lines.
    auto homework = ZQVSpokenHomeWorkModel::initWithDictionary({{"dialogList", {{{"sentenceList", lines}}}}});
    ZQVVerboLearningContentTableViewCell cell(ui::TableViewCellStyle::Default, "UITableViewCell");
    cell.showRoleNumWithModel(*(*homework->dialogList)[0]);
    EXPECT_EQ(cell.detailsLabel()->text(), c.text);
  }
}

TEST(VerboTreasureBox, OpensAfterOneSecondWithThePointsAndCloses) {
  struct Case {
    sys::DeviceProfile device;
    double boxTop;
    double buttonTop;
  } const cases[] = {
      {sys::DeviceProfile::iPhone4(), 30, 480 - 49},
      {sys::DeviceProfile::iPhone6Plus(), 130, 736 - 89},
  };
  for (const auto& c : cases) {
    test::UiEnvironment env(c.device);
    sys::Config::set("website", "www.vavo.example");
    // A button beneath the overlay that covers the point tapped below; its counter reveals any
    // touch that gets through.
    auto under = std::make_shared<ui::Button>(ui::Rect{0, 0, 400, 800});
    int tapsUnder = 0;
    under->addAction([&](ui::Control&) { ++tapsUnder; }, ui::ControlEvent::TouchUpInside);
    env.window().addSubview(under);

    auto alert = ZQVVerboTreasureBoxAlertView::create();
    alert->giftScore = "20";
    alert->show();
    EXPECT_EQ(pictureOf(*alert->imageView()), "verbo_treasure_box_unopened_image");
    EXPECT_EQ(alert->imageView()->frame().y(), c.boxTop);
    // Before the second is up, a tap neither opens the box early nor reaches the button
    // underneath, and there is no button to close with yet.
    env.tapAt({100, 300});
    EXPECT_EQ(tapsUnder, 0) << "the overlay takes the touches";
    EXPECT_FALSE(alert->isOpened());
    EXPECT_FALSE(env.findByText("我知道了"));

    env.advance(1.0);
    EXPECT_EQ(pictureOf(*alert->imageView()), "verbo_treasure_box_opened_image");
    // The points line is attributed text, so it is searched for by its joined string; the checks
    // on the runs then look at the styling of the middle one.
    auto points = env.findAll([](const ui::View& v) {
      auto* label = dynamic_cast<const ui::Label*>(&v);
      return label && label->attributedText() && label->attributedText()->string() == "获得 20 积分";
    });
    ASSERT_EQ(points.size(), 1u);
    const auto& runs = std::static_pointer_cast<ui::Label>(points[0])->attributedText()->runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].font->name, "Helvetica-Bold");
    EXPECT_EQ(*runs[1].color, ui::Color::rgb256(246, 162, 98));
    EXPECT_TRUE(env.findByText("请登录 www.vavo.example 使用"));
    auto button = buttonTitled(env, "我知道了");
    ASSERT_TRUE(button);
    // Converted to window coordinates because a view's own frame is relative to its superview.
    EXPECT_EQ(test::UiEnvironment::frameInWindow(*button).y(), c.buttonTop);

    env.tap(*button);
    EXPECT_FALSE(alert->superview());
    EXPECT_EQ(tapsUnder, 0);
  }
}

TEST(VerboTreasureBox, WithoutPointsItShowsNoPointsLine) {
  test::UiEnvironment env;
  // giftScore is left unset, as after a claim answered without points. The box must still open and
  // offer its button, or the overlay could not be closed.
  auto alert = ZQVVerboTreasureBoxAlertView::create();
  alert->show();
  env.advance(1.0);
  EXPECT_TRUE(alert->isOpened());
  // Looks for "积分" in any label, so a points line with a blank number would be caught as well.
  EXPECT_TRUE(env.findAll([](const ui::View& v) {
                   auto* label = dynamic_cast<const ui::Label*>(&v);
                   return label && label->effectiveText().string().find("积分") != std::string::npos;
                 }).empty());
  EXPECT_TRUE(env.findByText("我知道了"));
}
