/*
 * Checks that the report cards are as high as the rows reserved for them, build and colour their
 * texts correctly, and report taps. A test builds an item from JSON, shows it in a card and
 * compares the bottom edge of the card's background with the static height function, which sees
 * only the item. The two are worked out separately and have to agree, or rows would cut cards off
 * or leave gaps. Taps from the four kinds of card end in one shared list of codes, and the icons
 * are judged from a picture of the window.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "StudyFeedFixture.h"
#include "StudyFeedTestParts.h"
#include "foundation/SmallViews.h"
#include "studyfeed/cards/ZQVBottomButtonView.h"
#include "studyfeed/cards/ZQVContentAbstractView.h"
#include "studyfeed/cards/ZQVSpokenScoreView.h"
#include "studyfeed/cards/ZQVStudyDynamicCompositionTableViewCell.h"
#include "studyfeed/cards/ZQVStudyDynamicIndeCompoTableViewCell.h"
#include "studyfeed/cards/ZQVStudyStatusTableViewCell.h"
#include "studyfeed/cards/ZQVStudyStatusView.h"
#include "studyfeed/cards/ZQVWrongRemindTableViewCell.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/Window.h"

using sys::Json;

using namespace studyfeed_test;

namespace {

const std::string kLongSummary =
    "春天来了，小草从地下探出头来，柳树抽出了新的枝条，燕子从南方飞回来了。我和爸爸妈妈一起去公园放风筝，"
    "风筝飞得很高很高，像一只美丽的蝴蝶在蓝天上飞舞。公园里的花都开了，红的、黄的、白的，美丽极了。"
    "我们在草地上野餐，吃了很多好吃的东西。这真是快乐的一天！我爱春天，春天是一个美丽的季节。";

// A complete composition item. Tests lay their changes over it with with(), so a case names only
// the keys in which it differs.
const Json kComposition = {{"noticeId", "301"}, {"studentRealName", "小红"}, {"homeworkType", "3"},
                           {"learningDynaType", "3"}, {"homeworkName", "我的春天"}, {"summary", "春天来了"},
                           {"releaseTime", "2016-03-05 08:00:00"}, {"teacherRealName", "张"},
                           {"sendTime", "2016-03-07 18:05:00"}, {"score", "A"}, {"scoreOriginal", "1"}};

// Pushes the elements one by one, so the result is an array for a single module just as for three.
Json modules(std::initializer_list<Json> list) {
  Json array = Json::array();
  for (const auto& element : list) array.push_back(element);
  return array;
}
// facts need not be a list: one report passes a text here to get a module whose contentList is
// unusable.
Json module(int id, const std::string& name, Json facts) {
  return Json{{"moduleId", id}, {"moduleName", name}, {"contentList", std::move(facts)}};
}

// One object serves as the delegate of all four cards, so codes keeps the order of taps across
// them.
struct ReportClicks : ZQVStudyDynamicCompositionTableViewCellDelegate,
                ZQVStudyDynamicIndeCompoTableViewCellDelegate,
                ZQVStudyStatusTableViewCellDelegate,
                ZQVWrongRemindTableViewCellDelegate {
  std::vector<int> codes;
  void studyDynamicCompositionTableViewCell(ZQVStudyDynamicCompositionTableViewCell&, int c) override { codes.push_back(c); }
  void studyDynamicIndeCompoTableViewCell(ZQVStudyDynamicIndeCompoTableViewCell&, int c) override { codes.push_back(c); }
  void studyStatusTableViewCell(ZQVStudyStatusTableViewCell&, int c) override { codes.push_back(c); }
  void wrongRemindTableViewCell(ZQVWrongRemindTableViewCell&, int c) override { codes.push_back(c); }
};

}  // namespace

class StudyFeedReportCards : public StudyFeedFixture {};

TEST_F(StudyFeedReportCards, SummariesKeepTheirWholeHeight) {
  auto box = std::make_shared<ZQVContentAbstractView>(ui::Rect{0, 0, 345, 100});
  // The same box shows all three summaries, so each call has to set the height afresh; neither the
  // 100 it was created with nor an earlier summary's height may remain.
  for (const std::string& summary : {std::string(), std::string("春天来了"), kLongSummary + kLongSummary}) {
    auto item = itemOf({{"summary", summary}});
    box->showAbstractWithModel(*item);
    EXPECT_DOUBLE_EQ(box->frame().height(), ZQVContentAbstractView::viewHeightModel(*item)) << summary.size();
    // The label keeps its limit of four lines for any length, while its text still holds the
    // heading and the complete summary.
    EXPECT_EQ(box->abstractLabel()->numberOfLines(), 4);
    EXPECT_EQ(shownText(*box->abstractLabel()), "内容摘要：\n      " + summary);
  }
}

// Not based on StudyFeedFixture, whose environment is built without a device profile. The test
// creates its own from the parameter and so runs without a signed-in user or server hooks.
class StudyFeedReportCardSizes : public ::testing::TestWithParam<const sys::DeviceProfile*> {};

TEST_P(StudyFeedReportCardSizes, CardsAreAsHighAsTheirRows) {
  test::UiEnvironment env(*GetParam());
  // Each change stretches a different part of the card: the first none, the second the summary
  // together with the comment and recording, the third the title.
  const Json compositions[] = {
      Json::object(),
      {{"summary", kLongSummary}, {"commentTeacher", "写得生动"}, {"scoreAudioPath", "t.amr"}},
      {{"homeworkName", kLongSummary}},
  };
  for (const auto& changes : compositions) {
    auto item = itemOf(with(kComposition, changes));
    auto card = ZQVStudyDynamicCompositionTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "c");
    card->showCellDataModel(item);
    EXPECT_DOUBLE_EQ(card->bgView()->frame().maxY(), ZQVStudyDynamicCompositionTableViewCell::cellHeightModel(*item));
    // The unfinished card has its own factory, show method and height function. The three belong
    // together; mixing them with the finished ones would compare two different layouts.
    auto late = ZQVStudyDynamicCompositionTableViewCell::initUnfinishedWithStyle(ui::TableViewCellStyle::Default, "cu");
    late->showCellDataUnfinishedModel(item);
    EXPECT_DOUBLE_EQ(late->bgView()->frame().maxY(),
                     ZQVStudyDynamicCompositionTableViewCell::cellHeightUnfinishedModel(*item));
    // The inner call applies the case's changes and the outer one then turns the item into an
    // independent composition, so the outer keys win.
    auto own = itemOf(with(with(kComposition, changes), {{"homeworkType", ""}, {"learningDynaType", "5"},
                                                           {"compositionName", "我的小猫"}}));
    auto inde = std::make_shared<ZQVStudyDynamicIndeCompoTableViewCell>(ui::TableViewCellStyle::Default, "i");
    inde->showCellDataModel(own);
    EXPECT_DOUBLE_EQ(inde->bgView()->frame().maxY(), ZQVStudyDynamicIndeCompoTableViewCell::cellHeightModel(*own));
    // The perforation between summary and button is drawn on white.
    EXPECT_EQ(inde->dashLine()->backgroundColor(), ui::Color::white());
  }

  const Json facts = Json::array({Json{{"content", "本周做了120道口算题，正确率95%"},
                                       {"color", Json::array({Json{{"keyWord", "120"}, {"colorCode", "#FF0000"}}})}},
                                  Json{{"content", "用时比上周少了10分钟"}}});
  // Covers a missing list, one module, three modules of which one has no facts and another an
  // unknown id with unusable facts, and a moduleList that is not a list.
  const Json reports[] = {
      Json::object(),
      {{"moduleList", modules({module(5009, "口算", facts)})}},
      {{"moduleList", modules({module(5009, "口算", facts), module(5040, "星桥讲堂", Json::array()),
                               module(1234, "未知", "none")})}},
      {{"moduleList", "broken"}},
  };
  // Created once and reused for every report, as a table would do. The last report has no usable
  // modules, so the card must also shrink again after the one with three.
  auto status = std::make_shared<ZQVStudyStatusTableViewCell>(ui::TableViewCellStyle::Default, "s");
  for (const auto& changes : reports) {
    auto item = itemOf(with({{"studentRealName", "小明"}, {"learningDynaType", "6"}}, changes));
    status->showCellWithModel(item);
    EXPECT_DOUBLE_EQ(status->bgView()->frame().maxY(), ZQVStudyStatusTableViewCell::cellHeightWithModel(*item))
        << changes.dump();
  }

  // The count is part of the sentence, so its length can change how the text wraps; an empty count
  // must still give a matching height.
  for (const char* count : {"3", "", "12345"}) {
    auto item = itemOf({{"studentRealName", "小明"}, {"unrevisedWrongQuesCnt", count}});
    auto remind = std::make_shared<ZQVWrongRemindTableViewCell>(ui::TableViewCellStyle::Default, "w");
    remind->showCellWithModel(item);
    // The row counts the rule under the title as nothing.
    EXPECT_NEAR(remind->bgView()->frame().maxY(), ZQVWrongRemindTableViewCell::cellHeightWithModel(*item), 0.5);
    EXPECT_EQ(remind->line()->frame(), ui::Rect(0, 56, remind->bgView()->frame().width(), 0.5));
    // The rule ends at 56 + 0.5, so the label starts at 76.5. That half point is what the
    // tolerance above allows for.
    EXPECT_EQ(remind->remindLabel()->frame().y(), remind->line()->frame().maxY() + 20) << "20 under the rule";
  }
}

// The two screens differ in width, 320 and 414 points, so the same texts wrap differently. The
// profiles are passed by address and must therefore outlive the test run.
INSTANTIATE_TEST_SUITE_P(Screens, StudyFeedReportCardSizes,
                         ::testing::Values(&sys::DeviceProfile::iPhone5(), &sys::DeviceProfile::iPhone6Plus()));

TEST_F(StudyFeedReportCards, StatusFactsColourTheirKeywordsOnce) {
  ZQVIndeStudyModuleModel product;
  // The four keywords each try one rule: "3" occurs twice and is coloured only the first time,
  // "FF00" is no full colour and falls back to black, "不在" is not in the text, and an empty
  // keyword is passed over. The second fact has no colours at all.
  product.initWithDict(module(5040, "星桥讲堂", Json::array({
      Json{{"content", "看了3个视频，3个都看完了"},
           {"color", Json::array({Json{{"keyWord", "3"}, {"colorCode", "0xff0000"}},
                                  Json{{"keyWord", "视频"}, {"colorCode", "FF00"}},
                                  Json{{"keyWord", "不在"}, {"colorCode", "#00FF00"}},
                                  Json{{"keyWord", ""}, {"colorCode", "#00FF00"}}})}},
      Json{{"content", "做了练习"}}})));
  const auto text = ZQVStudyStatusView::contentAttributeStringWithModel(product);
  EXPECT_EQ(text.string(), "• 看了3个视频，3个都看完了\n• 做了练习");
  std::vector<std::pair<std::string, ui::Color>> runs;
  // A run without a colour is recorded as clear, which matches none of the colours expected below.
  for (const auto& run : text.runs) runs.emplace_back(run.text, run.color.value_or(ui::Color::clear()));
  const ui::Color grey = ui::Color::rgb256(51, 51, 51);
  ASSERT_GE(runs.size(), 6u);
  EXPECT_EQ(runs[0], (std::pair<std::string, ui::Color>{"•", ui::Color::rgb256(166, 166, 166)}));
  // Run 1, left out here, is the space between the bullet and the text.
  EXPECT_EQ(runs[2], (std::pair<std::string, ui::Color>{"看了", grey}));
  EXPECT_EQ(runs[3], (std::pair<std::string, ui::Color>{"3", ui::Color::rgb255(255, 0, 0)}));
  EXPECT_EQ(runs[4], (std::pair<std::string, ui::Color>{"个", grey}));
  EXPECT_EQ(runs[5], (std::pair<std::string, ui::Color>{"视频", ui::Color::black()}));
  // substr counts bytes: the full-width comma takes three in UTF-8 and the digit one, so four
  // bytes cover both characters.
  EXPECT_EQ(runs[6].first.substr(0, 4), "，3") << "the second 3 stays grey";

  auto block = std::make_shared<ZQVStudyStatusView>(ui::Rect{0, 0, 345, 100}, product);
  EXPECT_EQ(block->typeNameLabel()->textColor(), ui::Color::rgb256(252, 130, 121));
  EXPECT_EQ(block->introduceBtn()->currentTitle(), "星桥讲堂是什么？");
  // The button keeps 15 points from the right and bottom edges. The bottom is measured from the
  // block's final height, not from the 100 it was created with.
  EXPECT_EQ(block->goDetailsBtn()->frame().maxX(), 345 - 15);
  EXPECT_EQ(block->goDetailsBtn()->frame().maxY(), block->frame().height() - 15);

  ZQVIndeStudyModuleModel empty;
  empty.initWithDict(module(1, "", Json::array()));
  auto bare = std::make_shared<ZQVStudyStatusView>(ui::Rect{0, 0, 345, 100}, empty);
  EXPECT_EQ(bare->studyDetailLabel()->frame().height(), 20);
  // Adds up to 137, including the icon's 40 and the 20 that the detail label keeps even without
  // facts. The height of 100 given at creation is replaced.
  EXPECT_EQ(bare->frame().height(), 15 + 40 + 12 + 20 + 50);
  EXPECT_EQ(bare->typeNameLabel()->textColor(), ui::Color::black());
  // An unlisted product keeps an empty 40 x 40 area: no picture and nothing painted behind it.
  EXPECT_EQ(bare->iconImageView()->image(), nullptr);
  EXPECT_EQ(bare->iconImageView()->frame().size, (ui::Size{40, 40}));
  EXPECT_FALSE(bare->iconImageView()->backgroundColor());
  EXPECT_FALSE(block->iconImageView()->backgroundColor());
}

// Each product's icon is drawn on the white card as a disc in the product's colour, its white
// pictogram inside it.
TEST_F(StudyFeedReportCards, ProductIconsStandOutFromTheCard) {
  auto card = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 600});
  card->setBackgroundColor(ui::Color::white());
  // The blocks must hang in the window, since the snapshot shows only what is drawn there.
  env.window().addSubview(card);
  std::vector<std::shared_ptr<ZQVStudyStatusView>> blocks;
  double y = 0;
  for (int id : {5009, 5012, 5013, 5040, 5080}) {
    ZQVIndeStudyModuleModel product;
    product.initWithDict(module(id, "产品", Json::array()));
    auto block = std::make_shared<ZQVStudyStatusView>(ui::Rect{0, y, 345, 100}, product);
    card->addSubview(block);
    blocks.push_back(block);
    // The next block starts where this one really ends. Stepping by the 100 passed in could make
    // blocks overlap and spoil the pixel counts.
    y += block->frame().height();
  }
  const auto snapshot = env.snapshot();
  for (const auto& block : blocks) {
    const auto icon = test::UiEnvironment::frameInWindow(*block->iconImageView());
    SCOPED_TRACE(block->typeNameLabel()->text());
    ASSERT_TRUE(block->iconImageView()->image());
    // Each point covers 2 x 2 pixels, so a 40 x 40 icon has 6400.
    const int area = static_cast<int>(icon.width() * icon.height() * 4);  // pixels at twice the size
    const ui::Color colour = block->typeNameLabel()->textColor();
    // A disc fills about 79% of its square and the white pictogram takes a share of that, so
    // asking for a third leaves room for both.
    EXPECT_GT(test::UiEnvironment::pixelsNear(snapshot, icon, colour), area / 3) << "the disc in the product's colour";
    // The inset leaves the middle 24 x 24 points. Its corners are about 17 from the centre, inside
    // the disc's radius of 20, so the white card around the disc is not counted as pictogram.
    EXPECT_GT(test::UiEnvironment::pixelsNear(snapshot, icon.insetBy(8, 8), ui::Color::white()), 20) << "the pictogram";
  }
  const auto shot = std::filesystem::current_path() / "screenshots" / "studyfeed" / "product-icons.png";
  std::filesystem::create_directories(shot.parent_path());
  EXPECT_TRUE(env.screenshot(shot));
}

TEST_F(StudyFeedReportCards, CardsReportTheirCodes) {
  auto clicks = std::make_shared<ReportClicks>();
  auto composition = ZQVStudyDynamicCompositionTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "c");
  composition->showCellDataModel(itemOf(kComposition));
  // A tap without a delegate must do nothing: it may not crash, and it adds no code to the list
  // checked at the end.
  tapButton(*composition->buttonView()->button());  // no delegate yet
  composition->setDelegate(clicks);
  EXPECT_EQ(composition->buttonView()->button()->currentTitle(), "查看作文详情");
  EXPECT_EQ(composition->scoreView()->keyLabel1()->text(), "成绩：");
  tapButton(*composition->buttonView()->button());

  auto inde = std::make_shared<ZQVStudyDynamicIndeCompoTableViewCell>(ui::TableViewCellStyle::Default, "i");
  inde->setDelegate(clicks);
  inde->showCellDataModel(itemOf(with(kComposition, {{"homeworkType", ""}, {"learningDynaType", "5"}})));
  tapButton(*inde->buttonView()->button());

  auto status = std::make_shared<ZQVStudyStatusTableViewCell>(ui::TableViewCellStyle::Default, "s");
  status->setDelegate(clicks);
  status->showCellWithModel(itemOf({{"studentRealName", "小明"}, {"sendTime", "2016-03-07 18:05:00"},
                                    {"moduleList", modules({module(5013, "我是词骁", Json::array()),
                                                            module(1234, "其他", Json::array()),
                                                            module(5080, "漫画", Json::array())})}}));
  EXPECT_EQ(status->dateLabel()->text(), "2016年03月07日 18:05");
  EXPECT_EQ(shownText(*status->studyStatusLabel()), "小明 本周自主学习情况");
  // The blocks are found by type among the card's subviews and tapped in the order they were
  // added, which is the order of the modules.
  for (const auto& view : status->bgView()->subviews())
    if (auto block = std::dynamic_pointer_cast<ZQVStudyStatusView>(view)) tapButton(*block->goDetailsBtn());
  // A reused card drops the blocks of its last item.
  status->showCellWithModel(itemOf({{"moduleList", modules({module(5009, "口算", Json::array())})}}));
  // Separators stand only between blocks, so a card with a single block has none. Any left from
  // the earlier three modules would show in these counts.
  int blocks = 0, separators = 0;
  for (const auto& view : status->bgView()->subviews()) {
    blocks += std::dynamic_pointer_cast<ZQVStudyStatusView>(view) != nullptr;
    separators += std::dynamic_pointer_cast<ZQVDashedLine>(view) != nullptr;
  }
  EXPECT_EQ(blocks, 1);
  EXPECT_EQ(separators, 0);

  auto remind = std::make_shared<ZQVWrongRemindTableViewCell>(ui::TableViewCellStyle::Default, "w");
  remind->setDelegate(clicks);
  // The count is sent as a number here and as text in the size test; both end up as text in the
  // item.
  remind->showCellWithModel(itemOf({{"studentRealName", "小明"}, {"unrevisedWrongQuesCnt", 3}}));
  EXPECT_EQ(shownText(*remind->remindLabel()),
            "小明 累计已有3道 错题没有订正了，温故才能知新。\n请督促孩子使用电脑登录岚舟网错题本订正。");
  EXPECT_EQ(remind->buttonView()->button()->currentTitle(), "去岚舟网订正错题");
  tapButton(*remind->buttonView()->button());
  // In order of the taps: 30 from the composition, 30 from the independent one, then 91 for module
  // 5013, 90 for the unlisted 1234 and 94 for 5080, and 11 from the reminder.
  EXPECT_EQ(clicks->codes, (std::vector<int>{30, 30, 91, 90, 94, 11}));
}
