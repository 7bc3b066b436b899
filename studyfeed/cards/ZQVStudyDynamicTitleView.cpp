/*
 * Shows the head of a feed card: the child's name with a phrase on what happened, the name of the
 * work, a line on who assigned it and when, and an icon in the right corner. showTitleViewModel
 * sets the label frames from measured text and then the contents. The cards size this view by the
 * static height methods, which measure the work's name in the same font and width as the label.
 * Type, state and subject arrive as short code strings and are turned into texts and icon names
 * here.
 */
#include "studyfeed/cards/ZQVStudyDynamicTitleView.h"

#include "foundation/ZQVCustomExtra.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Text.h"
#include "ui/ImageView.h"

namespace study_title_view_detail {

ui::Font nameFont() { return feedcard::font(17, 17, 16, 16); }
ui::Font phraseFont() { return feedcard::font(14, 14, 13, 13); }
ui::Font homeworkFont() { return feedcard::font(20, 20, 19, 19); }
ui::Font timeFont() { return feedcard::font(12, 12, 11, 11); }

// Replaces the first "%@" only. A phrase without the mark comes back unchanged, so titlePhrase can
// run each table entry through it.
std::string fill(std::string format, const std::string& value) {
  if (auto at = format.find("%@"); at != std::string::npos) format.replace(at, 2, value);
  return format;
}

// The height every card counts for the phrase line and for the assigned-by line.
double lineHeight() { return feedcard::measured(phraseFont(), " ", {600, 600}).height; }

}  // namespace study_title_view_detail

using namespace study_title_view_detail;

ZQVStudyDynamicTitleView::ZQVStudyDynamicTitleView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  studentTitleLabel_ = feedcard::makeLabel(nameFont(), feedcard::grey(51));
  studentTitleLabel_->setFrame({15, 20, frame.width() - 15, 20});
  homeworkNameLabel_ = feedcard::makeLabel(homeworkFont(), feedcard::grey(51), 0);
  homeworkNameLabel_->setFrame({15, 50, frame.width() - 30, 20});
  publishTimeLabel_ = feedcard::makeLabel(timeFont(), feedcard::grey(120));
  publishTimeLabel_->setFrame({15, 80, frame.width() - 15, 15});
  homeworkTypeImageView_ = std::make_shared<ui::ImageView>();
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           studentTitleLabel_, homeworkNameLabel_, publishTimeLabel_, homeworkTypeImageView_})
    addSubview(view);
}

// Any other id, including one that reads as 0, becomes "其他".
std::string ZQVStudyDynamicTitleView::subjectWithId(const std::string& subjectId) {
  switch (sys::intValue(subjectId)) {
    case 1: return "语文";
    case 2: return "数学";
    case 3: return "英语";
    case 4: return "科学";
    default: return "其他";
  }
}

// Picks a phrase by homeworkType (row) and learningDynaType (column). Type "1", state "2" and
// subject "2" lead to row 0, column 1, and give " 同步作业[数学]已过期".
std::string ZQVStudyDynamicTitleView::titlePhrase(const ZQVStudyDynamicModel& item) {
  const std::string& kind = item.learningDynaType;
  // An unknown state falls into the last column, whose phrase is the same in each row.
  const int column = kind == "1" ? 0 : kind == "2" ? 1 : kind == "3" ? 2 : 3;
  static const char* const kPhrases[4][4] = {
      {" 完成了同步作业[%@]", " 同步作业[%@]已过期", " 完成的同步作业[%@]已结束", " 完成了作业"},
      {" 完成了英语口语作业", " 英语口语作业已过期", " 完成的英语口语作业已结束", " 完成了作业"},
      {" 完成了作业", " 作文作业已过期", " 完成了作文作业", " 完成了作业"},
      {" 完成了作业", " 朗读作业已过期", " 完成了朗读作业", " 完成了作业"},
  };
  const std::string& type = item.homeworkType;
  const int row = type == "1" ? 0 : type == "2" ? 1 : type == "3" ? 2 : type == "4" ? 3 : -1;
  // A type outside "1" to "4" has no row, so this return also keeps the index below from being
  // negative.
  if (row < 0) return " 完成了一篇作文";
  return fill(kPhrases[row][column], subjectWithId(item.subject));
}

// The subject matters only for type "1". An empty result means no icon, which setValueWithModel
// turns into an image view of zero size.
std::string ZQVStudyDynamicTitleView::iconImageWithType(const ZQVStudyDynamicModel& item) {
  const std::string& type = item.homeworkType;
  if (type == "2") return "study_dynamic_icon_spoken";
  if (type == "4") return "study_dynamic_icon_read";
  if (type == "5") return "study_dynamic_icon_down";
  if (type == "3") return "study_dynamic_icon_article";
  if (type != "1") return "";
  if (item.subject == "1") return "study_dynamic_icon_up_chinese";
  if (item.subject == "2") return "study_dynamic_icon_up_math";
  if (item.subject == "3") return "study_dynamic_icon_up_english";
  if (item.subject == "4") return "study_dynamic_icon_up_science";
  return "";
}

