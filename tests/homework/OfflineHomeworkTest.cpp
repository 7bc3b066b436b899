/*
 * Checks an offline homework screen, its table rows and the run that hands the work in, against
 * scripted replies of a fake service. Row tests turn JSON into a homework model, show it in a row
 * and compare the static height calculation with the frames really laid out, so the two must stay
 * in step. Screen tests begin with open(state, record); in state 1 that reloads the record from
 * "/001/13/3", so a reply must be set before open. Handing in uploads pictures to "/001/13/1" and
 * recordings to "/001/13/2", then sends the returned addresses and the removed ids to "/001/13/4".
 * The fixture's environment has to be run or advanced before replies and screen changes can be
 * checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "OfflineHomeworkFixture.h"
#include "foundation/photobrowser/ZQVImageBrowserViewController.h"
#include "homework/screens/ZQVLineDownRemindDetailsTableViewCell.h"
#include "homework/screens/ZQVLineDownStudentDetailsTableViewCell.h"
#include "homework/screens/ZQVLineDownTeacherDetailsTableViewCell.h"
#include "spoken/ZQVPlayVoiceView.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

using sys::Json;
using Screen = ZQVLineDownHomeWorkDetailsViewController;

namespace {

HomeWorkPtr homeworkRecord(const Json& fields) { return ZQVChildUpHomeWorkModel::initWithDictionary(fields); }
// The full picture and the thumbnail differ only by an "s" before the extension, which lets a test
// tell which one was used: pictures(3) ends with t3, whose files are t3.png and t3s.png. A count
// of 0 gives an empty array, not null.
Json pictures(int n, const std::string& prefix = "t") {
  Json list = Json::array();
  for (int i = 1; i <= n; ++i) {
    const std::string id = prefix + std::to_string(i);
    list.push_back({{"attachId", id}, {"url", "http://127.0.0.1:9/" + id + ".png"}, {"urlThumb", "http://127.0.0.1:9/" + id + "s.png"}});
  }
  return list;
}
// Lengths are strings in milliseconds, ten seconds more for each voice, so the length alone tells
// which voice a player holds: voices(2) ends with v2 at "20000".
Json voices(int n, const std::string& prefix = "v") {
  Json list = Json::array();
  for (int i = 1; i <= n; ++i)
    list.push_back({{"attachId", prefix + std::to_string(i)}, {"url", "http://127.0.0.1:9/" + prefix + std::to_string(i) + ".amr"},
                    {"length", std::to_string(i * 10000)}});
  return list;
}
// The expected heights are measured with the app's own text helper instead of fixed numbers, so
// they follow the fonts of the machine running the tests. The last argument is the height limit
// handed to that helper.
double textHeight(double font, const std::string& text, double width, double most) {
  return ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(font), text, {width, most}).height;
}

// A delegate of the child's row that writes down what it hears.
struct RowEvents : ZQVLineDownStudentDetailsTableViewCellDelegate {
  // A null voice is written as "-", so a call without a voice still leaves a trace. The answer is
  // true for each voice, and the delete test then expects the record's audio list to be gone.
  std::optional<bool> lineDownStudentDetailsTableViewCellDelVoiceFile(ZQVLineDownStudentDetailsTableViewCell&,
                                                                       const HomeWorkVoicePtr& voice) override {
    lines.push_back("del voice " + (voice ? voice->attachId : "-"));
    return true;
  }
  void lineDownStudentDetailsTableViewCellAddVoiceFile(ZQVLineDownStudentDetailsTableViewCell&) override {
    lines.push_back("add voice");
  }
  void lineDownStudentDetailsTableViewCellDelImageFile(ZQVLineDownStudentDetailsTableViewCell&,
                                                       const HomeWorkImagePtr& picture) override {
    lines.push_back("del image " + (picture ? picture->attachId : "-"));
  }
  void lineDownStudentDetailsTableViewCellAddImageFile(ZQVLineDownStudentDetailsTableViewCell&) override {
    lines.push_back("add image");
  }
  // Kept in call order. One recorder may serve several rows, so a test that starts a new part
  // clears the list or looks only at its end.
  std::vector<std::string> lines;
};

}  // namespace

// --- Rows of the offline screen ---

class OfflineRows : public OfflineHomeworkFixture {};

TEST_F(OfflineRows, ReminderNoteAndHeightByFlag) {
  const double width = sys::Device::screenWidth();
  const std::string shortNote = "请家长监督孩子完成该作业，完成后再点击“孩子已完成”。";
  const std::string longNote = shortNote + "如操作有误，请去“历史作业>已完成作业”中修改。";
  // Only flag "1" has the short note. "7" stands for a flag without a case of its own and must
  // fall to the same long note as "2" and "3".
  struct Case {
    const char* flag;
    std::string note;
  } cases[] = {{"1", shortNote}, {"2", longNote}, {"3", longNote}, {"7", longNote}};
  // One row is shown again for each case, as a table reuses its rows, so the note, the card and
  // the row's own frame must all be set anew on each showing.
  auto cell = std::make_shared<ZQVLineDownRemindDetailsTableViewCell>(ui::TableViewCellStyle::Default, "r");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    auto homework = homeworkRecord({{"offHomeworkFlag", c.flag}});
    cell->showTableViewCell(homework);
    EXPECT_EQ(cell->describeTitleLabel()->text(), "温馨提示：");
    EXPECT_EQ(cell->describeLabel1()->text(), c.note);
    // The note is measured at the screen's width less 70 with a limit of 80, the title at the
    // width less 30 with a limit of 20; the fixed numbers are the spacing. The same sum is held
    // against the static height and the shown frame, and the card takes 30 less than the row.
    const double expected =
        textHeight(15, "温馨提示：", width - 30, 20) + 35 + 10 + textHeight(13, c.note, width - 70, 80) + 20 + 15;
    EXPECT_NEAR(ZQVLineDownRemindDetailsTableViewCell::tableViewCellH(*homework), expected, 0.01);
    EXPECT_NEAR(cell->frame().height(), expected, 0.01);
    EXPECT_NEAR(cell->bgView()->frame().height(), expected - 30, 0.01);
  }
  EXPECT_FALSE(cell->describeLabel2()) << "declared, never made";
}

TEST_F(OfflineRows, TeacherRowLaysOutPicturesSeparatorAndVoiceBar) {
  const double width = sys::Device::screenWidth();
  // The title is measured in a width of only 100 but with a height limit of 20, so the result
  // stands for one line although the text is much longer.
  const double line = textHeight(16, "本作业老师留有附件，请务必查看！", 100, 20);
  const double tiles = (width - 30) / 5;
  // The cases cover voice only, pictures only and both, because the separator exists only between
  // a grid and a voice bar. With both, the voice part takes 115 instead of 100; the 15 more equals
  // the gap checked below between the grid and the separator. Tiles are a fifth of the usable
  // width, so 7 pictures need two lines and add 2 * tiles.
  struct Case {
    int pictures, voices;
    double height;
    bool separator;
  } cases[] = {
      {0, 1, line + 35 + 100, false},
      {3, 0, line + 35 + 15 + tiles, false},
      {2, 1, line + 35 + 15 + tiles + 115, true},
      // A sixth picture starts a second line, which the row makes room for.
      {7, 1, line + 35 + 15 + 2 * tiles + 115, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pictures << " pictures, " << c.voices << " voices");
    auto homework = homeworkRecord({{"offHomeworkFlag", "2"}, {"teacherAttach", {{"image", pictures(c.pictures)}, {"audio", voices(c.voices)}}}});
    // A fresh row for each case, since the checks below ask whether the grid, the separator and
    // the bar exist at all, and a reused row could still hold those of the case before.
    auto cell = std::make_shared<ZQVLineDownTeacherDetailsTableViewCell>(ui::TableViewCellStyle::Default, "t");
    cell->showTableViewCell(homework);
    EXPECT_NEAR(ZQVLineDownTeacherDetailsTableViewCell::tableViewCellH(*homework), c.height, 0.01);
    EXPECT_EQ(cell->annexTitleLabel()->text(), "本作业老师留有附件，请务必查看！");
    EXPECT_EQ(bool(cell->thumbnailViews()), c.pictures > 0);
    EXPECT_EQ(bool(cell->annexLineView()), c.separator);
    EXPECT_EQ(bool(cell->playVoiceView()), c.voices > 0);
    if (cell->thumbnailViews()) {
      EXPECT_EQ(cell->thumbnailViews()->thumbnailViews().size(), std::size_t(c.pictures));
      EXPECT_FALSE(cell->thumbnailViews()->addThumbnailViewTile()) << "the teacher's grid offers no add tile";
    }
    if (auto bar = cell->playVoiceView()) {
      // The bar hangs 10 below whatever comes last above it: the separator when there are
      // pictures, the title when there are none.
      const double expectedY = c.separator ? cell->annexLineView()->frame().y() + 10 : cell->annexTitleLabel()->frame().maxY() + 10;
      EXPECT_NEAR(bar->frame().y(), expectedY, 0.01);
      EXPECT_TRUE(bar->hideDelButton());
      // Everything on the card lies inside the row.
      EXPECT_LE(bar->frame().maxY(), cell->bgView()->frame().height() + 0.01);
    }
    if (c.separator) {
      EXPECT_NEAR(cell->annexLineView()->frame().y(), cell->thumbnailViews()->frame().maxY() + 15, 0.01);
    }
  }
}

TEST_F(OfflineRows, TeacherPictureOpensFullSizeAndTheLastVoicePlays) {
  // The row itself is made by hand below; the screen is opened for its navigation controller,
  // which the picture browser is pushed onto.
  open(0, offline("2"));
  auto homework = homeworkRecord({{"offHomeworkFlag", "2"}, {"teacherAttach", {{"image", pictures(3)}, {"audio", voices(2)}}}});
  auto cell = std::make_shared<ZQVLineDownTeacherDetailsTableViewCell>(ui::TableViewCellStyle::Default, "t");
  cell->showTableViewCell(homework);
  cell->setNavigationCtrl(navigation);
  EXPECT_EQ(cell->playVoiceView()->recordingVoiceModel()->attachId, "v2") << "the second voice is the one played";
  EXPECT_EQ(cell->playVoiceView()->currentTimeLabel()->text(), "00'20\"");
  // The index counts from 0, so 2 is the third picture, t3. The loop has to run before the browser
  // can be looked for on top of the stack.
  cell->thumbnailViewsImageClick(2);
  env.runUntilIdle();
  auto browser = std::dynamic_pointer_cast<ZQVImageBrowserViewController>(navigation->topViewController());
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->item(), 2);
  EXPECT_FALSE(browser->isDeleteImage());
  ASSERT_EQ(browser->images().size(), 3u);
  EXPECT_EQ(std::get<std::string>(browser->images()[2]), "http://127.0.0.1:9/t3.png") << "the full picture, not the thumbnail";
}

// A width of 6 gives three dots, the first at 2.5 and the next ones 2 further each time.
TEST_F(OfflineRows, DottedSeparatorPlacesItsDotsEveryTwoDotsAndOne) {
  auto line = ZQVLineDownTeacherDetailsTableViewCell::dottedlineView({0, 0, 6, 0.5});
  std::vector<double> xs;
  for (const auto& dot : line->subviews()) xs.push_back(dot->frame().x());
  EXPECT_EQ(xs, (std::vector<double>{2.5, 4.5, 6.5}));
}

TEST_F(OfflineRows, ChildRowPartsByFlagEditingAndAttachments) {
  const double width = sys::Device::screenWidth();
  // This height is measured with the recording texts but also used for the picture cases, which
  // holds because both wordings are limited to the same 20 and must come out equally high within
  // the tolerance.
  const double base = textHeight(16, "提交老师要求的作业录音：", width - 30, 20) + 20 + 10 +
                      textHeight(14, "（录制一个不超过 15 分钟的录音）", width - 30, 20);
  const double icon = ui::Image::named("homework_govoice_voice_icon")->size().height;
  // Flag "2" asks for pictures and "3" for a recording; "1" gets the recording title but no parts
  // below it. The add tile needs an editable row with fewer than three pictures, yet the height is
  // the same with or without it, since one line holds five tiles. The record button also shows in
  // a read-only row as long as there is no voice, and a voice bar takes its place once there is
  // one.
  struct Case {
    const char* flag;
    bool editable;
    int pictures, voices;
    const char* title;
    double height;
    bool addTile, player, deleteShown, recordButton;
  } cases[] = {
      {"2", true, 0, 0, "提交老师要求的作业照片：", base + 15 + (width - 30) / 5 + 15, true, false, false, false},
      {"2", true, 3, 0, "提交老师要求的作业照片：", base + 15 + (width - 30) / 5 + 15, false, false, false, false},
      {"2", false, 1, 0, "提交老师要求的作业照片：", base + 15 + (width - 30) / 5 + 15, false, false, false, false},
      {"3", true, 0, 1, "提交老师要求的作业录音：", base + 100 + 15, false, true, true, false},
      {"3", false, 0, 1, "提交老师要求的作业录音：", base + 100 + 15, false, true, false, false},
      {"3", false, 0, 0, "提交老师要求的作业录音：", base + 15 + icon + 15 + 15, false, false, false, true},
      {"1", true, 0, 0, "提交老师要求的作业录音：", base + 15, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag " << c.flag << (c.editable ? " editable " : " read only ") << c.pictures
                                    << " pictures " << c.voices << " voices");
    auto homework =
        homeworkRecord({{"offHomeworkFlag", c.flag}, {"studentAttach", {{"image", pictures(c.pictures, "p")}, {"audio", voices(c.voices)}}}});
    auto cell = std::make_shared<ZQVLineDownStudentDetailsTableViewCell>(ui::TableViewCellStyle::Default, "s");
    // Being editable is a setting of the row, not of the record, and is given before the record is
    // shown. The static height takes the record alone, so it cannot depend on this setting.
    cell->setIsEditor(c.editable);
    cell->showTableViewCell(homework);
    EXPECT_EQ(cell->titleLabel()->text(), c.title);
    EXPECT_NEAR(ZQVLineDownStudentDetailsTableViewCell::tableViewCellH(*homework), c.height, 0.01);
    EXPECT_NEAR(cell->bgView()->frame().height(), c.height - 15, 0.01);
    // A part that was never made and one that is only hidden count the same here and in the checks
    // below, so a row is free to do either.
    const auto& tile = cell->thumbnailViews() ? cell->thumbnailViews()->addThumbnailViewTile() : nullptr;
    EXPECT_EQ(tile && !tile->isHidden(), c.addTile);
    EXPECT_EQ(cell->playVoiceView() && !cell->playVoiceView()->isHidden(), c.player);
    if (c.player) {
      EXPECT_EQ(!cell->playVoiceView()->delbutton()->isHidden(), c.deleteShown);
    }
    EXPECT_EQ(cell->voiceButton() && !cell->voiceButton()->isHidden(), c.recordButton);
  }
}

TEST_F(OfflineRows, ChildRowReportsAddsAndDeletes) {
  open(0, offline("2"));
  auto events = std::make_shared<RowEvents>();
  auto homework = homeworkRecord({{"offHomeworkFlag", "2"}, {"studentAttach", {{"image", pictures(3, "p")}}}});
  homework->studentAttach->image->at(0)->image = ui::Image::withColor(ui::Color::red(), {8, 8});  // taken on the phone
  auto cell = std::make_shared<ZQVLineDownStudentDetailsTableViewCell>(ui::TableViewCellStyle::Default, "s");
  cell->setDelegate(events);
  cell->setIsEditor(true);
  cell->showTableViewCell(homework);
  cell->setNavigationCtrl(navigation);
  // The reference is kept through the deletion further down, so the row must shrink this same grid
  // and not put another in its place.
  const auto& grid = *cell->thumbnailViews();
  EXPECT_TRUE(std::holds_alternative<ui::ImagePtr>(grid.imageArr[0])) << "a picture on the phone shows itself";
  EXPECT_EQ(std::get<std::string>(grid.imageArr[1]), "http://127.0.0.1:9/p2s.png") << "an uploaded one its thumbnail";

  cell->thumbnailViewsImageClick(1);
  env.runUntilIdle();
  auto browser = std::dynamic_pointer_cast<ZQVImageBrowserViewController>(navigation->topViewController());
  ASSERT_TRUE(browser);
  EXPECT_TRUE(browser->isDeleteImage());
  EXPECT_EQ(std::get<std::string>(browser->images()[1]), "http://127.0.0.1:9/p2.png");
  // Called as the browser would call its delegate. One call must do two things: take the tile out
  // of the row's grid and tell the row's own delegate which picture went.
  browser->delegate()->imageBrowserViewControllerDelete(1);
  EXPECT_EQ(grid.thumbnailViews().size(), 2u) << "the second tile is gone";
  EXPECT_EQ(events->lines, (std::vector<std::string>{"del image p2"}));
  // Only two pictures are left, so index 7 finds none. The delegate still hears of it, with a null
  // picture, and a delegate must therefore cope with null.
  cell->thumbnailViewsDeleteImageClick(7);
  EXPECT_EQ(events->lines.back(), "del image -") << "past the end: nothing";

  // Two voices: the bar plays the second; its delete reports both, then the list is gone.
  events->lines.clear();
  auto spoken = homeworkRecord({{"offHomeworkFlag", "3"}, {"studentAttach", {{"audio", voices(2)}}}});
  auto voiceCell = std::make_shared<ZQVLineDownStudentDetailsTableViewCell>(ui::TableViewCellStyle::Default, "s");
  voiceCell->setDelegate(events);
  voiceCell->setIsEditor(true);
  voiceCell->showTableViewCell(spoken);
  EXPECT_EQ(voiceCell->playVoiceView()->recordingVoiceModel()->attachId, "v2");
  // Although only v2 is on the bar, its delete button removes all of the child's voices, reported
  // in list order. Reporting only the one shown would leave v1 on the record.
  voiceCell->playVoiceView()->delbuttonClick();
  EXPECT_EQ(events->lines, (std::vector<std::string>{"del voice v1", "del voice v2"}));
  EXPECT_FALSE(spoken->studentAttach->audio);

  auto empty = homeworkRecord({{"offHomeworkFlag", "3"}});
  voiceCell = std::make_shared<ZQVLineDownStudentDetailsTableViewCell>(ui::TableViewCellStyle::Default, "s");
  voiceCell->setDelegate(events);
  voiceCell->showTableViewCell(empty);
  voiceCell->voiceButtonClick();
  // This is the picture row from the start of the test. It shares the recorder with the voice row,
  // so the last two lines are "add voice" and then "add image".
  cell->thumbnailViewsAddImageClick();
  EXPECT_EQ(events->lines.back(), "add image");
  EXPECT_EQ(events->lines[events->lines.size() - 2], "add voice");
}

// --- The offline homework screen ---

class OfflineScreen : public OfflineHomeworkFixture {};

TEST_F(OfflineScreen, StateFlagAndTeacherAttachmentsDecideRowsAndTheBottomButton) {
  // In states 0 and 1 there is one row to start with, one more for teacher attachments and one
  // more for a flag other than "1": state 0 with flag "2" and attachments makes 3. State 2 shows
  // only the teacher's row, or none. The bottom button comes with state 0, where flag "1" asks to
  // confirm and the other flags, even the unknown "9", ask to hand in.
  struct Case {
    int state;
    const char* flag;
    bool teacher;
    double dueIn;
    int rows;
    const char* button;  // "" none
  } cases[] = {
      {0, "1", false, 3600, 1, "确认完成作业"}, {0, "1", true, 3600, 2, "确认完成作业"},
      {0, "2", true, 3600, 3, "提交作业"},      {0, "9", false, 3600, 2, "提交作业"},
      {1, "2", false, 3600, 2, ""},             {2, "2", false, -3600, 0, ""},
      {2, "3", true, -3600, 1, ""},
  };
  // The reload brings no record, so in the later states the screen keeps the one passed to open. A
  // reply with data would replace it, along with the flag and attachments the case sets.
  service.reply("/001/13/3", fake::Reply::result(1, "failed", nullptr));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " flag " << c.flag << (c.teacher ? " with" : " without")
                                    << " teacher attachments");
    Json homework = offline(c.flag, c.dueIn);
    if (c.teacher) homework["teacherAttach"] = {{"image", Json::array()}, {"audio", voices(1)}};
    open(c.state, homework);
    EXPECT_EQ(rows(), c.rows);
    if (*c.button) {
      ASSERT_TRUE(screen->doneChildButton());
      EXPECT_EQ(screen->doneChildButton()->currentTitle(), c.button);
      EXPECT_NEAR(screen->tableview()->frame().height(), sys::Device::screenHeight() - 64 - 49, 0.5);
    } else {
      EXPECT_FALSE(screen->doneChildButton());
    }
    EXPECT_TRUE(env.findByText("作业详情"));
  }
}

TEST_F(OfflineScreen, EditingIsAllowedUntilTheServersDeadline) {
  // State 0 may be edited even when it is 60 overdue, and state 2 may not even with 60 left. Only
  // state 1 depends on the deadline, and the exact moment, 0, still counts as in time.
  struct Case {
    int state;
    double dueIn;
    bool editable;
  } cases[] = {{0, -60, true}, {1, 60, true}, {1, 0, true}, {1, -60, false}, {2, 60, false}};
  service.reply("/001/13/3", fake::Reply::result(0, "failed"));
  for (const auto& c : cases) {
    open(c.state, offline("2", c.dueIn));
    EXPECT_EQ(screen->homeWorkEditor(), c.editable) << "state " << c.state << " due in " << c.dueIn;
  }
}

TEST_F(OfflineScreen, FinishedHomeworkIsReloadedAndABadReplyKeepsTheListsRecord) {
  // The id is "h1" in all cases, so the number of pictures is what shows which record is in use: 2
  // from the reload, 0 from the list. The bad replies are a success without data, data that is an
  // array instead of an object, and a refusal.
  struct Case {
    fake::Reply reply;
    const char* expectedId;
    std::size_t pictures;
  } cases[] = {
      {fake::Reply::result(1, "", Json{{"homeworkId", "h1"}, {"offHomeworkFlag", "2"}, {"endTime", at(60)}, {"sysTime", at(0)},
                                       {"studentAttach", {{"image", pictures(2, "s")}}}}),
       "h1", 2},
      {fake::Reply::result(1, ""), "h1", 0},
      {fake::Reply::result(1, "", Json::array({1, 2})), "h1", 0},
      {fake::Reply::result(0, "出错了"), "h1", 0},
  };
  for (auto& c : cases) {
    service.reply("/001/13/3", c.reply);
    open(1, offline("2"));
    auto homework = screen->homeModel();
    EXPECT_EQ(homework->homeworkId, c.expectedId);
    // Both the attachments and their picture list may be null, and either counts as no pictures.
    EXPECT_EQ(homework->studentAttach && homework->studentAttach->image ? homework->studentAttach->image->size() : 0u,
              c.pictures);
    EXPECT_FALSE(env.findByText("出错了")) << "no notice on a failed load";
  }
  EXPECT_EQ(service.requestsTo("/001/13/3").back().params,
            (Json{{"homeworkId", "h1"}, {"studentUserId", "30001"}, {"homeworkType", "1"}}));
}

TEST_F(OfflineScreen, ScalingCoversThePhonesBoxWithinABound) {
  // The expected sizes follow from a box of 414 by 736. A picture outside it is scaled by the
  // larger of 414 / w and 736 / h, so that it covers the box: 4000 x 3000 takes 736 / 3000 and
  // gives 981.33 x 736, while 300 x 1000 takes 414 / 300 and gives 414 x 1380. 400 x 700 fits
  // inside and is not enlarged.
  struct Case {
    double w, h, expectW, expectH;
  } cases[] = {
      {4000, 3000, 981.33, 736}, {400, 700, 400, 700}, {415, 100, 3054.8, 736},
      {3024, 4032, 552, 736},    {300, 1000, 414, 1380},
      // An extreme shape would grow to about 1.5 million points wide: its long side stops at 4096.
      {4000, 2, 4096, 2},
  };
  for (const auto& c : cases) {
    // For 4000 x 2 the bound gives a factor of 4096 / 4000, so the height is 2.048, which the
    // tolerance of 0.5 accepts as 2.
    const auto size = Screen::scaledSize({c.w, c.h});
    EXPECT_NEAR(size.width, c.expectW, 0.5) << c.w << " x " << c.h;
    EXPECT_NEAR(size.height, c.expectH, 0.5) << c.w << " x " << c.h;
    EXPECT_LE(std::max(size.width, size.height), Screen::kLargestSide);
  }
  auto small = ui::Image::withColor(ui::Color::red(), {400, 700});
  // Images are held by pointer, so this asks for the very same image and not for an equal copy.
  EXPECT_EQ(Screen::scaleImage(small), small) << "a picture inside the box stays as it is";
  // Exactly twice the box in both directions, so both factors are 0.5. The result is counted in
  // pixels at scale 1, so 414 by 736 is the true size of what would be uploaded.
  auto tall = Screen::scaleImage(ui::Image::withColor(ui::Color::red(), {828, 1472}));
  EXPECT_EQ(tall->pixelWidth(), 414);
  EXPECT_EQ(tall->pixelHeight(), 736);
  EXPECT_EQ(tall->scale(), 1);
}

TEST_F(OfflineScreen, AlbumOffersWhatIsLeftOfThreeAndTheCameraAddsItsPicture) {
  open(0, offline("2"));
  // What is left is 3 less the pictures already there, and a record without attachments counts as
  // having none.
  EXPECT_EQ(Screen::albumMaximum(*screen->homeModel()), 3);
  addFromAlbum(2);
  ASSERT_TRUE(screen->homeModel()->studentAttach);
  ASSERT_EQ(screen->homeModel()->studentAttach->image->size(), 2u);
  const auto& first = screen->homeModel()->studentAttach->image->front();
  EXPECT_EQ(first->image->size().width, 80) << "album pictures are read at scale 0.5";
  EXPECT_EQ(Screen::albumMaximum(*screen->homeModel()), 1);

  picker->setChoices(pictureFiles(1));
  // Button 1 of the action sheet is the camera. The picker's choice set above plays the part of
  // the shot.
  screen->actionSheetClickedButtonAtIndex(1);
  env.runUntilIdle();
  EXPECT_EQ(screen->homeModel()->studentAttach->image->size(), 3u);
  EXPECT_EQ(kits::LocalImagePicker::albumPictures().size(), 1u) << "the shot is saved into the album";
  EXPECT_EQ(Screen::albumMaximum(*screen->homeModel()), 0);
  // Five pictures would leave -2, which must not reach the picker as a maximum.
  auto full = homeworkRecord({{"studentAttach", {{"image", pictures(5)}}}});
  EXPECT_EQ(Screen::albumMaximum(*full), 0) << "never below 0";
  EXPECT_FALSE(env.findByText("图片加载中....."));
}

TEST_F(OfflineScreen, CameraRefusedMissingOrClosedBySignIn) {
  open(0, offline("2"));
  camera->setAuthorizationStatus(kits::AuthorizationStatus::Denied);
  screen->actionSheetClickedButtonAtIndex(1);
  env.runUntilIdle();
  EXPECT_FALSE(screen->isCameraShown()) << "refused: not opened";
  // Clears whatever alerts the refusal has put up, so that the next alert found is the one about
  // the missing camera.
  for (const auto& a : ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);

  camera->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
  picker->setSourceAvailable(kits::PickerSource::Camera, false);
  screen->photocamera();
  env.runUntilIdle();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "设备不支持拍照功能");
  answer("确定");

  picker->setSourceAvailable(kits::PickerSource::PhotoLibrary, false);
  screen->photoalbumr();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "设备不支持相册");
  answer("确定");

  // A sign-in while the camera is open closes it; its picture arrives no more.
  picker->setSourceAvailable(kits::PickerSource::Camera, true);
  picker->setChoices(pictureFiles(1));
  // The loop is deliberately not run after this tap. Running it would deliver the shot before the
  // notification is posted, and the camera would no longer be open.
  screen->actionSheetClickedButtonAtIndex(1);
  EXPECT_TRUE(screen->isCameraShown());
  EXPECT_TRUE(picker->isPresenting());
  sys::NotificationCenter::defaultCenter().post(Screen::kPhotoCameraNotification);
  EXPECT_FALSE(screen->isCameraShown());
  EXPECT_FALSE(picker->isPresenting()) << "the camera itself is closed";
  // Now a late picture gets its chance to arrive, so the check that follows means that it was
  // dropped and not merely still on its way.
  env.runUntilIdle();
  EXPECT_FALSE(screen->homeModel()->studentAttach) << "nothing was added";
}

TEST_F(OfflineScreen, LeavingWarnsAboutUnsavedWork) {
  // State 0 with new pictures only: leaves at once.
  open(0, offline("2"));
  addFromAlbum(1);
  screen->leftBackNavBar();
  env.advance(1);
  EXPECT_FALSE(onTop());

  // State 0 after a recording: alert 11105; "不保存" leaves.
  open(0, offline("3"));
  // A recording made in state 0 is asked about on leaving, unlike the pictures in the part above.
  recorded(3);
  screen->leftBackNavBar();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "现在退出将不会保存你的录音。");
  answer("不保存");
  EXPECT_FALSE(onTop());

  // "提交作业" in it hands the recording in at once, without the confirmation.
  open(0, offline("3"));
  recorded(3);
  screen->leftBackNavBar();
  answer("提交作业");
  // One upload and one submission show that the alert's answer runs the whole hand-in, and the
  // screen closes after it.
  EXPECT_EQ(service.requestsTo("/001/13/2").size(), 1u);
  ASSERT_EQ(submissions().size(), 1u);
  EXPECT_FALSE(onTop());

  // State 1 after only removing a picture: alert 11106; "继续修改" stays, "不保存" leaves.
  service.reply("/001/13/3", fake::Reply::result(1, "", [&] {
                  Json h = offline("2", 3600);
                  h["studentAttach"] = {{"image", pictures(2, "s")}};
                  return h;
                }()));
  open(1, offline("2", 3600));
  auto removed = screen->homeModel()->studentAttach->image->front();
  // This row is not one of the table's. It only fills the delegate call's first argument, so that
  // the removal can be reported to the screen directly.
  ZQVLineDownStudentDetailsTableViewCell row(ui::TableViewCellStyle::Default, "s");
  screen->lineDownStudentDetailsTableViewCellDelImageFile(row, removed);
  // State 1 opens without a bottom button; the first change brings it, under the title for handing
  // in again.
  EXPECT_EQ(screen->doneChildButton()->currentTitle(), "重新提交");
  screen->leftBackNavBar();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "返回将不会保存你修改的内容\n你确定要返回吗？");
  answer("继续修改");
  EXPECT_TRUE(onTop());
  screen->leftBackNavBar();
  answer("不保存");
  EXPECT_FALSE(onTop());
}

// --- Handing in ---

class OfflineSubmission : public OfflineHomeworkFixture {
 public:
  // Needs a record whose picture list exists and is not empty. In the cases below it comes from
  // the reload, so the edit must run after open.
  void removeFirstPicture() {
    ZQVLineDownStudentDetailsTableViewCell row(ui::TableViewCellStyle::Default, "s");
    screen->lineDownStudentDetailsTableViewCellDelImageFile(row, screen->homeModel()->studentAttach->image->front());
  }
  void removeRecording() {
    ZQVLineDownStudentDetailsTableViewCell row(ui::TableViewCellStyle::Default, "s");
    // The local pointer keeps the voice alive through the call, whatever happens to the list it
    // came from.
    auto voice = screen->homeModel()->studentAttach->audio->front();
    screen->lineDownStudentDetailsTableViewCellDelVoiceFile(row, voice);
  }
};

TEST_F(OfflineSubmission, EachFlagAndStateHandsInWhatIsNewAndWhatWasRemoved) {
  struct Case {
    const char* name;
    int state;
    const char* flag;
    Json studentAttach;  // what the finished homework's reload brings
    std::function<void(OfflineSubmission&)> edit;
    const char* confirm;  // the alert answered after the button, "" none
    Json expectedExtra;   // "/001/13/4" parameters besides the three always sent; null: nothing sent
    int pictureUploads, voiceUploads;
  };
  // Null has two meanings in the table: no earlier attachments in studentAttach, and no submission
  // at all in expectedExtra. An empty object in expectedExtra is different: a submission is sent,
  // with just the three fixed parameters.
  const Json none = nullptr;
  const Case cases[] = {
      {"confirm only", 0, "1", none, [](auto&) {}, "完成", Json::object(), 0, 0},
      {"confirm only, not yet", 0, "1", none, [](auto&) {}, "未完成", none, 0, 0},
      {"new pictures", 0, "2", none, [](auto& t) { t.addFromAlbum(2); }, "完成",
       {{"addAttachments", {{"imageArray", {"pic1", "pic2"}}}}}, 2, 0},
      {"pictures replaced after the deadline's check", 1, "2", {{"image", pictures(2, "s")}},
       [](auto& t) {
         // Of s1 and s2 only s1 is removed. It goes into delAttachIds, the two new pictures go
         // into addAttachments, and the untouched s2 must appear in neither.
         t.removeFirstPicture();
         t.addFromAlbum(2);
       },
       "", {{"addAttachments", {{"imageArray", {"pic1", "pic2"}}}}, {"delAttachIds", {"s1"}}}, 2, 0},
      {"delete only", 1, "2", {{"image", pictures(2, "s")}}, [](auto& t) { t.removeFirstPicture(); }, "",
       {{"delAttachIds", {"s1"}}}, 0, 0},
      {"recording replaced", 1, "3", {{"audio", voices(1, "old")}},
       [](auto& t) {
         t.removeRecording();
         // The length is cut to whole seconds and sent as milliseconds in a string: 12.9 becomes
         // "12000", and 4.2 in the last case becomes "4000".
         t.recorded(12.9);
       },
       "", {{"addAttachments", {{"audio", {{{"url", "voice1"}, {"length", "12000"}}}}}}, {"delAttachIds", {"old1"}}}, 0, 1},
      {"a new recording", 0, "3", none, [](auto& t) { t.recorded(4.2); }, "完成",
       {{"addAttachments", {{"audio", {{{"url", "voice1"}, {"length", "4000"}}}}}}}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json homework = offline(c.flag, 3600);
    if (!c.studentAttach.is_null()) homework["studentAttach"] = c.studentAttach;
    service.reply("/001/13/3", fake::Reply::result(1, "", homework));
    // Submissions pile up over the cases, so each case compares with the number it started from,
    // while the upload and delegate counters are simply set back to 0.
    const auto before = submissions().size();
    pictureUploads = voiceUploads = 0;
    handedIn->count = 0;
    open(c.state, offline(c.flag, 3600));
    c.edit(*this);
    env.runUntilIdle();
    tapDone();
    // The question is asked only in state 0. In state 1 the work was handed in before, so a tap on
    // the button sends at once.
    if (*c.confirm) {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->title(), "孩子的作业已经完成了吗？");
      answer(c.confirm);
    } else {
      EXPECT_FALSE(alert()) << "no confirmation after the first hand-in";
    }
    env.runUntilIdle();
    env.advance(1);
    EXPECT_EQ(pictureUploads.load(), c.pictureUploads);
    EXPECT_EQ(voiceUploads.load(), c.voiceUploads);
    if (c.expectedExtra.is_null()) {
      EXPECT_EQ(submissions().size(), before);
      EXPECT_TRUE(onTop());
      EXPECT_EQ(handedIn->count, 0);
      continue;
    }
    ASSERT_EQ(submissions().size(), before + 1);
    Json expected = {{"homeworkId", "h1"}, {"studentUserId", "30001"}, {"homeworkType", "1"}};
    expected.update(c.expectedExtra);
    // The parameters are compared whole, so an unexpected key fails too: without removals
    // delAttachIds must be absent, not sent as an empty list.
    EXPECT_EQ(submissions().back().params, expected);
    EXPECT_EQ(handedIn->count, 1) << "the delegate hears once";
    EXPECT_FALSE(onTop()) << "then the screen pops";
  }
}

TEST_F(OfflineSubmission, MissingAttachmentsAndUnknownFlagsSendNothing) {
  // A missing picture or recording is told in an alert that fits the flag. Flag "5" still gets the
  // hand-in button, but tapping it neither sends nor says anything.
  struct Case {
    const char* flag;
    const char* title;    // "" no alert
    const char* message;
  } cases[] = {{"2", "交作业失败", "没有上传老师要求的作业图片"},
               {"3", "交作业失败", "没有上传老师要求的作业录音"},
               {"5", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    open(0, offline(c.flag));
    EXPECT_EQ(screen->doneChildButton()->currentTitle(), "提交作业");
    tapDone();
    if (*c.title) {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->title(), c.title);
      EXPECT_EQ(alert()->message(), c.message);
      answer("我知道了");
    } else {
      EXPECT_FALSE(alert());
    }
    EXPECT_TRUE(onTop());
  }
  // Checked once after the loop, so it covers all three flags: neither a submission nor a picture
  // upload was started.
  EXPECT_TRUE(submissions().empty());
  EXPECT_TRUE(service.requestsTo("/001/13/1").empty());
}

TEST_F(OfflineSubmission, FailuresKeepEverythingAndARetrySendsOnlyWhatIsMissing) {
  // The second of three pictures fails; the retry uploads the second and the third only.
  auto calls = std::make_shared<std::atomic<int>>(0);  // counted on the service's threads
  // Call 1 gives pic1 and call 2 fails, which ends the run before the third picture, so the count
  // stands at 2. The retry makes calls 3 and 4 for the second and third pictures, so the
  // submission carries pic1, pic3 and pic4, in the order of the pictures.
  service.handle("/001/13/1", [calls](const fake::Request&) {
    const int call = ++*calls;
    if (call == 2) return fake::Reply::withStatus(500);
    return fake::Reply::result(1, "", {{"url", "pic" + std::to_string(call)}});
  });
  open(0, offline("2"));
  addFromAlbum(3);
  tapDone();
  answer("完成");
  env.advance(1);
  EXPECT_EQ(calls->load(), 2);
  EXPECT_TRUE(submissions().empty());
  EXPECT_TRUE(env.findByText("网络异常稍后重试"));
  EXPECT_TRUE(onTop());
  env.advance(3);  // the notice fades
  tapDone();
  answer("完成");
  env.advance(1);
  EXPECT_EQ(calls->load(), 4) << "the first picture is not sent again";
  ASSERT_EQ(submissions().size(), 1u);
  EXPECT_EQ(submissions()[0].params["addAttachments"]["imageArray"], (Json{"pic1", "pic3", "pic4"}));

  // An upload answered without an address is a failure: nothing is handed in.
  env.advance(3);
  // The reply reports success but carries no "url". The address is what the hand-in would send, so
  // the status alone must not count as an upload done.
  service.reply("/001/13/2", fake::Reply::result(1, "", Json::object()));
  open(0, offline("3"));
  recorded(2);
  tapDone();
  answer("完成");
  env.advance(1);
  // The one submission is that of the pictures above; the recording has added none.
  EXPECT_EQ(submissions().size(), 1u);
  EXPECT_TRUE(env.findByText("网络异常稍后重试"));
  EXPECT_TRUE(screen->homeModel()->studentAttach->audio->front()->url.empty());

  // A refusal of the hand-in shows the service's text; the edits and addresses stay.
  env.advance(3);
  // The successful retry above has already told the delegate, so the count starts again for the
  // refusal.
  handedIn->count = 0;
  service.reply("/001/13/4", fake::Reply::result(0, "作业已截止"));
  open(0, offline("2"));
  // The picture handler from the start of the test still answers. Its count is past 2, so this
  // upload succeeds as call 5 and the run gets as far as the refused hand-in.
  addFromAlbum(1);
  tapDone();
  answer("完成");
  env.advance(1);
  EXPECT_TRUE(env.findByText("作业已截止"));
  EXPECT_TRUE(onTop());
  EXPECT_EQ(screen->homeModel()->studentAttach->image->size(), 1u);
  // With its address kept, the picture need not be uploaded again on a retry, as the first part of
  // this test shows.
  EXPECT_FALSE(screen->homeModel()->studentAttach->image->front()->url.empty());
  EXPECT_EQ(handedIn->count, 0);
}

TEST_F(OfflineSubmission, LeavingDuringTheHandInStillFinishesItAndTellsTheDelegate) {
  // The delay keeps the upload under way while the screen is popped and released below.
  service.handle("/001/13/1", [](const fake::Request&) { return fake::Reply::result(1, "", {{"url", "slow"}}).delayed(1.5); });
  open(0, offline("2"));
  addFromAlbum(1);
  tapDone();
  // This answer puts the question away without sending anything. The choice to finish is then
  // given to the screen directly, as button 1 of the same alert.
  answer("未完成");
  // "完成" starts the uploads; the parent leaves before any reply is in.
  screen->alertViewClickedButtonAtIndex(Screen::kConfirmAlert, 1);
  EXPECT_TRUE(env.findByText("加载中..."));
  EXPECT_TRUE(submissions().empty());
  navigation->popToRootViewControllerAnimated(false);
  std::weak_ptr<Screen> gone = screen;
  // The navigation stack has let go already and this was the test's own pointer. If the screen is
  // still alive after the loop has run, something in the upload's callbacks is holding it.
  screen.reset();
  env.runUntilIdle();
  EXPECT_FALSE(gone.lock()) << "the run holds no screen";
  // Waits in steps of 0.1 and stops at the first submission. The 100 rounds add up to 10 against a
  // delay of 1.5, so a hand-in that was dropped fails the check below instead of hanging the test.
  for (int i = 0; i < 100 && submissions().empty(); ++i) {
    env.advance(0.1);
    env.runUntilIdle();
  }
  ASSERT_EQ(submissions().size(), 1u) << "the hand-in was not dropped halfway";
  EXPECT_EQ(handedIn->count, 1);
  // A hand-in normally ends by popping its screen. Here that screen is gone already, so the end of
  // the run must leave the stack alone.
  EXPECT_EQ(navigation->topViewController(), root) << "nothing else is popped";
}
