/*
 * Builds the form for writing a notice inside a view the caller gives: boxes for recipients, title
 * and text, a counter and six hairlines. build makes the parts and must come before the other
 * methods, which use them. It ends in relayout, which derives the positions from the height of the
 * recipients' names; setRecipients runs that again when the names change. Events of the two inputs
 * go to the caller's delegates, and nothing here calls showCount, so the caller does that when the
 * text changes. problem names the first thing that keeps the form from being complete.
 */
#include "notices/screens/NoticeComposeForm.h"

#include <algorithm>

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace notice_compose_detail {

ui::Font composeFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16)); }
const ui::Color kComposeCaptionGrey = ui::Color::rgb256(120, 120, 120);
constexpr double kComposeCaptionWidth = 90;
constexpr double kComposeTitleBoxHeight = 50;
constexpr double kComposeTextBoxHeight = 150;

std::shared_ptr<ui::View> composeHairline() {
  auto line = std::make_shared<ui::View>(ui::Rect(0, 0, sys::Device::screenWidth(), 0.5));
  line->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  return line;
}

std::shared_ptr<ui::Label> composeCaption(const std::string& text, double height) {
  auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, kComposeCaptionWidth, height));
  label->setText(text);
  label->setFont(composeFont());
  label->setTextColor(kComposeCaptionGrey);
  return label;
}

}  // namespace notice_compose_detail

using namespace notice_compose_detail;

// Line breaks are not trimmed. A text of nothing but spaces and tabs becomes empty, which problem
// treats as not filled in.
std::string trimNoticeSpacesAndTabs(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void NoticeComposeForm::build(ui::View& view, const std::string& recipientsCaption, Layout boxes,
                              const std::shared_ptr<ui::TextFieldDelegate>& fieldDelegate,
                              const std::shared_ptr<ui::TextViewDelegate>& textDelegate, std::function<void()> choose) {
  // Kept before anything is made, because the frames below and each later relayout read the gap
  // and the height from it.
  layout = boxes;
  const double w = sys::Device::screenWidth();
  view.setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  // Made before the navigation gives the view its room under the bar: it follows the view's size.
  sv = std::make_shared<ui::ScrollView>(view.bounds());
  sv->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  sv->setContentSize({320, view.bounds().height() + 140});
  sv->setShowsVerticalScrollIndicator(false);
  view.addSubview(sv);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  // A strong pointer here would form a cycle from the view through the scroll view and recognizer
  // back to the view.
  std::weak_ptr<ui::View> weakView = view.self<ui::View>();
  tap->addAction([weakView](ui::GestureRecognizer&) {
    if (auto v = weakView.lock()) v->endEditing(true);
  });
  // Without this, a tap that ends editing could be withheld from the button or field under it.
  tap->setCancelsTouchesInView(false);
  sv->addGestureRecognizer(tap);

  // Recipients box.
  topView = std::make_shared<ui::View>(ui::Rect(0, layout.gap, w, layout.topHeight));
  topView->setBackgroundColor(ui::Color::white());
  noftTitleClassLabel = composeCaption(recipientsCaption, layout.topHeight);
  // Centres a 20-point line in the box: a topHeight of 50 puts it at y 15, with 15 points left
  // below.
  noftClassLabel = std::make_shared<ui::Label>(
      ui::Rect(15 + kComposeCaptionWidth, (layout.topHeight - 20) / 2, w - kComposeCaptionWidth - 65, 20));
  noftClassLabel->setFont(composeFont());
  noftClassLabel->setTextColor(ui::Color::rgb256(99, 163, 9));
  noftClassLabel->setNumberOfLines(20);
  noftClassLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
  bookmarkBtn = std::make_shared<ui::Button>(ui::Rect(w - 50, 0, 50, layout.topHeight));
  bookmarkBtn->setImage(ui::Image::named("chat_keybard_add_image"), ui::ControlState::Normal);
  bookmarkBtn->setAdjustsImageWhenHighlighted(false);
  // The function lives as long as the button, so one that strongly holds the owner of this form
  // would keep both alive. An empty function is allowed and makes the button do nothing.
  bookmarkBtn->addAction([choose = std::move(choose)](ui::Control&) {
    if (choose) choose();
  }, ui::ControlEvent::TouchUpInside);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{noftTitleClassLabel, noftClassLabel, bookmarkBtn})
    topView->addSubview(v);

  // Title box.
  titleBgView = std::make_shared<ui::View>(ui::Rect(0, 0, w, kComposeTitleBoxHeight));
  titleBgView->setBackgroundColor(ui::Color::white());
  noftTitleTitleLabel = composeCaption("通知标题：", kComposeTitleBoxHeight);
  noftTitleField = std::make_shared<ui::TextField>(
      ui::Rect(15 + kComposeCaptionWidth, 0, w - kComposeCaptionWidth - 30, kComposeTitleBoxHeight));
  noftTitleField->setFont(composeFont());
  noftTitleField->setPlaceholder("20字以内");
  noftTitleField->setDelegate(fieldDelegate);
  titleBgView->addSubview(noftTitleTitleLabel);
  titleBgView->addSubview(noftTitleField);

  // Text box.
  textBgView = std::make_shared<ui::View>(ui::Rect(0, 0, w, kComposeTextBoxHeight));
  textBgView->setBackgroundColor(ui::Color::white());
  tv = std::make_shared<ui::TextView>(ui::Rect(10, 5, w - 20, kComposeTextBoxHeight - 10));
  tv->setFont(composeFont());
  tv->setDelegate(textDelegate);
  noftTextPLabel = std::make_shared<ui::Label>(ui::Rect(15, 12, w - 30, 20));
  noftTextPLabel->setText("请输入通知内容");
  noftTextPLabel->setFont(composeFont());
  noftTextPLabel->setTextColor(ui::Color::rgb256(180, 180, 180));
  // The hint covers the start of the text view and must not catch the taps meant for it.
  noftTextPLabel->setUserInteractionEnabled(false);
  textBgView->addSubview(tv);
  textBgView->addSubview(noftTextPLabel);

  countLabel = std::make_shared<ui::Label>(ui::Rect(15, 0, w - 30, 20));
  countLabel->setFont(ui::Font::systemFont(13));
  countLabel->setTextAlignment(ui::TextAlignment::Right);

  for (const auto& v : {topView, titleBgView, textBgView, std::shared_ptr<ui::View>(countLabel)}) sv->addSubview(v);
  for (int i = 0; i < 6; ++i) {
    // The lines go in after the boxes to be drawn above them. They are appended and relayout moves
    // only the first six, so build is to be run once per form.
    lines.push_back(composeHairline());
    sv->addSubview(lines.back());
  }
  totalNumber = static_cast<long>(kTextLimit);
  // Gives the parts made at y 0 their places. The counter still has no text until showCount is
  // called.
  relayout();
}