// Used both for measuring and for display, so the height always belongs to the text shown; state
// "5" takes the composition's name.
std::string ZQVStudyDynamicTitleView::nameShown(const ZQVStudyDynamicModel& item) {
  return item.learningDynaType == "5" ? item.compositionName : item.homeworkName;
}

void ZQVStudyDynamicTitleView::showTitleViewModel(const ZQVStudyDynamicModel& item) {
  setFrameWithMdel(item);
  setValueWithModel(item);
}

// Places the three labels from the top down, each below the measured bottom of the one before, so
// a name that wraps pushes the time line down.
void ZQVStudyDynamicTitleView::setFrameWithMdel(const ZQVStudyDynamicModel& item) {
  const double width = frame().width();
  const double screen = feedcard::screenWidth();
  const double titleHeight = feedcard::measured(nameFont(), item.studentName, {width, 200}).height;
  studentTitleLabel_->setFrame({studentTitleLabel_->frame().x(), 20, width - 15, titleHeight});
  // The width of screen - 45 is also used by viewHeightModel and viewHeightNoTimeModel. It has to
  // stay equal in all three, or the name wraps differently from what the card allows for.
  const double nameHeight = feedcard::measured(homeworkFont(), nameShown(item), {screen - 45, 500}).height;
  homeworkNameLabel_->setFrame({15, feedcard::bottomOf(*studentTitleLabel_) + 10, screen - 45, nameHeight});
  // A time shorter than a whole day cannot be shown as a date: the line is hidden then.
  if (sys::utf16Length(item.publishTime) < 10) {
    publishTimeLabel_->setHidden(true);
    return;
  }
  const double timeHeight = feedcard::measured(timeFont(), item.publishTime, {width, 200}).height;
  publishTimeLabel_->setFrame(
      {publishTimeLabel_->frame().x(), feedcard::bottomOf(*homeworkNameLabel_) + 5, width - 15, timeHeight});
  // Undoes the hiding above when the view is reused for an item with a full date.
  publishTimeLabel_->setHidden(false);
}

void ZQVStudyDynamicTitleView::setValueWithModel(const ZQVStudyDynamicModel& item) {
  // Name and phrase share one label but differ in font and colour, so they are joined as two
  // styled runs.
  ui::AttributedString title;
  title.append(feedcard::run(item.studentName, nameFont(), ui::Color::black()));
  title.append(feedcard::run(titlePhrase(item), phraseFont(), feedcard::grey(128)));
  studentTitleLabel_->setAttributedText(title);
  homeworkNameLabel_->setText(nameShown(item));
  // The same limit of 10 as in setFrameWithMdel, so a hidden line gets no text. From "2024-03-05
  // 08:30" the first ten units, "2024-03-05", go on to be reformatted.
  if (sys::utf16Length(item.publishTime) >= 10) {
    const std::string day = ZQVCustomExtra::YYYYMMDDLineToYYMMDDText(sys::utf16Substring(item.publishTime, 0, 10));
    publishTimeLabel_->setText(item.teacherName + "老师 于" + day + " 布置");
  }
  const std::string icon = iconImageWithType(item);
  // A null image, from an empty name or a failed lookup, also clears the icon left by the previous
  // item.
  auto image = icon.empty() ? nullptr : ui::Image::named(icon);
  homeworkTypeImageView_->setImage(image);
  const ui::Size size = image ? image->size() : ui::Size{0, 0};
  // The x is computed from the icon's width so that it touches the right edge whatever its size.
  homeworkTypeImageView_->setFrame({frame().width() - size.width, 0, size.width, size.height});
}

// Adds the gaps around the labels to two standard lines and the measured name. With a line of 17
// and a name of 24 it is 17 + 20 + 10 + 24 + 5 + 17 + 15 = 108. The assigned-by line is counted
// even when publishTime is too short to be shown.
double ZQVStudyDynamicTitleView::viewHeightModel(const ZQVStudyDynamicModel& item) {
  const double line = lineHeight();
  const double name =
      feedcard::measured(homeworkFont(), nameShown(item), {feedcard::screenWidth() - 45, 600}).height;
  return line + 20 + 10 + name + 5 + line + 15;
}

// The same sum without the assigned-by line and the 5 above it: with a line of 17 and a name of 24
// it gives 86, which is 22 less than viewHeightModel.
double ZQVStudyDynamicTitleView::viewHeightNoTimeModel(const ZQVStudyDynamicModel& item) {
  const double name =
      feedcard::measured(homeworkFont(), nameShown(item), {feedcard::screenWidth() - 45, 600}).height;
  return lineHeight() + 20 + 10 + name + 15;
}
