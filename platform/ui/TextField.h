#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/Control.h"
#include "ui/Keyboard.h"
#include "ui/Text.h"
#include "ui/TextRange.h"

namespace ui {

class TextField;
class Label;
class Button;
class CaretView;
class TextSelectionView;

// Everything is optional; an unanswered should- question counts as yes.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual std::optional<bool> textFieldShouldBeginEditing(TextField& textField) { return std::nullopt; }
  virtual void textFieldDidBeginEditing(TextField& textField) {}
  virtual std::optional<bool> textFieldShouldEndEditing(TextField& textField) { return std::nullopt; }
  virtual void textFieldDidEndEditing(TextField& textField) {}
  // `range` counts UTF-16 units of the current text.
  virtual std::optional<bool> textFieldShouldChangeCharactersInRange(TextField& textField, TextRange range,
                                                                     const std::string& replacement) {
    return std::nullopt;
  }
  virtual std::optional<bool> textFieldShouldClear(TextField& textField) { return std::nullopt; }
  virtual std::optional<bool> textFieldShouldReturn(TextField& textField) { return std::nullopt; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// A one-line text input. Typing arrives through insertText/deleteBackward while the field is first
// responder; each change asks the delegate first, then sends EditingChanged and posts
// TextDidChangeNotification with the field as object. Setting the text from code does neither.
// A disabled field takes no keyboard and dims its border; its text keeps its colour, as the phone's
// field does, since a disabled field is how a screen shows a value that is not edited there.
class TextField : public Control, public TextInputTraits {
 public:
  static constexpr const char* TextDidBeginEditingNotification = "TextFieldTextDidBeginEditingNotification";
  static constexpr const char* TextDidChangeNotification = "TextFieldTextDidChangeNotification";
  static constexpr const char* TextDidEndEditingNotification = "TextFieldTextDidEndEditingNotification";

  explicit TextField(const Rect& frame = {});
  ~TextField() override;

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }

  const std::string& text() const { return buffer_.text(); }
  void setText(const std::string& text);
  TextRange selectedRange() const { return buffer_.selectedRange(); }
  void setSelectedRange(TextRange range);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& placeholder);
  const Color& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(const Color& color);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);

  bool isSecureTextEntry() const { return secure_; }
  // Switching keeps the text; only its look changes.
  void setSecureTextEntry(bool secure);
  bool clearsOnBeginEditing() const { return clearsOnBegin_; }
  void setClearsOnBeginEditing(bool on) { clearsOnBegin_ = on; }

  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style);
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode);
  const ViewPtr& leftView() const { return leftView_; }
  void setLeftView(const ViewPtr& view);
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode mode);
  const ViewPtr& rightView() const { return rightView_; }
  void setRightView(const ViewPtr& view);
  TextFieldViewMode rightViewMode() const { return rightViewMode_; }
  void setRightViewMode(TextFieldViewMode mode);
  // Whether the clear button shows now (by its mode, the text and editing).
  bool isClearButtonVisible() const;
  // The clear button's tap: asks textFieldShouldClear, then empties the text.
  void clear();

  bool isEditing() const { return editing_; }
  void setEnabled(bool enabled) override;

  // --- Responder ---
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  void moveCursor(CursorMove move) override;
  // The pasteboard's text, its line breaks as spaces, as one change.
  void paste() override;
  // While editing; the selection shows tinted, without the caret.
  void selectAll() override;
  bool hasText() const override { return buffer_.length() > 0; }

  void layoutSubviews() override;
  void didMoveToSuperview() override { ensureSubviews(); }
  void draw(Canvas& canvas, const Rect& rect) override;
  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  const char* className() const override { return "TextField"; }

  // The text as drawn: bullets for secure entry.
  std::string displayedText() const;
  // The caret while editing (hidden in the off half of its blink), in the field's coordinates.
  const std::shared_ptr<CaretView>& caretView() const { return caret_; }

 private:
  void replace(TextRange range, const std::string& replacement);
  void refresh();
  // Places the text and the caret in the text's area: while editing, a text wider than the area
  // scrolls sideways to keep the caret in sight; otherwise it is cut short with "…".
  void layoutText();
  bool showsByMode(TextFieldViewMode mode) const;
  // Subviews join the tree once the view is owned (a view cannot adopt children while it is made).
  void ensureSubviews();
  bool subviewsAttached_ = false;

  std::weak_ptr<TextFieldDelegate> delegate_;
  TextBuffer buffer_;
  std::string placeholder_;
  Color placeholderColor_ = Color::rgb255(199, 199, 205);
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Natural;
  bool secure_ = false;
  bool clearsOnBegin_ = false;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  ViewPtr leftView_;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
  ViewPtr rightView_;
  TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
  bool editing_ = false;
  std::shared_ptr<View> textArea_;  // clips the label as it scrolls
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<CaretView> caret_;
  std::shared_ptr<TextSelectionView> selection_;
  double scrollX_ = 0;
  std::optional<std::size_t> pressedAt_;  // the caret position under the finger that went down
  std::shared_ptr<Button> clearButton_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace ui
