/*
 * Shows a composition's summary under a heading and sizes itself to the text. Display and height
 * calculation both use abstractText(), so fonts, indent and line spacing agree between the
 * measured height and the drawn text.
 */
#include "studyfeed/cards/ZQVContentAbstractView.h"

#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"

namespace content_abstract_detail {
double measuredHeight(const ZQVStudyDynamicModel& item) {
  // The width must equal the label's, screen width less 60, or the lines would break elsewhere
  // than measured.
  return ZQVCustomExtraUI::attributedText(ZQVContentAbstractView::abstractText(item), {feedcard::screenWidth() - 60, 500})
      .height;
}
}  // namespace content_abstract_detail

ZQVContentAbstractView::ZQVContentAbstractView(const ui::Rect& frame) : ui::View(frame) {
  abstractLabel_ = feedcard::makeLabel(feedcard::font(15, 15, 14, 14), feedcard::grey(51), 4);
  abstractLabel_->setFrame({15, 20, feedcard::screenWidth() - 60, 100});
  addSubview(abstractLabel_);
}

ui::AttributedString ZQVContentAbstractView::abstractText(const ZQVStudyDynamicModel& item) {
  ui::AttributedString text;
  text.append(feedcard::run("内容摘要：\n", feedcard::font(16, 16, 15, 15), feedcard::grey(120)));
  text.append(feedcard::run("      " + item.summary, feedcard::font(15, 15, 14, 14), feedcard::grey(51)));
  text.lineSpacing = 5;
  return text;
}

void ZQVContentAbstractView::showAbstractWithModel(const ZQVStudyDynamicModel& item) {
  const double height = content_abstract_detail::measuredHeight(item);
  abstractLabel_->setAttributedText(abstractText(item));
  abstractLabel_->setFrame({15, 20, feedcard::screenWidth() - 60, height});
  setFrame({frame().x(), frame().y(), feedcard::screenWidth() - 30, feedcard::bottomOf(*abstractLabel_) + 20});
}

double ZQVContentAbstractView::viewHeightModel(const ZQVStudyDynamicModel& item) {
  // The 40 is the label's top margin of 20 plus the 20 below it, matching the frame set in
  // showAbstractWithModel(): a text 80 high gives 120.
  return content_abstract_detail::measuredHeight(item) + 40;
}
