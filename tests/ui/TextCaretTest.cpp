// While a text input is edited its caret shows where typing goes: it blinks on the main loop's
// clock, a click moves it to the nearest boundary between characters, cursor keys move it, and a
// text too long for a field scrolls so that the caret stays in sight. Pasting puts the
// pasteboard's text in at the caret; the pasteboard hands texts to the desktop's clipboard when
// the program has one.
#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "sys/MainLoop.h"
#include "ui/AlertPanel.h"
#include "ui/AlertView.h"
#include "ui/CaretView.h"
#include "ui/Pasteboard.h"
#include "ui/SearchBar.h"
#include "ui/Text.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

const ui::Color kCaret = ui::Color::systemBlue();

// The columns (window points) of `area` that hold caret-coloured pixels in a snapshot at scale 2.
struct Columns {
  int count = 0;
  double first = 0, last = 0;
};
Columns caretColumns(const QImage& shot, const ui::Rect& area) {
  Columns out;
  for (double x = area.x(); x < area.maxX(); x += 0.5)
    if (test::UiEnvironment::pixelsNear(shot, {x, area.y(), 0.5, area.height()}, kCaret, 2, 0.15) >= 4) {
      if (out.count++ == 0) out.first = x;
      out.last = x + 0.5;
    }
  return out;
}

class TextCaretTest : public ToolkitTest {
 protected:
  std::shared_ptr<ui::TextField> addField(const ui::Rect& frame, const std::string& text) {
    auto field = std::make_shared<ui::TextField>(frame);
    field->setFont(font);
    field->setText(text);
    env.window().addSubview(field);
    return field;
  }
  double widthOf(const std::string& text) const {
    return ui::measureText(text, font, {ui::kUnboundedLength, ui::kUnboundedLength}).width;
  }
  int inkIn(const ui::Rect& area) { return test::UiEnvironment::pixelsNear(env.snapshot(), area, ui::Color::black(), 2, 0.3); }

  const ui::Font font = ui::Font::systemFont(17);
};

// A field narrower than its text shows the text's end while it is edited, with the caret just after
// the last character; not edited, it shows the text's beginning again (cut short with "…").
TEST_F(TextCaretTest, AnEditedFieldScrollsItsTextToTheCaret) {
  const ui::Rect frame{20, 100, 120, 40};
  auto field = addField(frame, "一二三四五六七八九十一二三四五");
  ASSERT_GT(widthOf(field->text()), 2 * frame.width());
  ASSERT_TRUE(field->becomeFirstResponder());
  env.type("末");

  const QImage shot = env.snapshot();
  const Columns caret = caretColumns(shot, frame);
  ASSERT_GT(caret.count, 0) << "no caret drawn";
  EXPECT_LE(caret.last - caret.first, 3);
  EXPECT_GT(caret.first, frame.maxX() - 10) << "the caret stands after the last character, at the field's end";
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, {caret.first - 12, frame.y(), 12, frame.height()}, ui::Color::black(), 2, 0.3), 20)
      << "the typed character shows just before the caret";
  EXPECT_EQ(test::UiEnvironment::pixelsNear(shot, {caret.last, frame.y(), frame.maxX() - caret.last, frame.height()},
                                            ui::Color::black(), 2, 0.3), 0);

  // The caret keeps in sight when it moves back to the start: the text scrolls back.
  for (int i = 0; i < 16; ++i) env.window().sendCursorMove(ui::CursorMove::Left);
  ASSERT_EQ(field->selectedRange(), (ui::TextRange{0, 0}));
  const Columns atStart = caretColumns(env.snapshot(), frame);
  ASSERT_GT(atStart.count, 0);
  EXPECT_LT(atStart.first, frame.x() + 3);

  // Not edited: no caret, and the text from its beginning.
  ASSERT_TRUE(field->resignFirstResponder());
  const QImage after = env.snapshot();
  EXPECT_EQ(caretColumns(after, frame).count, 0);
  EXPECT_GT(test::UiEnvironment::pixelsNear(after, {frame.x(), frame.y(), 10, frame.height()}, ui::Color::black(), 2, 0.3), 20);
}

