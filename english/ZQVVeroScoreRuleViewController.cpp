/*
 * Builds a fixed page of two white cards, rules above rewards, that scroll over a purple gradient.
 * Layout runs from the top down: each card fills itself in its constructor and sets its own height
 * from its content, the body then places the second card under the first and takes the scroll
 * length from the second. The page controller only adds the gradient, the title and the body.
 * Widths come from the frame passed in, so a card needs its final width when it is constructed,
 * while its height may be 0.
 */
#include "english/ZQVVeroScoreRuleViewController.h"

#include "english/VerboStyle.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace vero_score_rule_detail {

const ui::Color kDarkPurple = ui::Color::rgb256(50, 41, 154);
const ui::Color kLinePurple = ui::Color::rgb256(161, 155, 220);

// The strip, the bar and the heading both cards open with.
void addCardHeading(ui::View& card, const std::string& heading) {
  // The strip takes the card's width once, here, so the card must already have it. The bar is
  // centred in the strip: (48 - 15) / 2 = 16.5.
  const double width = card.frame().width();
  auto strip = std::make_shared<ui::View>(ui::Rect{0, 0, width, 48});
  strip->setBackgroundColor(verbo::rgb(236, 235, 248));
  auto bar = std::make_shared<ui::View>(ui::Rect{15, 16.5, 3, 15});
  bar->setBackgroundColor(kDarkPurple);
  strip->addSubview(bar);
  auto label = verbo::makeLabel(verbo::font(19, 18, 17, 17), kDarkPurple);
  label->setFrame({24, 14, 200, 20});
  label->setText(heading);
  strip->addSubview(label);
  card.addSubview(strip);
}

// Clipping makes the rounded corners cut the heading strip too; without it the strip's square
// corners would stick out at the top.
void finishCard(ui::View& card) {
  card.setBackgroundColor(ui::Color::white());
  card.setCornerRadius(6);
  card.setClipsToBounds(true);
}

// A separator is a thin filled view, so the caller's frame decides whether it runs across or down.
std::shared_ptr<ui::View> line(const ui::Rect& frame) {
  auto view = std::make_shared<ui::View>(frame);
  view->setBackgroundColor(kLinePurple);
  return view;
}

struct Reward {
  const char* place;
  const char* reward;
};
// The order matters: formViewAddSub puts entry i on the left and entry i + 7 on the right of the
// same row. It reads 14 entries, so adding or removing one means changing its row count and offset
// as well.
const Reward kRewards[] = {{"1", "5000晶币"},  {"2", "4000晶币"},    {"3", "3000晶币"},    {"4", "2000晶币"},
                           {"5", "1800晶币"},  {"6", "1600晶币"},    {"7", "1400晶币"},    {"8", "1200晶币"},
                           {"9", "1000晶币"},  {"10", "800晶币"},    {"11-20", "500晶币"}, {"21-30", "400晶币"},
                           {"31-40", "300晶币"}, {"41-50", "200晶币"}};

}  // namespace vero_score_rule_detail

using namespace vero_score_rule_detail;

// --- Rule text ---

ZQVVerboIntegealRuleTextView::ZQVVerboIntegealRuleTextView(const ui::Rect& frame) : ui::View(frame) {
  // The content comes first because it settles the card's height; finishCard changes only colour,
  // corners and clipping, not the size.
  textShow();
  finishCard(*this);
}

// Emphasis is made by alternating small grey runs with large purple ones. The line breaks and the
// numbers of rules 2 and 3 sit inside grey runs, so splitting or reordering pieces can move a
// rule's start.
ui::AttributedString ZQVVerboIntegealRuleTextView::rulesText() {
  const ui::Font small = verbo::font(15, 15, 14, 14), large = verbo::font(17, 17, 16, 16);
  const ui::Color grey = verbo::grey(51);
  ui::AttributedString text;
  text.append(verbo::run("1、达人榜", small, grey));
  text.append(verbo::run(" 每月1日 ", large, kDarkPurple));
  text.append(verbo::run("清空。所有内容在新月份可以重新再录，可再次得", small, grey));
  text.append(verbo::run("A", large, kDarkPurple));
  text.append(verbo::run("。 \n2、", small, grey));
  text.append(verbo::run("得A数 ", large, kDarkPurple));
  text.append(verbo::run("只计算单词、句子、对话、强化练习里内容的本月平均得分。单个单词和单元得A不算哦。\n3、"
                         "达人取每月得A最高的50位同学可以获得丰厚的",
                         small, grey));
  text.append(verbo::run(" 达人奖励", large, kDarkPurple));
  text.append(verbo::run("。", small, grey));
  // Set before the text is returned, so textShow measures with the same spacing that the label
  // draws.
  text.lineSpacing = 6;
  return text;
}

