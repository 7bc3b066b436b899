/*
 * Shows a message's trimmed text in a label, marks its links and finds which link a tap hit.
 * setModel sets the label's text and the link ranges together; highlighting and tap handling both
 * read those ranges, so neither may change without the other. Positions count UTF-16 units, not
 * bytes of the std::string. The row height and the bubble size both start from measuredText, so
 * they wrap the text alike.
 */
#include "messaging/IMChatTextBubbleView.h"

#include <algorithm>

#include "foundation/ZQVCustomExtraUI.h"
#include "messaging/MessageModelManager.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Text.h"

namespace text_bubble_detail {

// Strips these six ASCII characters only. "  hi " has its first kept character at 2 and its last
// at 3, giving length 2; blank text gives an empty string.
std::string trimmed(const std::string& text) {
  const char* space = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

double textWidthLimit() { return sys::Device::screenWidth() - 120; }

}  // namespace text_bubble_detail

IMChatTextBubbleView::IMChatTextBubbleView(const ui::Rect& frame) : IMChatBaseBubbleView(frame) {
  textLabel_ = std::make_shared<ui::Label>();
  // Zero means no limit on lines. Line count, wrapping and font match measuredText; a difference
  // would make the label need another height than the bubble provides.
  textLabel_->setNumberOfLines(0);
  textLabel_->setLineBreakMode(ui::LineBreakMode::CharWrap);
  textLabel_->setFont(ui::Font::systemFont(kTextFontSize));
  textLabel_->setBackgroundColor(ui::Color::clear());
  textLabel_->setUserInteractionEnabled(false);
  addSubview(textLabel_);
}

ui::Size IMChatTextBubbleView::measuredText(const std::string& content) {
  return ZQVCustomExtraUI::adjustWithAutoFont(ui::Font::systemFont(kTextFontSize), text_bubble_detail::trimmed(content),
                                              {text_bubble_detail::textWidthLimit(), ui::kUnboundedLength},
                                              ui::LineBreakMode::CharWrap);
}

void IMChatTextBubbleView::setModel(const std::shared_ptr<MessageModel>& model) {
  IMChatBaseBubbleView::setModel(model);
  const std::string text = model ? text_bubble_detail::trimmed(model->content) : std::string();
  // Links are sought in the trimmed text, so their ranges fit the label's text exactly.
  urlMatches_ = ui::detectLinks(text);
  textLabel_->setText(text);
  textLabel_->setTextColor(ui::Color::black());
  highlightLinks();
}

// Links drawn blue with a single underline over the black text.
void IMChatTextBubbleView::highlightLinks() {
  if (urlMatches_.empty()) return;
  const std::string text = textLabel_->text();
  ui::AttributedString styled;
  styled.lineBreakMode = ui::LineBreakMode::CharWrap;
  std::size_t at = 0;
  auto plain = [&](std::size_t from16, std::size_t to16) {
    // Skips empty gaps, as when a link opens the text or two links touch.
    if (to16 <= from16) return;
    styled.append({sys::utf16Substring(text, from16, to16 - from16), ui::Font::systemFont(kTextFontSize),
                   ui::Color::black()});
  };
  // Needs the matches in ascending order without overlap. In a text of 15 units with a link at 4
  // of length 6, the runs are 0 to 4 black, 4 to 10 blue and 10 to 15 black.
  for (const auto& link : urlMatches_) {
    plain(at, link.range.location);
    ui::TextRun run{sys::utf16Substring(text, link.range.location, link.range.length),
                    ui::Font::systemFont(kTextFontSize), ui::Color::blue()};
    run.underline = true;
    styled.append(run);
    at = link.range.end();
  }
  plain(at, sys::utf16Length(text));
  textLabel_->setAttributedText(styled);
}

double IMChatTextBubbleView::heightForBubbleWithObject(const MessageModel& model) {
  // Text 60 high gives 80 for the bubble and 100 for the row; short text 19 high is raised to 40,
  // giving 60.
  return std::max(measuredText(model.content).height + 20, 40.0) + 20;
}

ui::Size IMChatTextBubbleView::sizeThatFits(ui::Size) const {
  const ui::Size text = measuredText(model_ ? model_->content : std::string());
  return {std::min(text.width, text_bubble_detail::textWidthLimit()) + 25, std::max(text.height + 20, 41.0)};
}

void IMChatTextBubbleView::layoutSubviews() {
  IMChatBaseBubbleView::layoutSubviews();
  const ui::Rect area{isSender() ? 8.0 : 17.0, 10, bounds().size.width - 5, bounds().size.height};
  // Takes off the 25 across and 20 down that sizeThatFits added: text 100 wide makes a bubble of
  // 125 and a label of 100 again. Changing one place alone would rewrap the text.
  textLabel_->setFrame({area.origin.x, area.origin.y, area.size.width - 20, area.size.height - 20});
}

std::optional<std::size_t> IMChatTextBubbleView::characterIndexAtPoint(ui::Point point) const {
  if (!pointInside(point, nullptr)) return std::nullopt;
  const ui::Rect label = textLabel_->frame();
  const ui::Point inLabel{point.x - label.origin.x, point.y - label.origin.y};
  if (inLabel.x < 0 || inLabel.y < 0 || inLabel.x > label.size.width || inLabel.y > label.size.height)
    return std::nullopt;
  // Takes wrapping, line count and box size from the label, so that the hit test lays the text out
  // as it is drawn.
  ui::AttributedString text = textLabel_->effectiveText();
  text.lineBreakMode = textLabel_->lineBreakMode();
  return ui::characterIndexAtPoint(text, ui::TextBox{label.size, textLabel_->numberOfLines(), true}, inLabel);
}

void IMChatTextBubbleView::bubbleViewPressed(ui::GestureRecognizer& tap) {
  const auto index = characterIndexAtPoint(tap.locationInView(this));
  highlightLinks();
  if (!index) return;
  for (const auto& link : urlMatches_) {
    // The end is exclusive: a link at 4 of length 6 answers for 4 to 9, not 10.
    if (*index >= link.range.location && *index < link.range.end()) {
      routeEvent(kRouterEventTextURLTapEventName, sys::Json{{"url", link.url}});
      return;
    }
  }
}