// Every kind of one-line input shows its caret after what was typed, scrolled into sight: a field,
// a secret one, a search bar's field and an alert's input line.
TEST_F(TextCaretTest, EveryOneLineInputShowsTheTypedEndWithItsCaret) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<ui::View>()> open;  // the input, being edited
  };
  const Case cases[] = {
      {"field", [&] { return addField({20, 100, 160, 40}, ""); }},
      {"secret field", [&] {
         auto field = addField({20, 100, 160, 40}, "");
         field->setSecureTextEntry(true);
         return field;
       }},
      {"search bar", [&]() -> std::shared_ptr<ui::View> {
         auto bar = std::make_shared<ui::SearchBar>(ui::Rect(0, 100, 200, 44));
         env.window().addSubview(bar);
         return bar->textField();
       }},
      {"alert", [&]() -> std::shared_ptr<ui::View> {
         auto alert = std::make_shared<ui::AlertView>("群名称", "", std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                                      std::vector<std::string>{"确定"});
         alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
         alert->show();
         auto inputs = env.findAllOf<ui::TextInputLine>();
         return inputs.empty() ? nullptr : inputs.front();
       }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    env.window().endEditing(true);
    auto input = c.open();
    ASSERT_TRUE(input);
    env.tap(*input);
    ASSERT_TRUE(input->isFirstResponder());
    env.type("一二三四五六七八九十一二三四五六七八九十");
    const ui::Rect frame = test::UiEnvironment::frameInWindow(*input);
    const QImage shot = env.snapshot();
    const Columns caret = caretColumns(shot, frame);
    ASSERT_GT(caret.count, 0) << "no caret drawn";
    EXPECT_GT(caret.first, frame.x() + frame.width() / 2) << "the caret follows the typed text";
    EXPECT_GT(test::UiEnvironment::pixelsNear(shot, {caret.first - 10, frame.y(), 10, frame.height()},
                                              ui::Color::black(), 2, 0.3), 10)
        << "the last character shows just before the caret";
    input->removeFromSuperview();
    for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
  }
}

// The first column (window points) of `area` where two snapshots at scale 2 differ; the area's
// right edge when they are alike.
double firstDifference(const QImage& a, const QImage& b, const ui::Rect& area) {
  for (int x = int(area.x() * 2); x < int(area.maxX() * 2); ++x)
    for (int y = int(area.y() * 2); y < int(area.maxY() * 2); ++y)
      if (a.pixel(x, y) != b.pixel(x, y)) return x / 2.0;
  return area.maxX();
}

// A search bar's field starts with its magnifier: the placeholder, the caret over it and the typed
// text all begin after the glyph, none of them on the field's left edge.
TEST_F(TextCaretTest, ASearchFieldBeginsItsPlaceholderCaretAndTextAfterItsGlyph) {
  auto bar = std::make_shared<ui::SearchBar>(ui::Rect(0, 100, 320, 44));
  env.window().addSubview(bar);
  env.window().layoutIfNeeded();
  const ui::Rect field = test::UiEnvironment::frameInWindow(*bar->textField());
  const ui::Rect glyph{field.x(), field.y(), 24, field.height()};
  // Where "搜索" begins: the first column that changes when the field gets it as its placeholder.
  const auto placeholderStart = [&] {
    bar->setPlaceholder("");
    const QImage without = env.snapshot();
    bar->setPlaceholder("搜索");
    return firstDifference(without, env.snapshot(), field);
  };

  EXPECT_GT(test::UiEnvironment::pixelsNear(env.snapshot(), glyph, ui::Color::rgb255(142, 142, 147), 2, 0.08), 20)
      << "the magnifier is drawn";
  const double idle = placeholderStart();
  EXPECT_GE(idle, glyph.maxX()) << "\"搜索\" after the magnifier";
  EXPECT_LT(idle, field.maxX()) << "and shown";

  env.tap(*bar->textField());
  ASSERT_TRUE(bar->isFirstResponder());
  const Columns caret = caretColumns(env.snapshot(), field);
  ASSERT_GT(caret.count, 0) << "no caret drawn";
  EXPECT_GE(caret.first, glyph.maxX()) << "the caret clears the magnifier";
  EXPECT_NEAR(placeholderStart(), caret.first, 2) << "the caret stands where \"搜\" begins, after the magnifier";
  env.screenshot("screenshots/ui/search-field-empty.png");

  env.type("赵");
  const QImage typed = env.snapshot();
  EXPECT_EQ(test::UiEnvironment::pixelsNear(typed, glyph, ui::Color::black(), 2, 0.3), 0) << "no text under the magnifier";
  EXPECT_GT(test::UiEnvironment::pixelsNear(typed, {glyph.maxX(), field.y(), 30, field.height()}, ui::Color::black(), 2, 0.3), 20)
      << "the text after it";
  env.screenshot("screenshots/ui/search-field.png");
}

