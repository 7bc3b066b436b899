/*
 * Builds one block of the weekly report from a module: icon, name, link text, coloured facts and a
 * details button. The constructor does all the work in one pass, each part being placed from the
 * frame of the one before, and ends by replacing the height it was given with the height it needs.
 * The static height method repeats that sum without building views, using the same icon size and
 * the same fact text, so a change to the layout has to be made in both places.
 */
#include "studyfeed/cards/ZQVStudyStatusView.h"

#include <vector>

#include "foundation/SmallViews.h"
#include "foundation/ZQVColorUtil.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace study_status_view_detail {

ui::Font factFont() { return feedcard::font(15, 15, 14, 14); }
ui::Font linkFont() { return feedcard::font(14, 13, 12, 12); }

// An unknown number gives an empty name, which callers test before they look up an image.
const char* iconOfProduct(int productNumber) {
  switch (productNumber) {
    case 5009: return "learning_situation_numbrook";
    case 5012: return "learning_situation_probeworks";
    case 5013: return "learning_situation_lexigo";
    case 5040: return "learning_situation_skybridge";
    case 5080: return "learning_situation_story_gala";
    default: return "";
  }
}

// Both the layout and the height calculation take the size from here, which keeps them equal when
// the image is absent.
ui::Size iconSize(int productNumber) {
  const std::string name = iconOfProduct(productNumber);
  auto image = name.empty() ? nullptr : ui::Image::named(name);
  ui::Size size = image ? image->size() : ui::Size{0, 0};
  // Each side falls back to 40 on its own, so a missing image yields 40 by 40.
  if (size.width == 0) size.width = 40;
  if (size.height == 0) size.height = 40;
  return size;
}

// One fact: its text in grey, the first place of each keyword in the keyword's colour.
void appendFact(ui::AttributedString& text, const ZQVIndeStudyModuleContentModel& fact) {
  const std::string& content = fact.content;
  // There is one colour per byte, not per character, so the byte offsets from find can be used as
  // indexes directly.
  std::vector<ui::Color> colours(content.size(), feedcard::grey(51));
  if (fact.color) {
    for (const auto& word : *fact.color) {
      if (word.keyWord.empty()) continue;
      const auto at = content.find(word.keyWord);
      // A keyword the line does not hold has nothing to colour.
      if (at == std::string::npos) continue;
      const ui::Color colour = ZQVColorUtil::colorFromHexRGB(word.colorCode);
      // Where keywords overlap, the later one in the list wins, since it overwrites the colours
      // already set.
      for (std::size_t i = at; i < at + word.keyWord.size(); ++i) colours[i] = colour;
    }
  }
  std::size_t start = 0;
  // Joins neighbouring bytes of equal colour into one run. The loop goes one step past the last
  // byte to flush the final run: "abcde" with "cd" coloured gives "ab", "cd" and "e". Empty
  // content adds no run.
  for (std::size_t i = 1; i <= content.size(); ++i) {
    if (i < content.size() && colours[i] == colours[start]) continue;
    text.append(feedcard::run(content.substr(start, i - start), factFont(), colours[start]));
    start = i;
  }
}

}  // namespace study_status_view_detail

using namespace study_status_view_detail;

ZQVStudyStatusView::ZQVStudyStatusView(const ui::Rect& frame, const ZQVIndeStudyModuleModel& module)
    : ui::View(frame) {
  initElementsWithModuleModel(module);
}

ui::Color ZQVStudyStatusView::colorWithType(int productNumber) {
  switch (productNumber) {
    case 5009: return feedcard::rgb(157, 137, 241);
    case 5012: return feedcard::rgb(74, 144, 226);
    case 5013: return feedcard::rgb(61, 203, 159);
    case 5040: return feedcard::rgb(252, 130, 121);
    case 5080: return feedcard::rgb(245, 166, 35);
    default: return ui::Color::black();
  }
}

ui::AttributedString ZQVStudyStatusView::contentAttributeStringWithModel(const ZQVIndeStudyModuleModel& module) {
  ui::AttributedString text;
  text.lineSpacing = 5;
  // Without a fact list the result has no runs, only the line spacing.
  if (!module.contentList) return text;
  const auto& facts = *module.contentList;
  for (std::size_t i = 0; i < facts.size(); ++i) {
    text.append(feedcard::run("•", factFont(), feedcard::grey(166)));
    text.append(feedcard::run(" ", factFont(), feedcard::grey(51)));
    appendFact(text, facts[i]);
    // The break goes between facts and not after the last, so the measured text does not end in an
    // empty line.
    if (i + 1 < facts.size()) text.append(feedcard::run("\n", factFont(), feedcard::grey(51)));
  }
  return text;
}

