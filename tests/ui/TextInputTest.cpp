// Text fields and text views take typing through their delegates with UTF-16 ranges, keep the
// text when a change is refused or the entry turns secret, and the keyboard tells the screen
// where it is going.
#include "ToolkitFixture.h"
#include "sys/NotificationCenter.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

struct Change {
  std::size_t location, length;
  std::string text;
  bool operator==(const Change&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Change& c) {
  return os << "(" << c.location << "," << c.length << ",\"" << c.text << "\")";
}

class FieldWatcher : public ui::TextFieldDelegate {
 public:
  std::vector<Change> changes;
  std::vector<std::string> calls;
  bool allowChanges = true;
  bool allowBegin = true;
  std::optional<bool> textFieldShouldBeginEditing(ui::TextField&) override {
    calls.push_back("shouldBegin");
    return allowBegin;
  }
  void textFieldDidBeginEditing(ui::TextField&) override { calls.push_back("didBegin"); }
  std::optional<bool> textFieldShouldEndEditing(ui::TextField&) override {
    calls.push_back("shouldEnd");
    return std::nullopt;
  }
  void textFieldDidEndEditing(ui::TextField&) override { calls.push_back("didEnd"); }
  std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                                             const std::string& text) override {
    changes.push_back({range.location, range.length, text});
    return allowChanges;
  }
  std::optional<bool> textFieldShouldReturn(ui::TextField&) override {
    calls.push_back("shouldReturn");
    return false;
  }
};

class TextInputTest : public ToolkitTest {
 protected:
  TextInputTest() {
    field = std::make_shared<ui::TextField>(ui::Rect(10, 100, 300, 40));
    field->setDelegate(watcher);
    env.window().addSubview(field);
    token = sys::NotificationCenter::defaultCenter().addObserverForName(
        "", nullptr, [this](const sys::Notification& n) {
          if (n.name().rfind("Keyboard", 0) == 0 || n.name().find("TextDidChange") != std::string::npos)
            posted.push_back(n.name());
          if (n.name().rfind("Keyboard", 0) == 0) infos.push_back(ui::KeyboardInfo::from(n));
        });
  }
  std::shared_ptr<FieldWatcher> watcher = std::make_shared<FieldWatcher>();
  std::shared_ptr<ui::TextField> field;
  std::shared_ptr<const void> token;
  std::vector<std::string> posted;
  std::vector<ui::KeyboardInfo> infos;
};

TEST_F(TextInputTest, ChineseAndFacesArriveWithUtf16Ranges) {
  env.tap(*field);
  ASSERT_TRUE(field->isFirstResponder());
  ui::Keyboard::shared().type("你好😀");  // three key presses
  env.type("世界");                        // an input method commits the phrase at once
  EXPECT_EQ(field->text(), "你好😀世界");
  EXPECT_EQ(watcher->changes, (std::vector<Change>{{0, 0, "你"}, {1, 0, "好"}, {2, 0, "😀"}, {4, 0, "世界"}}));
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{6, 0}));

  // Backspace takes whole characters: "界", then (after moving the cursor) the face's two units.
  ui::Keyboard::shared().deleteBackward();
  field->setSelectedRange({4, 0});
  ui::Keyboard::shared().deleteBackward();
  EXPECT_EQ(watcher->changes[4], (Change{5, 1, ""}));
  EXPECT_EQ(watcher->changes[5], (Change{2, 2, ""}));
  EXPECT_EQ(field->text(), "你好世");
}

TEST_F(TextInputTest, RefusedChangeLeavesTheTextAlone) {
  field->setText("abc");
  ASSERT_TRUE(field->becomeFirstResponder());
  watcher->allowChanges = false;
  posted.clear();
  ui::Keyboard::shared().type("d");
  env.backspace();
  EXPECT_EQ(field->text(), "abc");
  EXPECT_EQ(watcher->changes.size(), 2u);
  EXPECT_TRUE(posted.empty());
  watcher->allowChanges = true;
  ui::Keyboard::shared().type("d");
  EXPECT_EQ(field->text(), "abcd");
  EXPECT_EQ(posted, (std::vector<std::string>{ui::TextField::TextDidChangeNotification}));
}