// The caret blinks half a second on, half a second off, and shows steadily while keys are pressed.
TEST_F(TextCaretTest, TheCaretBlinksOnTheMainLoopsClock) {
  const ui::Rect frame{20, 100, 300, 40};
  auto field = addField(frame, "abc");
  env.tap(*field);
  ASSERT_TRUE(field->isEditing());
  const auto shows = [&] { return caretColumns(env.snapshot(), frame).count > 0; };
  EXPECT_TRUE(shows());
  env.advance(0.5);
  EXPECT_FALSE(shows());
  env.advance(0.5);
  EXPECT_TRUE(shows());
  env.advance(0.3);
  env.type("d");  // typed 0.2 s before the caret would go: it stays for another half second
  env.advance(0.3);
  EXPECT_TRUE(shows());
  env.advance(0.25);
  EXPECT_FALSE(shows());
  env.window().sendCursorMove(ui::CursorMove::Left);
  EXPECT_TRUE(shows()) << "a moved caret shows at once";
  // Editing ended: no caret, whatever the clock says.
  field->resignFirstResponder();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(shows());
    env.advance(0.5);
  }
}

// A click in a field's text puts the caret at the boundary between characters nearest to it, in a
// field being edited and in one the click starts editing, and typing goes in there.
TEST_F(TextCaretTest, AClickPutsTheCaretAtTheNearestBoundary) {
  const ui::Rect frame{20, 100, 300, 40};
  const std::string text = "abcdefgh";
  struct Case {
    const char* name;
    bool editingBefore;
    double towards;  // of the way from boundary 4 to boundary 5
    std::size_t expected;
  };
  const Case cases[] = {{"just after d", true, 0.3, 4},
                        {"nearer e's end", true, 0.7, 5},
                        {"starts editing", false, 0.2, 4},
                        {"past the end", true, 20, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = addField(frame, text);
    if (c.editingBefore) ASSERT_TRUE(field->becomeFirstResponder());
    const double four = widthOf("abcd"), five = widthOf("abcde");
    env.tapAt({frame.x() + four + c.towards * (five - four), frame.midY()});
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(field->selectedRange(), (ui::TextRange{c.expected, 0}));
    const Columns caret = caretColumns(env.snapshot(), frame);
    ASSERT_GT(caret.count, 0);
    const double boundary = frame.x() + widthOf(text.substr(0, std::min(c.expected, text.size())));
    EXPECT_NEAR(caret.first, boundary, 1.5);
    env.type("X");
    EXPECT_EQ(field->text(), text.substr(0, c.expected) + "X" + text.substr(c.expected));
    field->resignFirstResponder();
    field->removeFromSuperview();
  }
}

// A secret field's caret goes between its bullets, one per character typed.
TEST_F(TextCaretTest, AClickInASecretFieldCountsBullets) {
  const ui::Rect frame{20, 100, 300, 40};
  auto field = addField(frame, "pa55word");
  field->setSecureTextEntry(true);
  ASSERT_TRUE(field->becomeFirstResponder());
  const double bullet = widthOf("•");
  env.tapAt({frame.x() + 3 * bullet + 0.2 * bullet, frame.midY()});
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{3, 0}));
  env.type("!");
  EXPECT_EQ(field->text(), "pa5!5word");
}

