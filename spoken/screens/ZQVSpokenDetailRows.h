/*
 * Declares the four kinds of row on the spoken homework details screen and the entry that feeds
 * the item rows. A table first asks the static height functions, then gets a cell from
 * initWithStyle or from its reuse queue and fills it through the show method. Cells should come
 * from initWithStyle, because the inherited constructor alone makes neither the box nor the labels
 * that the show methods use.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "spoken/ZQVSpokenReadModels.h"
#include "spoken/screens/ZQVSpokenDetailCell.h"
#include "ui/IndexPath.h"

namespace ui {
// The views are held through shared_ptr, so their names are enough here and including this header
// does not pull in theirs.
class ImageView;
class Label;
}  // namespace ui
class ZQVContinuePlayMorelVoiceView;
class ZQVSpokenHomeWorkModel;
class ZQVUIPlayButtonView;

// The teacher's comment: "老师点评：", the comment text, and the voice comment with its play button.
class ZQVSpokenTeacherCommentTableViewCell : public ZQVSpokenDetailCell {
 public:
  static std::shared_ptr<ZQVSpokenTeacherCommentTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier);
  // Must match the layout of showTableViewCellCommentModel, which also sizes the row by it. A
  // missing text or voice adds nothing; with neither, 45 is left for the title.
  static double tableViewCellHeightCommentModel(const ZQVSpokenTeacherCommentModel& comment);
  // Dots as large as the line is high, the first at 3d + 1, each next 2d + 1 further.
  static std::shared_ptr<ui::View> dottedlineView(const ui::Rect& frame);

  // Can be called again with any other comment; parts the new comment lacks are hidden or removed.
  void showTableViewCellCommentModel(const ZQVSpokenTeacherCommentModel& comment);

  // Null unless the last comment shown had both text and voice.
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  // Null until a comment with a voice is shown, and kept but hidden when a later one has none. The
  // voice label and the play button are made along with it.
  const std::shared_ptr<ui::View>& teacherVoiceView() const { return teacherVoiceView_; }
  const std::shared_ptr<ui::Label>& teacherVoiceLabel() const { return teacherVoiceLabel_; }
  const std::shared_ptr<ui::Label>& commentTitleLabel() const { return commentTitleLabel_; }
  // Null until a comment with text is shown; hidden, with its old text, when a later one has none.
  const std::shared_ptr<ui::Label>& commentTextLabel() const { return commentTextLabel_; }
  const std::shared_ptr<ZQVUIPlayButtonView>& playButtonView() const { return playButtonView_; }

  const char* className() const override { return "ZQVSpokenTeacherCommentTableViewCell"; }
  using ZQVSpokenDetailCell::ZQVSpokenDetailCell;

 private:
  void createElement();
  void createTeacherVoiceViewModel(const ZQVSpokenTeacherCommentModel& comment, const ui::Rect& frame);
  // Needs teacherVoiceView_, whose width decides where the button goes.
  void showVoice(const ZQVSpokenTeacherCommentModel& comment);

  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::View> teacherVoiceView_;
  std::shared_ptr<ui::Label> teacherVoiceLabel_;
  std::shared_ptr<ui::Label> commentTitleLabel_;
  std::shared_ptr<ui::Label> commentTextLabel_;
  std::shared_ptr<ui::ImageView> accessImageView_;
  std::shared_ptr<ui::ImageView> scoreImageView_;
  std::shared_ptr<ZQVUIPlayButtonView> playButtonView_;
};

// One kind of item of the details screen's list: its items, their average grade and its type.
struct ZQVSpokenHomeworkItemEntry {
  // Items of a single kind; the row takes its title from the first.
  std::vector<ZQVSpokenReadItem> List;
  // The average as text; the details screen puts "0" here until the whole kind is read.
  std::string AvgScore;
  // "1" words, "2" sentences, "3" dialogues, "4" extra sentences; it decides which screen a tap
  // opens.
  std::string Type;
};

// One kind of item: "读单词" (or 句子, 对话), how many, the grade picture and an arrow. Stacked, the
// item rows form one rounded box divided by grey lines.
class ZQVSpokenHomeworkItemsTableViewCell : public ZQVSpokenDetailCell {
 public:
  static std::shared_ptr<ZQVSpokenHomeworkItemsTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier);
  // One fixed height for all item rows, which the borders and the placing of the texts rely on.
  static double tableViewCellH() { return 66; }
  // "单词", "句子" or "对话" by the kind of the item; nothing for anything else.
  static std::string itemTextWithModel(const ZQVSpokenReadItem* item);
  // May be null for a grade without a picture; the row then shows none.
  static ui::ImagePtr imageScore(long long grade);

  // Takes the whole list and not one entry, because the borders depend on the row's place in it.
  void showTableViewCellItemList(const std::vector<ZQVSpokenHomeworkItemEntry>& list, const ui::IndexPath& indexPath);
  // Must run after any fitRow, which moves the box to where it would lie in the content view. A
  // count of 0 or 1 gives a lone rounded box.
  void setCellBorderIndexPath(const ui::IndexPath& indexPath, long itemsCount);
  static void addViewMask(ui::View& view, unsigned rectCorner);
  void addSideLineView();

  const std::shared_ptr<ui::View>& backView() const { return backView_; }
  const std::shared_ptr<ui::Label>& itemTitleLabel() const { return itemTitleLabel_; }
  const std::shared_ptr<ui::Label>& itemNumberLabel() const { return itemNumberLabel_; }
  const std::shared_ptr<ui::ImageView>& accessImageView() const { return accessImageView_; }
  const std::shared_ptr<ui::ImageView>& scoreImageView() const { return scoreImageView_; }

  const char* className() const override { return "ZQVSpokenHomeworkItemsTableViewCell"; }
  using ZQVSpokenDetailCell::ZQVSpokenDetailCell;

 private:
  void createElement();
  void setItemNumTextWithList(const std::vector<ZQVSpokenReadItem>& list);
  void createAccessImageView();
  void createScoreImageViewScore(long long grade);

  // The grey layer that holds bgView_ in this row, unlike in the others, where the box lies
  // directly in the content view.
  std::shared_ptr<ui::View> backView_;
  std::shared_ptr<ui::Label> itemTitleLabel_;
  std::shared_ptr<ui::Label> itemNumberLabel_;
  // Made on the first fill and kept in its place; the grade picture is lined up with it.
  std::shared_ptr<ui::ImageView> accessImageView_;
  // Null until a grade with a picture comes, and hidden when a later one has none.
  std::shared_ptr<ui::ImageView> scoreImageView_;
};

// "孩子的作业录音" with the player of all the child's recordings one after another.
class ZQVSpokenChildAudioTableViewCell : public ZQVSpokenDetailCell {
 public:
  static std::shared_ptr<ZQVSpokenChildAudioTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier);
  // Fixed, since the row holds one line of title and the player whatever the number of recordings.
  static double CellH() { return 66; }
  void showCellHomeworkModel(const ZQVSpokenHomeWorkModel& homework);

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ZQVContinuePlayMorelVoiceView>& continuePlayView() const { return continuePlayView_; }

  const char* className() const override { return "ZQVSpokenChildAudioTableViewCell"; }
  using ZQVSpokenDetailCell::ZQVSpokenDetailCell;

 private:
  void createElement();
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ZQVContinuePlayMorelVoiceView> continuePlayView_;
};

// "温馨提示：" with one line for an expired homework (status 2) or three for one to do (status 0).
class ZQVSpokenRemindDetailsTableViewCell : public ZQVSpokenDetailCell {
 public:
  // The status decides here which labels are made; they are not changed afterwards.
  static std::shared_ptr<ZQVSpokenRemindDetailsTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier,
                                                                            int status);
  // Status 2 counts one line, and every other value counts three.
  static double tableViewCellHeightStatus(int status);
  // Fits the height and leaves the labels alone, so pass the status the cell was made with.
  void showTableViewCellStatus(int status);

  const std::shared_ptr<ui::Label>& describeTitleLabel() const { return describeTitleLabel_; }
  const std::shared_ptr<ui::Label>& describeLabel1() const { return describeLabel1_; }
  // This label and the third stay null for status 2.
  const std::shared_ptr<ui::Label>& describeLabel2() const { return describeLabel2_; }
  const std::shared_ptr<ui::Label>& describeLabel3() const { return describeLabel3_; }

  const char* className() const override { return "ZQVSpokenRemindDetailsTableViewCell"; }
  using ZQVSpokenDetailCell::ZQVSpokenDetailCell;

 private:
  void createElementStatus(int status);
  // Both take the y at which the first line starts, 10 below the title.
  void addOneDescribeLabelsSize(double top);
  void addThreeDescribeLabelsSize(double top);

  std::shared_ptr<ui::Label> describeTitleLabel_;
  std::shared_ptr<ui::Label> describeLabel1_;
  std::shared_ptr<ui::Label> describeLabel2_;
  std::shared_ptr<ui::Label> describeLabel3_;
};