TEST_F(TextInputTest, SecureEntryToggleKeepsTheText) {
  ASSERT_TRUE(field->becomeFirstResponder());
  env.type("pa55");
  field->setSecureTextEntry(true);
  EXPECT_EQ(field->text(), "pa55");
  EXPECT_EQ(field->displayedText(), "••••");
  EXPECT_FALSE(env.findByText("pa55"));
  field->setSecureTextEntry(false);
  EXPECT_EQ(field->displayedText(), "pa55");
  env.type("!");
  EXPECT_EQ(field->text(), "pa55!");
}

TEST_F(TextInputTest, ReturnAsksTheDelegateAndInsertsNothing) {
  ASSERT_TRUE(field->becomeFirstResponder());
  env.type("ok\n");
  EXPECT_EQ(field->text(), "ok");
  EXPECT_EQ(watcher->calls.back(), "shouldReturn");
}

TEST_F(TextInputTest, KeyboardNotificationsCarryFramesDurationAndCurve) {
  const ui::Rect shown{0, 667 - 216, 375, 216}, hidden{0, 667, 375, 216};
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(posted, (std::vector<std::string>{ui::Keyboard::WillShowNotification,
                                              ui::Keyboard::WillChangeFrameNotification}));
  EXPECT_EQ(infos[0].frameBegin, hidden);
  EXPECT_EQ(infos[0].frameEnd, shown);
  EXPECT_EQ(infos[0].animationDuration, 0.25);
  EXPECT_EQ(infos[0].animationCurve, 7);
  env.advance(0.25);
  EXPECT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[2], ui::Keyboard::DidShowNotification);
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());

  // Moving to another input keeps the keyboard where it is.
  auto other = std::make_shared<ui::TextView>(ui::Rect(10, 200, 300, 100));
  env.window().addSubview(other);
  ASSERT_TRUE(other->becomeFirstResponder());
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(posted.size(), 4u);

  // Ending editing from the window hides it.
  env.window().endEditing(true);
  EXPECT_FALSE(other->isFirstResponder());
  EXPECT_EQ(posted[4], ui::Keyboard::WillHideNotification);
  EXPECT_EQ(infos[4].frameBegin, shown);
  EXPECT_EQ(infos[4].frameEnd, hidden);
  env.advance(0.25);
  EXPECT_EQ(posted[6], ui::Keyboard::DidHideNotification);
}

TEST_F(TextInputTest, RefusedBeginShowsNoKeyboard) {
  watcher->allowBegin = false;
  env.tap(*field);
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_TRUE(posted.empty());
  // A disabled field cannot take the keyboard at all.
  watcher->allowBegin = true;
  field->setEnabled(false);
  EXPECT_FALSE(field->becomeFirstResponder());
}

TEST_F(TextInputTest, EditingCallsComeInOrder) {
  ASSERT_TRUE(field->becomeFirstResponder());
  ASSERT_TRUE(field->resignFirstResponder());
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "shouldEnd", "didEnd"}));
}

class ViewWatcher : public ui::TextViewDelegate {
 public:
  std::vector<Change> changes;
  int didChange = 0;
  std::optional<bool> textViewShouldChangeTextInRange(ui::TextView&, ui::TextRange range,
                                                      const std::string& text) override {
    changes.push_back({range.location, range.length, text});
    return text != "\t";  // refuses tabs
  }
  void textViewDidChange(ui::TextView&) override { ++didChange; }
};

TEST_F(TextInputTest, TextViewTakesLinesAndGrows) {
  auto view = std::make_shared<ui::TextView>(ui::Rect(0, 300, 200, 36));
  auto viewWatcher = std::make_shared<ViewWatcher>();
  view->setDelegate(viewWatcher);
  view->setFont(ui::Font::systemFont(16));
  env.window().addSubview(view);
  const double oneLine = view->contentHeightForWidth(200);
  ASSERT_TRUE(view->becomeFirstResponder());
  ui::Keyboard::shared().type("a\tb\nc");
  EXPECT_EQ(view->text(), "ab\nc");
  EXPECT_EQ(viewWatcher->changes[3], (Change{2, 0, "\n"}));
  EXPECT_EQ(viewWatcher->didChange, 4);
  EXPECT_GT(view->contentHeightForWidth(200), oneLine);
  EXPECT_EQ(view->contentSize().height, view->contentHeightForWidth(200));
  // Not editable: no keyboard, no typing.
  view->setEditable(false);
  EXPECT_FALSE(view->isFirstResponder());
  env.type("x");
  EXPECT_EQ(view->text(), "ab\nc");
}

