/*
 * Builds the rows of the spoken homework detail table one at a time, without their screen, and
 * checks the text, layout and colours that each filling produces. A row is created with
 * initWithStyle and filled from a model, and it is added to the fixture's window where its drawing
 * is looked at. Some rows are filled several times in succession, because a reused row must drop
 * what the previous model left behind. Many expected positions are written relative to a
 * neighbouring view, so they hold for whatever height the font gives.
 */
#include "spoken/SpokenFixture.h"
#include "spoken/ZQVContinuePlayMorelVoiceView.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVUIPlayButtonView.h"
#include "spoken/screens/ZQVSpokenDetailRows.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using spoken_test::SpokenTest;
using test::UiEnvironment;

// A null text or audio leaves that field at the model's default, which is how a comment lacking
// that part is made. The length is in milliseconds.
ZQVSpokenTeacherCommentModel commentOf(const char* text, const char* audio, const char* length = "3500") {
  ZQVSpokenTeacherCommentModel comment;
  if (text) comment.teacherScoreText = text;
  if (audio) comment.teacherAudio = audio;
  comment.teacherAudioLength = length;
  return comment;
}

TEST_F(SpokenTest, TeacherCommentRowShowsWhatTheCommentHas) {
  auto cell = ZQVSpokenTeacherCommentTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "comment");
  env.window().addSubview(cell);

  cell->showTableViewCellCommentModel(commentOf(nullptr, "http://h/t.amr"));
  // 45 for the title part plus 62.5 for the voice part. Without a text there are no text margins
  // and no dividing line.
  EXPECT_EQ(cell->frame().height(), 107.5);
  ASSERT_TRUE(cell->playButtonView());
  EXPECT_EQ(cell->teacherVoiceView()->frame().y(), cell->commentTitleLabel()->frame().maxY() + 10);
  // The default 3500 ms is cut to whole seconds, not rounded, so the button gets "3" and not "4".
  EXPECT_EQ(cell->playButtonView()->voiceTime(), "3");
  EXPECT_EQ(cell->playButtonView()->recordingVoiceModel()->url, "http://h/t.amr");
  EXPECT_FALSE(cell->lineView());

  cell->showTableViewCellCommentModel(commentOf("读得很好，继续加油！", "http://h/t.amr"));
  // The text height depends on the font, so it is measured here and reused in the sums below. More
  // than 10 shows that the label was really sized to its text.
  const double textHeight = cell->commentTextLabel()->frame().height();
  EXPECT_GT(textHeight, 10);
  EXPECT_EQ(cell->frame().height(), 45 + textHeight + 30 + 62.5);
  ASSERT_TRUE(cell->lineView());
  EXPECT_EQ(cell->lineView()->frame().y(), cell->commentTextLabel()->frame().maxY() + 10);
  EXPECT_EQ(cell->teacherVoiceView()->frame().y(), cell->lineView()->frame().maxY() + 16);
  const auto both = shot("teacher-comment");
  // Counting pixels near the orange shows that the title is really drawn in its colour. The count
  // is low because glyphs cover just a part of the label's frame.
  EXPECT_GT(UiEnvironment::pixelsNear(both, UiEnvironment::frameInWindow(*cell->commentTitleLabel()),
                                      ui::Color::rgb256(246, 162, 98)),
            20);

  // The same row, now without audio: the 62.5 of the voice part goes, and the line and the voice
  // view of the previous filling must not stay visible.
  cell->showTableViewCellCommentModel(commentOf("读得很好，继续加油！", nullptr));
  EXPECT_EQ(cell->frame().height(), 45 + textHeight + 30);
  EXPECT_FALSE(cell->lineView());
  EXPECT_TRUE(cell->teacherVoiceView()->isHidden());
  EXPECT_FALSE(cell->commentTextLabel()->isHidden());
}