// In a text view of several lines a click picks the line and the boundary in it; the caret shows
// on that line.
TEST_F(TextCaretTest, AClickInATextViewPicksTheLineAndTheBoundary) {
  auto view = std::make_shared<ui::TextView>(ui::Rect(20, 200, 300, 120));
  view->setFont(font);
  view->setText("第一行\n第二行文字");
  env.window().addSubview(view);
  ASSERT_TRUE(view->becomeFirstResponder());
  const ui::EdgeInsets insets = view->textContainerInset();
  const double line = ui::measureText("第", font, {ui::kUnboundedLength, ui::kUnboundedLength}).height;
  const double left = 20 + insets.left + 5;
  const double secondLine = 200 + insets.top + line * 1.5;
  env.tapAt({left + widthOf("第二") + 0.3 * widthOf("行"), secondLine});
  EXPECT_EQ(view->selectedRange(), (ui::TextRange{6, 0}));
  const Columns caret = caretColumns(env.snapshot(), {20, 200 + insets.top + line + 2, 300, line - 4});
  ASSERT_GT(caret.count, 0) << "the caret shows on the second line";
  EXPECT_NEAR(caret.first, left + widthOf("第二"), 1.5);
  EXPECT_EQ(caretColumns(env.snapshot(), {20, 200 + insets.top + 2, 300, line - 4}).count, 0);
  env.type("X");
  EXPECT_EQ(view->text(), "第一行\n第二X行文字");
  // Home and End keep to the line; Left from a line's start goes to the end of the line before.
  view->moveCursor(ui::CursorMove::LineStart);
  EXPECT_EQ(view->selectedRange(), (ui::TextRange{4, 0}));
  view->moveCursor(ui::CursorMove::Left);
  EXPECT_EQ(view->selectedRange(), (ui::TextRange{3, 0}));
  view->moveCursor(ui::CursorMove::LineStart);
  EXPECT_EQ(view->selectedRange(), (ui::TextRange{0, 0}));
  view->moveCursor(ui::CursorMove::LineEnd);
  EXPECT_EQ(view->selectedRange(), (ui::TextRange{3, 0}));
}

// An input that moves while the finger is down (its bar lowered before the input sees the finger
// lifted) still gets the caret where the click landed.
TEST_F(TextCaretTest, AClickPlacesTheCaretWhereItLandedWhenTheInputMovesMeanwhile) {
  auto bar = std::make_shared<ui::View>(ui::Rect(0, 300, 375, 100));
  env.window().addSubview(bar);
  auto view = std::make_shared<ui::TextView>(ui::Rect(20, 0, 300, 100));
  view->setFont(font);
  view->setText("第一行\n第二行文字");
  bar->addSubview(view);
  ASSERT_TRUE(view->becomeFirstResponder());
  sys::MainLoop::shared().postDelayed(0.01, [&] { bar->setFrame({0, 500, 375, 100}); });
  const ui::EdgeInsets insets = view->textContainerInset();
  const double line = ui::measureText("第", font, {ui::kUnboundedLength, ui::kUnboundedLength}).height;
  env.tapAt({20 + insets.left + 5 + widthOf("第二") + 0.3 * widthOf("行"), 300 + insets.top + line * 1.5});
  ASSERT_EQ(bar->frame().y(), 500) << "the bar moved during the click";
  EXPECT_TRUE(view->isEditing());
  EXPECT_EQ(view->selectedRange(), (ui::TextRange{6, 0}));
}