// Typed past its height, a text view scrolls with the cursor; when its text then shrinks (sent and
// cleared, or cut down) the offset comes back within the content, so an emptied view shows its
// first line again.
TEST_F(TextInputTest, TextViewOffsetStaysWithinAShrunkText) {
  auto view = std::make_shared<ui::TextView>(ui::Rect(0, 300, 200, 50));
  view->setFont(ui::Font::systemFont(16));
  env.window().addSubview(view);
  ASSERT_TRUE(view->becomeFirstResponder());
  ui::Keyboard::shared().type("1\n2\n3\n4\n5\n6\n7\n8");
  const double scrolled = view->contentOffset().y;
  ASSERT_GT(scrolled, 0);
  const auto maxOffset = [&] { return std::max(0.0, view->contentSize().height - view->bounds().height()); };
  EXPECT_EQ(scrolled, maxOffset());

  view->setText("1\n2\n3");
  EXPECT_LT(view->contentOffset().y, scrolled);
  EXPECT_LE(view->contentOffset().y, maxOffset());
  view->setText("");
  EXPECT_EQ(view->contentOffset().y, 0);
  // The same when the view grows taller than its text, as a chat's field does when it is emptied.
  view->setText("1\n2\n3\n4\n5\n6");
  view->setContentOffset({0, maxOffset()});
  view->setFrame({0, 300, 200, 300});
  view->layoutIfNeeded();
  EXPECT_EQ(view->contentOffset().y, 0);
}

// A text view sized to fit takes its text's width (with the container's insets and line padding)
// up to the width offered, and grows in height only when the text wraps.
TEST_F(TextInputTest, TextViewSizesToItsText) {
  const ui::Font font = ui::Font::systemFont(17);
  const double oneLine = [&] {
    ui::TextView probe({0, 0, 300, 35});
    probe.setFont(font);
    probe.setText("x");
    return probe.sizeThatFits({300, 35}).height;
  }();
  struct Case {
    const char* text;
    double offered;
    bool wraps;
  };
  const Case cases[] = {{"三年级2班", 300, false}, {"1班", 300, false}, {"", 300, false},
                        {"一二三四五六七八九十一二三四五六七八九十", 120, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto view = std::make_shared<ui::TextView>(ui::Rect(10, 10, c.offered, 35));
    view->setFont(font);
    view->setText(c.text);
    const ui::EdgeInsets insets = view->textContainerInset();
    const double padding = 10 + insets.left + insets.right;
    const ui::Size fitted = view->sizeThatFits({c.offered, 35});
    EXPECT_LE(fitted.width, c.offered);
    if (c.wraps) {
      EXPECT_GT(fitted.height, oneLine);
    } else {
      const double textWidth = ui::measureText(c.text, font, {ui::kUnboundedLength, ui::kUnboundedLength}).width;
      EXPECT_GE(fitted.width, textWidth + padding);
      EXPECT_LE(fitted.width, std::ceil(textWidth + padding) + 1);
      EXPECT_EQ(fitted.height, oneLine);
    }
    view->sizeToFit();
    EXPECT_EQ(view->frame().size.width, fitted.width);
    // The text keeps the lines it was measured with at that width.
    EXPECT_EQ(view->sizeThatFits(view->frame().size), fitted);
  }
}

TEST(TextRange, Utf16Arithmetic) {
  EXPECT_EQ(ui::utf16Length("a你😀"), 4u);
  EXPECT_EQ(ui::replacingUtf16Range("a你😀b", {2, 2}, "x"), "a你xb");
  // A range past the end is clamped; one splitting a face keeps the face whole.
  EXPECT_EQ(ui::replacingUtf16Range("ab", {1, 10}, ""), "a");
  EXPECT_EQ(ui::utf8OffsetOfUtf16("😀b", 1), 0u);
  // Backspace over a family face (joined code points) and a flag takes each whole.
  const std::string family = "👨‍👩‍👧";
  EXPECT_EQ(ui::lastComposedCharacterRange("x" + family, 1 + ui::utf16Length(family)),
            (ui::TextRange{1, ui::utf16Length(family)}));
  EXPECT_EQ(ui::lastComposedCharacterRange("🇨🇳🇨🇳", 8), (ui::TextRange{4, 4}));
  EXPECT_EQ(ui::lastComposedCharacterRange("", 0), (ui::TextRange{0, 0}));
}

}  // namespace