double ZQVStudyStatusView::viewHeightWithModel(const ZQVIndeStudyModuleModel& module) {
  // The width and the 500 limit must match those in setValueWithModel, or the text could wrap
  // differently there and the heights drift apart.
  const double facts =
      ZQVCustomExtraUI::attributedText(contentAttributeStringWithModel(module), {feedcard::screenWidth() - 60, 500}).height;
  // The terms run from top to bottom: margin, icon, gap, facts, extra label height, button strip.
  // A 40 high icon and 60 of text give 15 + 40 + 12 + 60 + 20 + 50 = 197.
  return 15 + iconSize(sys::intValue(module.moduleId)).height + 12 + facts + 20 + 50;
}

// The icon comes first because the name is placed to its right, and the values come last because
// they need all the labels to exist.
void ZQVStudyStatusView::initElementsWithModuleModel(const ZQVIndeStudyModuleModel& module) {
  const int product = sys::intValue(module.moduleId);
  addIconImageWithType(product);
  typeNameLabel_ = feedcard::makeLabel(feedcard::font(16, 16, 15, 15), colorWithType(product));
  typeNameLabel_->setFrame({feedcard::rightOf(*iconImageView_) + 10, 20, 100, 16});
  addSubview(typeNameLabel_);
  introduceBtn_ = std::make_shared<HyperlinksButton>(ui::ButtonType::Custom);
  introduceBtn_->titleLabel()->setFont(linkFont());
  introduceBtn_->setTitleColor(feedcard::grey(166));
  introduceBtn_->setColor(feedcard::grey(166));
  addSubview(introduceBtn_);
  studyDetailLabel_ = feedcard::makeLabel(factFont(), feedcard::grey(51), 0);
  addSubview(studyDetailLabel_);
  setValueWithModel(module);
}

void ZQVStudyStatusView::addIconImageWithType(int productNumber) {
  const std::string name = iconOfProduct(productNumber);
  iconImageView_ = std::make_shared<ui::ImageView>(name.empty() ? nullptr : ui::Image::named(name));
  const ui::Size size = iconSize(productNumber);
  iconImageView_->setFrame({15, 15, size.width, size.height});
  // Half the height as radius makes a square icon round; the clipping below is what cuts the image
  // to that shape.
  iconImageView_->setCornerRadius(size.height / 2);
  iconImageView_->setClipsToBounds(true);
  addSubview(iconImageView_);
}

void ZQVStudyStatusView::setValueWithModel(const ZQVIndeStudyModuleModel& module) {
  typeNameLabel_->setText(module.moduleName);
  const std::string link = module.moduleName + "是什么？";
  introduceBtn_->setTitle(link);
  // The link is measured in the font the button was given, so its frame fits the title. The name
  // ends at 20 + 16 = 36, which puts the link at 41.
  const ui::Size linkSize = feedcard::measured(linkFont(), link, {500, 500});
  introduceBtn_->setFrame({typeNameLabel_->frame().x(), feedcard::bottomOf(*typeNameLabel_) + 5, linkSize.width,
                           linkSize.height});
  const auto facts = contentAttributeStringWithModel(module);
  const double width = feedcard::screenWidth() - 60;
  studyDetailLabel_->setAttributedText(facts);
  studyDetailLabel_->setFrame({15, feedcard::bottomOf(*iconImageView_) + 12, width,
                               ZQVCustomExtraUI::attributedText(facts, {width, 500}).height + 20});
  // The height has to be set before the button is placed, because the button is positioned from
  // the bottom edge. At the provisional height of 100 it would sit at 61; at 197 it sits at 158,
  // 11 below the facts label.
  feedcard::setHeight(*this, feedcard::bottomOf(*studyDetailLabel_) + 50);

  goDetailsBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  goDetailsBtn_->setTitle("查看详情");
  goDetailsBtn_->titleLabel()->setFont(linkFont());
  goDetailsBtn_->setTitleColor(feedcard::rgb(99, 163, 9));
  goDetailsBtn_->setBackgroundColor(feedcard::rgb(239, 245, 230));
  goDetailsBtn_->setCornerRadius(3);
  goDetailsBtn_->setFrame({frame().width() - 80 - 15, frame().height() - 24 - 15, 80, 24});
  addSubview(goDetailsBtn_);
}

void ZQVStudyStatusView::addGoDetailsBtnTarget(std::function<void()> action) {
  // An empty action is dropped here, as calling an empty std::function on a tap would throw.
  if (!goDetailsBtn_ || !action) return;
  goDetailsBtn_->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEvent::TouchUpInside);
}