void ZQVVerboIntegealRuleTextView::textShow() {
  addCardHeading(*this, "词骁达人榜");
  const double width = frame().width();
  textLabel_ = verbo::makeLabel(verbo::font(15, 15, 14, 14), verbo::grey(51), 0);
  textLabel_->setBackgroundColor(ui::Color::white());
  const auto text = rulesText();
  // The card grows with the rules as measured: a cap on their height would cut the last rule off
  // wherever the fonts wrap it into more lines.
  const auto size = ZQVCustomExtraUI::attributedText(text, {width - 30, ui::kUnboundedLength});
  textLabel_->setAttributedText(text);
  // 63 is the 48-point heading strip plus a gap of 15.
  textLabel_->setFrame({15, 63, size.width, size.height});
  addSubview(textLabel_);
  auto frameNow = frame();
  // The card ends 15 below the text: a text 200 high ends at 63 + 200 = 263, which makes the card
  // 278 high.
  setFrame({frameNow.x(), frameNow.y(), width, verbo::bottomOf(*textLabel_) + 15});
}

// --- Reward table ---

ZQVVerboIntegealRuleFormVIew::ZQVVerboIntegealRuleFormVIew(const ui::Rect& frame) : ui::View(frame) {
  textShow();
  finishCard(*this);
}

// Builds one half of a table row, a place cell and a reward cell. Heading and content rows share
// it so that their columns line up; the flag changes the colours and the top line.
std::shared_ptr<ui::View> ZQVVerboIntegealRuleFormVIew::cellPair(const std::string& place, const std::string& reward,
                                                                 const ui::Rect& frame, bool heading) {
  // The place takes a third of the width and the reward the rest: a half row of 162 splits into 54
  // and 108.
  const double g = frame.width(), f = g / 3;
  auto pair = std::make_shared<ui::View>(frame);
  pair->setBackgroundColor(verbo::rgb(231, 231, 231));
  auto placeLabel = verbo::makeLabel(verbo::font(16, 16, 15, 15), heading ? ui::Color::white() : kDarkPurple);
  placeLabel->setFrame({0, 0, f, 40});
  placeLabel->setTextAlignment(ui::TextAlignment::Center);
  placeLabel->setText(place);
  placeLabel->setBackgroundColor(heading ? verbo::rgb(91, 79, 196) : ui::Color::rgb256(161, 155, 220, 0.4));
  pair->addSubview(placeLabel);
  // Added after the place label so that it is drawn over that label's right edge; the reward label
  // starts just beyond it.
  pair->addSubview(line({f - 0.5, 0, 0.5, 40}));
  auto rewardLabel = verbo::makeLabel(verbo::font(16, 16, 15, 15), heading ? ui::Color::white() : verbo::grey(51));
  rewardLabel->setFrame({f, 0, 2 * f, 40});
  rewardLabel->setTextAlignment(ui::TextAlignment::Center);
  rewardLabel->setText(reward);
  rewardLabel->setBackgroundColor(heading ? verbo::rgb(91, 79, 196) : ui::Color::white());
  pair->addSubview(rewardLabel);
  // An x below 1 marks the left half, which draws the divider between the halves. The right half
  // starts at g and gets none, so the divider is not doubled.
  if (frame.x() < 1) pair->addSubview(line({g - 0.5, 0, 0.5, 40}));
  // Content rows draw a line on their top edge only, so neighbouring rows share a single line and
  // the first one also closes off the heading.
  if (!heading) pair->addSubview(line({0, 0, g, 0.5}));
  return pair;
}

std::shared_ptr<ui::View> ZQVVerboIntegealRuleFormVIew::formTopTitleStr(const std::string& place,
                                                                        const std::string& reward,
                                                                        const ui::Rect& frame) {
  return cellPair(place, reward, frame, true);
}

std::shared_ptr<ui::View> ZQVVerboIntegealRuleFormVIew::formContTitleStr(const std::string& place,
                                                                         const std::string& reward,
                                                                         const ui::Rect& frame) {
  return cellPair(place, reward, frame, false);
}