void NoticeComposeForm::setRecipients(const std::string& names) {
  // The text has to be set first, since relayout measures what the label holds.
  noftClassLabel->setText(names);
  relayout();
}

void NoticeComposeForm::relayout() {
  const double w = sys::Device::screenWidth();
  double labelHeight = 0;
  if (!noftClassLabel->text().empty()) {
    labelHeight = ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(17), noftClassLabel->text(),
                                                   ui::Size{noftClassLabel->frame().width(), 10000})
                      .height;
  }
  noftClassLabel->setFrame(ui::Rect(noftClassLabel->frame().x(), noftClassLabel->frame().y(),
                                    noftClassLabel->frame().width(), std::max(labelHeight, 20.0)));
  // The box grows by as much as the names do, so the space below them stays equal to that above.
  // With topHeight 44, gap 10 and names 60 high, the label spans 12 to 72 in a box 84 high; the
  // title box then starts at 104, the text box at 164 and the counter at 324.
  const double topHeight = std::max(labelHeight - 20, 0.0) + layout.topHeight;
  topView->setFrame(ui::Rect(0, layout.gap, w, topHeight));
  titleBgView->setFrame(ui::Rect(0, topView->frame().maxY() + layout.gap, w, kComposeTitleBoxHeight));
  textBgView->setFrame(ui::Rect(0, titleBgView->frame().maxY() + layout.gap, w, kComposeTextBoxHeight));
  countLabel->setFrame(ui::Rect(15, textBgView->frame().maxY() + 10, w - 30, 20));
  // Tops on each box's top; the foot lines on its bottom, the recipients' half a point above it.
  const double ys[] = {topView->frame().y(),      topView->frame().maxY() - 0.5, titleBgView->frame().y(),
                       titleBgView->frame().maxY(), textBgView->frame().y(),     textBgView->frame().maxY()};
  for (int i = 0; i < 6; ++i) lines[std::size_t(i)]->setFrame(ui::Rect(0, ys[i], w, 0.5));
}

void NoticeComposeForm::showCount() {
  // The hint is switched here too, so one call after a change of text brings both hint and counter
  // up to date.
  noftTextPLabel->setHidden(!tv->text().empty());
  const long length = static_cast<long>(sys::utf16Length(tv->text()));
  const long limit = static_cast<long>(kTextLimit);
  if (length <= limit) {
    // totalNumber is not negative in either branch: it holds the units left or the units in
    // excess, and only the wording and colour tell which.
    totalNumber = limit - length;
    countLabel->setText("还可输入" + std::to_string(totalNumber) + "字");
    countLabel->setTextColor(ui::Color::lightGray());
  } else {
    totalNumber = length - limit;
    countLabel->setText("超出" + std::to_string(totalNumber) + "字");
    countLabel->setTextColor(ui::Color::red());
  }
}

// Gives nullptr when the form is complete. noRecipients is handed back as it came, so it must not
// be null, or missing recipients would look like a complete form, and it must outlive the use of
// the result.
const char* NoticeComposeForm::problem(const char* noRecipients) const {
  const std::string title = noftTitleField->text();
  const std::string text = tv->text();
  if (noftClassLabel->text().empty()) return noRecipients;
  if (trimNoticeSpacesAndTabs(title).empty()) return "请输入通知标题";
  // Length is taken before trimming, so blanks around the title count as well.
  if (sys::utf16Length(title) > kTitleLimit) return "通知标题不能超过20个字符";
  if (trimNoticeSpacesAndTabs(text).empty()) return "请输入通知内容";
  if (sys::utf16Length(text) > kTextLimit) return "输入字数超出限制";
  return nullptr;
}

void NoticeComposeForm::endEditing() {
  // Both inputs are told, as either of them may have the keyboard.
  tv->resignFirstResponder();
  noftTitleField->resignFirstResponder();
}