// Cursor keys step over whole characters as a person sees them, as backspace takes them: a face
// made of several joined, a flag, a keycap, a letter with its marks. A selection collapses.
TEST_F(TextCaretTest, CursorKeysStepOverWholeCharacters) {
  const std::vector<std::string> characters = {
      "a",
      "😀",
      "👨‍👩‍👧",             // three faces joined
      "🇨🇳",               // a flag: two regional indicators
      "🇯🇵",               // a second flag straight after
      "1\uFE0F\u20E3",     // a keycap
      "e\u0301",           // e and a combining acute
      "\u0915\u093F",      // Devanagari ka with its vowel sign
      "\u0E01\u0E31\u0E49",  // Thai ko kai with two marks above
      "👍🏽",               // a thumb and its skin tone
      "b",
  };
  std::string text;
  std::vector<std::size_t> boundaries = {0};
  for (const auto& c : characters) {
    text += c;
    boundaries.push_back(ui::utf16Length(text));
  }
  auto field = addField({20, 100, 300, 40}, text);
  ASSERT_TRUE(field->becomeFirstResponder());
  const std::size_t end = boundaries.back();
  ASSERT_EQ(field->selectedRange(), (ui::TextRange{end, 0}));
  for (std::size_t i = boundaries.size() - 1; i > 0; --i) {
    env.window().sendCursorMove(ui::CursorMove::Left);
    EXPECT_EQ(field->selectedRange(), (ui::TextRange{boundaries[i - 1], 0})) << "left over " << characters[i - 1];
  }
  env.window().sendCursorMove(ui::CursorMove::Left);
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{0, 0}));
  for (std::size_t i = 1; i < boundaries.size(); ++i) {
    env.window().sendCursorMove(ui::CursorMove::Right);
    EXPECT_EQ(field->selectedRange(), (ui::TextRange{boundaries[i], 0})) << "right over " << characters[i - 1];
  }
  env.window().sendCursorMove(ui::CursorMove::Right);
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{end, 0}));
  env.window().sendCursorMove(ui::CursorMove::LineStart);
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{0, 0}));
  env.window().sendCursorMove(ui::CursorMove::LineEnd);
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{end, 0}));
  // Backspace takes the same characters, one at a time.
  for (std::size_t i = characters.size(); i > 0; --i) {
    env.backspace();
    std::string left;
    for (std::size_t k = 0; k + 1 < i; ++k) left += characters[k];
    EXPECT_EQ(field->text(), left) << "backspace over " << characters[i - 1];
  }
  field->setText("a😀b");
  field->setSelectedRange({1, 2});
  env.window().sendCursorMove(ui::CursorMove::Right);
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{3, 0}));
  field->setSelectedRange({1, 2});
  env.window().sendCursorMove(ui::CursorMove::Left);
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{1, 0}));
  env.type("X");
  EXPECT_EQ(field->text(), "aX😀b");
  // Not being edited, a field ignores the keys.
  field->resignFirstResponder();
  field->moveCursor(ui::CursorMove::LineStart);
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{2, 0}));
}

// Select all (the desktop's Ctrl+A) selects the whole text of the input being edited: it shows
// tinted, on every line it covers, without the caret, and what is typed next, or a backspace,
// replaces it (a refused sign-in's password typed again, not added to). An input not being edited
// ignores it.
TEST_F(TextCaretTest, SelectAllTakesTheWholeTextForWhatIsTypedNext) {
  struct Case {
    const char* name;
    std::string text;
    int lines;
    std::function<std::shared_ptr<ui::View>()> open;
  };
  const Case cases[] = {
      {"field", "旧的密码abc", 1, [&] { return addField({20, 100, 300, 40}, "旧的密码abc"); }},
      {"secret field", "旧的密码abc", 1, [&] {
         auto field = addField({20, 100, 300, 40}, "旧的密码abc");
         field->setSecureTextEntry(true);
         return field;
       }},
      {"text view", "第一行\n第二行", 2, [&]() -> std::shared_ptr<ui::View> {
         auto view = std::make_shared<ui::TextView>(ui::Rect(20, 100, 300, 100));
         view->setFont(font);
         view->setText("第一行\n第二行");
         env.window().addSubview(view);
         return view;
       }}};
  const auto textOf = [](const ui::View& input) {
    if (auto* field = dynamic_cast<const ui::TextField*>(&input)) return std::make_pair(field->text(), field->selectedRange());
    auto& view = dynamic_cast<const ui::TextView&>(input);
    return std::make_pair(view.text(), view.selectedRange());
  };
  // The tint over the white behind the inputs.
  env.window().setBackgroundColor(ui::Color::white());
  const double t = ui::TextSelectionView::kTintAlpha;
  const ui::Color band{1 - t + t * kCaret.r, 1 - t + t * kCaret.g, 1 - t + t * kCaret.b, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto input = c.open();
    const ui::Rect frame = test::UiEnvironment::frameInWindow(*input);
    env.window().sendSelectAll();
    EXPECT_EQ(textOf(*input).second, (ui::TextRange{ui::utf16Length(c.text), 0})) << "not being edited";
    ASSERT_TRUE(input->becomeFirstResponder());
    env.window().sendSelectAll();
    EXPECT_EQ(textOf(*input).second, (ui::TextRange{0, ui::utf16Length(c.text)}));
    const QImage shot = env.snapshot();
    const double line = ui::fontMetrics(font).lineHeight;
    for (int i = 0; i < c.lines; ++i) {
      const double top = c.lines == 1 ? frame.y() : frame.y() + 8 + i * line;
      EXPECT_GT(test::UiEnvironment::pixelsNear(shot, {frame.x(), top, frame.width(), c.lines == 1 ? frame.height() : line},
                                                band, 2, 0.04), 200)
          << "line " << i << " tinted";
    }
    EXPECT_EQ(caretColumns(shot, frame).count, 0) << "no caret beside the selection";
    env.type("新的");
    EXPECT_EQ(textOf(*input), std::make_pair(std::string("新的"), ui::TextRange{2, 0})) << "typed over it";
    EXPECT_GT(caretColumns(env.snapshot(), frame).count, 0) << "the caret again";
    EXPECT_EQ(test::UiEnvironment::pixelsNear(env.snapshot(), frame, band, 2, 0.04), 0) << "no tint left";
    env.window().sendSelectAll();
    env.backspace();
    EXPECT_EQ(textOf(*input).first, "");
    input->resignFirstResponder();
    input->removeFromSuperview();
  }
}

