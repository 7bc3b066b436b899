/*
 * Lays out one timeline row from a learning event, with the text's measured height driving the
 * other positions. Cells are reused, so showDateWithModel must come first: it sets the content and
 * undoes most of an earlier first-row or last-row look. showFirstLook and showLastLook then adjust
 * the frames it has set. The row height comes from a static method with the same measurement, so
 * the table can ask for it without a cell.
 */
#include "studyfeed/products/ZQVStudyBannerTableViewCell.h"

#include "foundation/ZQVCustomExtra.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/products/ZQVAutoLearningModuleModel.h"

namespace study_banner_cell_detail {

ui::View& greyView(std::shared_ptr<ui::View>& view, const ui::Rect& frame) {
  view = std::make_shared<ui::View>(frame);
  view->setBackgroundColor(feedcard::grey(204));
  return *view;
}

double textHeight(const ZQVAutoLearningModuleModel& event) {
  // The width leaves 60 points at the left and 15 at the right. It must equal the width given to
  // contentLabel_, or the text would wrap differently from its measured height.
  return ZQVCustomExtraUI::attributedText(ZQVStudyBannerTableViewCell::attrsWithModel(event),
                                          {feedcard::screenWidth() - 75, 500})
      .height;
}

}  // namespace study_banner_cell_detail

using study_banner_cell_detail::greyView;

ZQVStudyBannerTableViewCell::ZQVStudyBannerTableViewCell(ui::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = feedcard::screenWidth();
  contentLabel_ = feedcard::makeLabel(feedcard::font(14, 14, 13, 13), feedcard::grey(51), 0);
  contentLabel_->setFrame({60, 15, width - 75, 20});
  dateLabel_ = feedcard::makeLabel(feedcard::font(12, 12, 11, 11), feedcard::grey(166));
  dateLabel_->setFrame({60, 45, 200, 15});
  greyView(line_, {50, 74.5, width - 50, 0.5});
  greyView(line0_, {0, 0, width, 0.5});
  line0_->setHidden(true);
  greyView(line1_, {28.25, 0, 1.5, 23});
  greyView(dot_, {23.5, 19, 10, 10});
  dot_->setCornerRadius(5);
  dot_->setClipsToBounds(true);
  greyView(line2_, {28.25, 25, 1.5, 50});
  // The dot goes in last so that it covers the ends of both line pieces, which run 4 points under
  // it.
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{contentLabel_, dateLabel_, line_, line0_,
                                                                          line1_, line2_, dot_})
    contentView()->addSubview(view);
}

bool ZQVStudyBannerTableViewCell::isEnglishText(const std::string& text) {
  return text == "A" || text == "B" || text == "C" || text == "D";
}

ui::AttributedString ZQVStudyBannerTableViewCell::attrsWithModel(const ZQVAutoLearningModuleModel& event) {
  const ui::Font font = feedcard::font(14, 14, 13, 13);
  ui::AttributedString text;
  text.append(feedcard::run(event.text, font, feedcard::grey(51)));
  // Other scores, such as "A+" or an empty text, add nothing, and the row shows the event's text
  // alone.
  if (isEnglishText(event.score)) {
    text.append(feedcard::run(" 得 ", font, feedcard::grey(51)));
    text.append(feedcard::run(event.score, ui::Font{"Helvetica-Bold", layoutL(14, 14, 13, 13), true, false},
                              feedcard::rgb(99, 163, 9)));
  }
  return text;
}

double ZQVStudyBannerTableViewCell::cellHeightModel(const ZQVAutoLearningModuleModel& event) {
  // The 55 is 15 above the text, 10 between text and date, 15 for the date, 14.5 below it and 0.5
  // for the rule. A 20-point text gives a 75-point row with its rule at 74.5.
  return study_banner_cell_detail::textHeight(event) + 55;
}

void ZQVStudyBannerTableViewCell::showDateWithModel(const ZQVAutoLearningModuleModel& event) {
  const double width = feedcard::screenWidth();
  contentLabel_->setAttributedText(attrsWithModel(event));
  contentLabel_->setFrame({60, 15, width - 75, study_banner_cell_detail::textHeight(event)});
  dateLabel_->setFrame({60, feedcard::bottomOf(*contentLabel_) + 10, 200, 15});
  dateLabel_->setText(ZQVCustomExtra::YYYMMDDLineToYYYYMMDDText(event.time));
  line_->setFrame({50, feedcard::bottomOf(*dateLabel_) + 14.5, width - 50, 0.5});
  line1_->setHidden(false);
  dot_->setHidden(false);
  dot_->setBackgroundColor(feedcard::grey(204));
  dot_->setBorderWidth(0);
  dot_->setFrame({23.5, feedcard::bottomOf(*line1_) - 4, 10, 10});
  dot_->setCornerRadius(5);
  line2_->setHidden(false);
  const double top = feedcard::bottomOf(*dot_) - 4;
  // With line1_ ending at 23, the dot spans 19 to 29 and this line starts at 25. In a 75-point row
  // it is 54 high and ends at 79, 4 points past the row's bottom.
  line2_->setFrame({28.25, top, 1.5, cellHeightModel(event) - top + 4});
}

void ZQVStudyBannerTableViewCell::showFirstLook(const ui::Color& colour, const ui::Color& ring) {
  line1_->setHidden(true);
  // The larger dot keeps the ordinary dot's centre: 20.5 + 8 and 23.5 + 5 both give 28.5 across,
  // and 16 + 8 and 19 + 5 both give 24 down. line1_ is hidden, but its frame still serves as the
  // reference.
  dot_->setFrame({20.5, feedcard::bottomOf(*line1_) - 4 - 3, 16, 16});
  dot_->setBackgroundColor(colour);
  dot_->setBorderWidth(3);
  dot_->setBorderColor(ring);
  dot_->setCornerRadius(8.3);
  line0_->setHidden(false);
}

void ZQVStudyBannerTableViewCell::showLastLook() {
  // Only the left edge and width change; the height on the page is the one showDateWithModel
  // worked out, so this must run after it.
  line_->setFrame({0, line_->frame().y(), feedcard::screenWidth(), 0.5});
}