TEST_F(SpokenTest, ItemRowsFormOneBoxWithTitlesCountsAndGrades) {
  std::vector<ZQVSpokenHomeworkItemEntry> items(2);
  // The class of the models in List decides between the word and the sentence title, and the size
  // of List gives the number shown.
  for (int i = 0; i < 12; ++i) items[0].List.push_back(std::make_shared<ZQVSpokenReadWordModel>());
  items[0].AvgScore = "4";
  items[1].List.push_back(std::make_shared<ZQVSpokenReadSentenceModel>());
  items[1].AvgScore = "0";
  std::vector<std::shared_ptr<ZQVSpokenHomeworkItemsTableViewCell>> rows;
  for (int i = 0; i < 2; ++i) {
    auto cell = ZQVSpokenHomeworkItemsTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "items");
    cell->showTableViewCellItemList(items, ui::IndexPath::forRow(i, 0));
    // The rows are stacked by hand at y 100 and 166, so their boxes meet and the picture shows the
    // joint between them.
    cell->setFrame({0, 100 + 66.0 * i, cell->frame().width(), 66});
    env.window().addSubview(cell);
    rows.push_back(cell);
  }
  EXPECT_EQ(rows[0]->itemTitleLabel()->text(), "读单词");
  EXPECT_EQ(rows[0]->itemNumberLabel()->attributedText()->string(), "共 12 个单词");
  // Run 0 is the text before the number, so run 1 is the number itself, in green.
  EXPECT_EQ(rows[0]->itemNumberLabel()->attributedText()->runs[1].color, ui::Color::rgb256(99, 163, 9));
  EXPECT_EQ(rows[1]->itemTitleLabel()->text(), "读句子");
  EXPECT_EQ(rows[0]->scoreImageView()->image(), ui::Image::named("spoken_read_word_score_image_a"));
  // For the grade "0" no image view is created at all. A row that once showed a grade keeps its
  // view and hides it, as the last check of this test expects.
  EXPECT_FALSE(rows[1]->scoreImageView());
  EXPECT_EQ(rows[0]->backView()->maskedCorners(), ui::RectCorner::TopLeft | ui::RectCorner::TopRight);
  EXPECT_EQ(rows[1]->backView()->maskedCorners(), ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight);
  // The inner view is inset by 1 on each side, which leaves a thin rim of the outer one: 66 - 2 =
  // 64 high.
  EXPECT_EQ(rows[0]->bgView()->frame(), (ui::Rect{1, 1, rows[0]->backView()->frame().width() - 2, 64}));
  for (const auto& row : rows) {
    // Title and count lie one below the other inside the box, whatever the face's height.
    const ui::Rect title = row->itemTitleLabel()->frame(), count = row->itemNumberLabel()->frame();
    EXPECT_GE(title.y(), 0);
    EXPECT_GE(count.y(), title.maxY());
    EXPECT_LE(count.maxY(), row->bgView()->frame().height());
  }
  const auto picture = shot("item-rows");
  // The grey dividing line between the two rows.
  const auto first = UiEnvironment::frameInWindow(*rows[0]->backView());
  EXPECT_TRUE(test::near(UiEnvironment::colorAt(picture, {first.midX(), first.maxY() - 0.5}), ui::Color::rgb256(204, 204, 204), 0.05));

  // One row alone: a full border; a grade above 4 or a row filled again without one shows none.
  items.resize(1);
  items[0].AvgScore = "7";
  rows[0]->showTableViewCellItemList(items, ui::IndexPath::forRow(0, 0));
  EXPECT_EQ(rows[0]->bgView()->borderWidth(), 1);
  EXPECT_EQ(rows[0]->backView()->backgroundColor(), ui::Color::clear());
  EXPECT_TRUE(rows[0]->scoreImageView()->isHidden());
}

TEST_F(SpokenTest, ReminderRowsByStatus) {
  // The last argument is the homework's status. Status 2 gives a single line, status 0 gives
  // numbered ones, hence the greater height expected below.
  auto expired = ZQVSpokenRemindDetailsTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "remind", 2);
  EXPECT_EQ(expired->describeTitleLabel()->text(), "温馨提示：");
  EXPECT_EQ(expired->describeLabel1()->text(), "补练作业将不会再把成绩提交给老师，下次请按时完成作业。");
  EXPECT_FALSE(expired->describeLabel2());
  auto toDo = ZQVSpokenRemindDetailsTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "remind", 0);
  EXPECT_EQ(toDo->describeLabel1()->text(), "1、请把手机暂交给孩子完成作业。");
  EXPECT_EQ(toDo->describeLabel3()->text(), "3、请提醒您的孩子大声朗读。");
  EXPECT_EQ(toDo->describeLabel2()->frame().y(), toDo->describeLabel1()->frame().maxY() + 10);
  EXPECT_GT(ZQVSpokenRemindDetailsTableViewCell::tableViewCellHeightStatus(0),
            ZQVSpokenRemindDetailsTableViewCell::tableViewCellHeightStatus(2));
  // The static height must equal what the row lays out for itself, or a table using it would cut
  // lines off or leave a gap.
  EXPECT_EQ(toDo->frame().height(), ZQVSpokenRemindDetailsTableViewCell::tableViewCellHeightStatus(0));
}

TEST_F(SpokenTest, RecordingsRowPlaysTheChildsAnswers) {
  auto homework = std::make_shared<ZQVSpokenHomeWorkModel>();
  auto word = std::make_shared<ZQVSpokenReadWordModel>();
  word->audioPath = "http://h/w1.mp3";
  word->timeLength = "2.500000";
  homework->wordList = ZQVSpokenReadWordList{word};
  auto cell = ZQVSpokenChildAudioTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "audio");
  cell->showCellHomeworkModel(*homework);
  EXPECT_EQ(cell->titleLabel()->text(), "孩子的作业录音");
  EXPECT_EQ(cell->continuePlayView()->voiceUrls(), std::vector<std::string>{"http://h/w1.mp3"});
  // The expected time comes from the model, so the 2.5 s recording is checked for agreement with
  // it and not for a particular rounding.
  EXPECT_EQ(cell->continuePlayView()->voiceTime(), std::to_string(homework->childTimeLength()));
  EXPECT_EQ(cell->continuePlayView()->frame().maxX(), cell->bgView()->frame().width() - 15);
}

}  // namespace
