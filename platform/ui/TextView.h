#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextRange.h"

namespace ui {

class TextView;
class Label;
class CaretView;
class TextSelectionView;

// Everything is optional; an unanswered should- question counts as yes. The scroll view's calls
// come too.
class TextViewDelegate : public ScrollViewDelegate {
 public:
  virtual std::optional<bool> textViewShouldBeginEditing(TextView& textView) { return std::nullopt; }
  virtual void textViewDidBeginEditing(TextView& textView) {}
  virtual std::optional<bool> textViewShouldEndEditing(TextView& textView) { return std::nullopt; }
  virtual void textViewDidEndEditing(TextView& textView) {}
  // `range` counts UTF-16 units of the current text; the return key arrives as "\n".
  virtual std::optional<bool> textViewShouldChangeTextInRange(TextView& textView, TextRange range,
                                                              const std::string& replacement) {
    return std::nullopt;
  }
  virtual void textViewDidChange(TextView& textView) {}
  virtual void textViewDidChangeSelection(TextView& textView) {}
};

// A multi-line text input that scrolls its text. Its content height is the height the text needs
// in its width plus the text container's insets.
class TextView : public ScrollView, public TextInputTraits {
 public:
  static constexpr const char* TextDidBeginEditingNotification = "TextViewTextDidBeginEditingNotification";
  static constexpr const char* TextDidChangeNotification = "TextViewTextDidChangeNotification";
  static constexpr const char* TextDidEndEditingNotification = "TextViewTextDidEndEditingNotification";

  explicit TextView(const Rect& frame = {});
  ~TextView() override;

  std::shared_ptr<TextViewDelegate> textDelegate() const { return textDelegate_.lock(); }
  // The delegate also receives the scroll view's calls.
  void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate);

  const std::string& text() const { return buffer_.text(); }
  // From code: no delegate call, no notification.
  void setText(const std::string& text);
  TextRange selectedRange() const { return buffer_.selectedRange(); }
  void setSelectedRange(TextRange range);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  const EdgeInsets& textContainerInset() const { return containerInset_; }
  void setTextContainerInset(const EdgeInsets& insets);

  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  bool isEditing() const { return editing_; }

  // The height the text needs at width `width`, insets included.
  double contentHeightForWidth(double width) const;
  Size sizeThatFits(Size size) const override;
  // Shows the text around a UTF-16 position.
  void scrollRangeToVisible(TextRange range);

  // --- Responder ---
  bool canBecomeFirstResponder() const override { return editable_; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  void moveCursor(CursorMove move) override;
  // The pasteboard's text as one change.
  void paste() override;
  // While editing; the selection shows tinted, without the caret.
  void selectAll() override;
  bool hasText() const override { return buffer_.length() > 0; }
  // The caret while editing (hidden in the off half of its blink), in content coordinates.
  const std::shared_ptr<CaretView>& caretView() const { return caret_; }

  void layoutSubviews() override;
  void didMoveToSuperview() override { ensureSubviews(); }
  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  const char* className() const override { return "TextView"; }

 private:
  void replace(TextRange range, const std::string& replacement);
  void refresh();
  // Where the caret stands before UTF-16 index `index`, in content coordinates.
  Rect caretRectForIndex(std::size_t index) const;
  // Subviews join the tree once the view is owned (a view cannot adopt children while it is made).
  void ensureSubviews();
  bool subviewsAttached_ = false;

  std::weak_ptr<TextViewDelegate> textDelegate_;
  TextBuffer buffer_;
  Font font_ = Font::systemFont(12);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Natural;
  EdgeInsets containerInset_{8, 0, 8, 0};
  bool editable_ = true;
  bool selectable_ = true;
  bool editing_ = false;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<CaretView> caret_;
  std::shared_ptr<TextSelectionView> selection_;
  std::optional<std::size_t> pressedAt_;  // the caret position under the finger that went down
};

using TextViewPtr = std::shared_ptr<TextView>;

}  // namespace ui