// The pasteboard keeps copies of its own without a desktop; pasting puts its text in at the caret
// as one change the delegate can refuse, a field's line breaks as spaces, a text view's as they are.
class PasteTest : public TextCaretTest {
 protected:
  ~PasteTest() override {
    board.setSystemClipboard({});
    board.clear();
  }
  ui::Pasteboard& board = ui::Pasteboard::generalPasteboard();
};

class Limit : public ui::TextFieldDelegate {
 public:
  std::vector<std::string> asked;
  std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                             const std::string& text) override {
    asked.push_back(text);
    return text.size() < 20;
  }
};

TEST_F(PasteTest, PastingGoesInAtTheCaret) {
  auto field = addField({20, 100, 300, 40}, "abcd");
  auto limit = std::make_shared<Limit>();
  field->setDelegate(limit);
  ASSERT_TRUE(field->becomeFirstResponder());
  field->setSelectedRange({2, 0});
  board.setString("甲\n乙");
  env.window().sendPaste();
  EXPECT_EQ(field->text(), "ab甲 乙cd");
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{5, 0}));
  EXPECT_EQ(limit->asked, (std::vector<std::string>{"甲 乙"}));
  board.setString("a text far too long for it");
  env.window().sendPaste();
  EXPECT_EQ(field->text(), "ab甲 乙cd") << "the delegate refused it";
  board.clear();
  env.window().sendPaste();
  EXPECT_EQ(limit->asked.size(), 2u) << "nothing to paste asks nothing";

  auto view = std::make_shared<ui::TextView>(ui::Rect(20, 200, 300, 100));
  env.window().addSubview(view);
  ASSERT_TRUE(view->becomeFirstResponder());
  env.type("xy");
  view->setSelectedRange({1, 0});
  board.setString("甲\n乙");
  env.window().sendPaste();
  EXPECT_EQ(view->text(), "x甲\n乙y");
  EXPECT_EQ(field->text(), "ab甲 乙cd") << "only the input being edited takes it";
}

// With a desktop's clipboard set, texts go to it and come from it; without, the pasteboard's
// own copy serves again.
TEST_F(PasteTest, TextsGoThroughTheDesktopsClipboard) {
  std::optional<std::string> desktop = "从桌面复制的";
  std::vector<std::optional<std::string>> written;
  board.setSystemClipboard({[&] { return desktop; },
                            [&](const std::optional<std::string>& text) {
                              written.push_back(text);
                              desktop = text;
                            }});
  EXPECT_EQ(board.string(), "从桌面复制的") << "a text copied on the desktop";
  auto field = addField({20, 100, 300, 40}, "");
  ASSERT_TRUE(field->becomeFirstResponder());
  env.window().sendPaste();
  EXPECT_EQ(field->text(), "从桌面复制的");

  board.setString("C7001");
  board.clear();
  EXPECT_EQ(written, (std::vector<std::optional<std::string>>{"C7001", std::nullopt}));
  EXPECT_EQ(board.string(), std::nullopt);

  board.setString("班级码");
  board.setSystemClipboard({});
  desktop = "gone";
  EXPECT_EQ(board.string(), "班级码") << "the in-memory copy serves without a desktop";
}

}  // namespace
