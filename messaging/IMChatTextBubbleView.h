#pragma once
#include <vector>

#include "messaging/IMChatBaseBubbleView.h"
#include "ui/TextRange.h"

namespace ui {
class Label;
}

// A text message: the text in black with its links blue and underlined; a tap on a link sends
// kRouterEventTextURLTapEventName with its "url".
class IMChatTextBubbleView : public IMChatBaseBubbleView {
 public:
  static constexpr double kTextFontSize = 16;

  explicit IMChatTextBubbleView(const ui::Rect& frame);
  void setModel(const std::shared_ptr<MessageModel>& model) override;
  static double heightForBubbleWithObject(const MessageModel& model);
  // The size of the shown text: trimmed, system font 16, wrapped at characters within the screen's
  // width less 120.
  static ui::Size measuredText(const std::string& content);
  void bubbleViewPressed(ui::GestureRecognizer& tap) override;
  // The UTF-16 index of the character under a point of the bubble; nothing off the text.
  std::optional<std::size_t> characterIndexAtPoint(ui::Point pointInBubble) const;

  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
  const std::vector<ui::LinkMatch>& urlMatches() const { return urlMatches_; }
  ui::Size sizeThatFits(ui::Size size) const override;
  void layoutSubviews() override;
  const char* className() const override { return "IMChatTextBubbleView"; }

 private:
  void highlightLinks();
  std::shared_ptr<ui::Label> textLabel_;
  std::vector<ui::LinkMatch> urlMatches_;
};