// Lays out two half tables side by side, each with its own heading. The width leaves 15 on both
// sides of the card.
std::shared_ptr<ui::View> ZQVVerboIntegealRuleFormVIew::formViewAddSub() {
  const double width = frame().width() - 30, g = width / 2;
  auto table = std::make_shared<ui::View>(ui::Rect{15, 15, width, 10});
  table->addSubview(formTopTitleStr("名次", "奖励", {0, 0, g, 40}));
  table->addSubview(formTopTitleStr("名次", "奖励", {g, 0, g, 40}));
  // Row 0 is at y 40 and pairs place 1 with place 8; row 6 is at y 280 and pairs place 7 with
  // "41-50".
  for (int row = 0; row < 7; ++row) {
    const double y = 40.0 * (row + 1);
    table->addSubview(formContTitleStr(kRewards[row].place, kRewards[row].reward, {0, y, g, 40}));
    table->addSubview(formContTitleStr(kRewards[row + 7].place, kRewards[row + 7].reward, {g, y, g, 40}));
  }
  // One heading and seven rows of 40 make 320. This replaces the provisional height of 10 and has
  // to change if the number of rows does.
  table->setFrame({15, 15, width, 320});
  table->setBackgroundColor(ui::Color::white());
  table->setBorderWidth(0.5);
  table->setBorderColor(kLinePurple);
  return table;
}

void ZQVVerboIntegealRuleFormVIew::textShow() {
  addCardHeading(*this, "词骁达人奖励榜");
  table_ = formViewAddSub();
  const auto size = table_->frame().size;
  // Moves the finished table from y 15 to 63, below the heading strip, and keeps its size.
  table_->setFrame({15, 48 + 15, size.width, size.height});
  addSubview(table_);
  auto frameNow = frame();
  // With the table at 63 and 320 high, the card comes out at 63 + 320 + 15 = 398.
  setFrame({frameNow.x(), frameNow.y(), frameNow.width(), verbo::bottomOf(*table_) + 15});
}

// --- Body ---

std::shared_ptr<ZQVVerboIntegralRuleView> ZQVVerboIntegralRuleView::verBoIntegralRuleViewShow(const ui::Rect& frame) {
  auto body = std::make_shared<ZQVVerboIntegralRuleView>(frame);
  body->setBackgroundColor(ui::Color::clear());
  body->showVerboBgView();
  return body;
}

// The order is fixed by the sizes: the text card must have set its height before the form card can
// be placed, and the form card before the content size is known.
void ZQVVerboIntegralRuleView::showVerboBgView() {
  const double w = frame().width(), h = frame().height();
  bgView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, h});
  bgView_->setBackgroundColor(ui::Color::clear());
  addSubview(bgView_);
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, w, h});
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  bgView_->addSubview(scrollView_);
  textView_ = std::make_shared<ZQVVerboIntegealRuleTextView>(ui::Rect{0, 0, w, 0});
  scrollView_->addSubview(textView_);
  // A text card 278 high puts this one at 288; at 398 high it ends at 686, which becomes the
  // scroll length.
  formView_ = std::make_shared<ZQVVerboIntegealRuleFormVIew>(ui::Rect{0, verbo::bottomOf(*textView_) + 10, w, 0});
  scrollView_->addSubview(formView_);
  scrollView_->setContentSize({w, verbo::bottomOf(*formView_)});
}

// --- Page ---

ZQVVeroScoreRuleViewController::ZQVVeroScoreRuleViewController() : VerboPageScreen("", "top_back_image") {}

void ZQVVeroScoreRuleViewController::viewDidLoad() {
  ZQVLinkReadViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  setStatusWithUIStatusBarStyleLightContent();
  // This and the title call work on the top bar, so both come after the base class has loaded.
  createLayerView();
  topViewShowSubView();
  const double width = verbo::screenWidth(), height = verbo::screenHeight();
  // The body starts at 54, under the top bar, with 10 free on each side: a 375 by 667 screen gives
  // it 355 by 613.
  ruleView_ = ZQVVerboIntegralRuleView::verBoIntegralRuleViewShow({10, 54, width - 20, height - 54});
  view()->addSubview(ruleView_);
}

void ZQVVeroScoreRuleViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // Repeated at each appearance, without animation, because a screen shown in between may have
  // brought the bar back.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void ZQVVeroScoreRuleViewController::createLayerView() {
  layerView_ = std::make_shared<ui::View>(ui::Rect{0, 0, verbo::screenWidth(), verbo::screenHeight()});
  // The gradient fills the whole screen but is only decoration, so it takes no touches.
  layerView_->setUserInteractionEnabled(false);
  // The points run from the middle of the top edge to the middle of the bottom edge, so the
  // colours change from top to bottom only.
  layerView_->setGradient(ui::Gradient{{verbo::rgb(91, 78, 195), verbo::rgb(85, 131, 211)}, {}, {0.5, 0}, {0.5, 1}});
  // Placed under the top bar, which would otherwise be covered by this full-screen view.
  view()->insertSubviewBelow(layerView_, topView());
}

void ZQVVeroScoreRuleViewController::topViewShowSubView() { topViewTitle(); }

void ZQVVeroScoreRuleViewController::topViewTitle() {
  topTitleLabel()->setText("奖励规则");
  topTitleLabel()->setTextColor(ui::Color::white());
}
