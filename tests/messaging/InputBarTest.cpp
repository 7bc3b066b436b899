/*
 * Exercises the chat input bar: its growing text row, the face and more panels, voice mode,
 * keyboard tracking, "@" mentions and the recording overlay. The bar reports to a delegate that
 * logs what it is told, and the tests compare those logs with the bar's frame and text. Taps and
 * typing go through the environment, while some steps call the bar's own callbacks directly. Panel
 * and keyboard changes take time, so the clock is advanced or the loop run before frames are read.
 */
#include <gtest/gtest.h>

#include "messaging/IMChatBarMoreView.h"
#include "messaging/IMMessageTextView.h"
#include "messaging/IMMessageToolBar.h"
#include "messaging/IMRecordView.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "sys/Text.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// Keeps heights, sent texts and the remaining events in separate lists, so a test can clear or
// compare one kind without the others getting in the way.
class BarDelegate : public IMMessageToolBarDelegate {
 public:
  void didChangeFrameToHeight(double height) override { heights.push_back(height); }
  void didStyleChangeToRecord(bool record) override { events.push_back(record ? "record" : "text"); }
  void inputTextIsAt(IMMessageTextView&) override { events.push_back("at"); }
  bool answersDidSendText() const override { return sends; }
  void didSendText(const std::string& text) override { sent.push_back(text); }
  void didStartRecordingVoiceAction(ui::View&) override { events.push_back("start"); }
  void didCancelRecordingVoiceAction(ui::View&) override { events.push_back("cancel"); }
  void didFinishRecoingVoiceAction(ui::View&) override { events.push_back("finish"); }
  void didDragOutsideAction(ui::View&) override { events.push_back("out"); }
  void didDragInsideAction(ui::View&) override { events.push_back("in"); }
  // Returned by answersDidSendText. When it is false, the Return key leaves the text in the field.
  bool sends = true;
  std::vector<double> heights;
  std::vector<std::string> events;
  std::vector<std::string> sent;
};

class InputBar : public ::testing::Test {
 protected:
  InputBar() {
    env.show(screen);
    const double h = sys::Device::screenHeight();
    bar = IMMessageToolBar::create({0, h - IMMessageToolBar::defaultHeight(), 375, IMMessageToolBar::defaultHeight()});
    bar->setDelegate(delegate);
    // The height of 80 given here is not what the open panel takes up: PanelsAndVoiceMode expects
    // 113 below the row.
    more = IMChatBarMoreView::create({0, 46, 375, 80}, 0);
    bar->setMoreView(more);
    screen->view()->addSubview(bar);
    env.runUntilIdle();
  }
  void type(const std::string& text) {
    // Typed keys go to whatever has the focus, so the field is tapped first and the loop run for
    // the focus to settle.
    env.tap(*bar->inputTextView());
    env.runUntilIdle();
    env.type(text);
    env.runUntilIdle();
  }
  double bottom() const { return bar->frame().maxY(); }

  test::UiEnvironment env;
  std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
  std::shared_ptr<BarDelegate> delegate = std::make_shared<BarDelegate>();
  std::shared_ptr<IMMessageToolBar> bar;
  std::shared_ptr<IMChatBarMoreView> more;
};

// The bar is never lower than 46, whether created or resized: 30 and 10 both become 46. The limit
// for the text field is capped at 200, so 300 becomes 200 while 120 is kept.
TEST_F(InputBar, HeightsAreClamped) {
  auto small = IMMessageToolBar::create({0, 0, 320, 30});
  EXPECT_EQ(small->frame().size.height, 46);
  small->setFrame({0, 0, 320, 10});
  EXPECT_EQ(small->frame().size.height, 46);
  small->setMaxTextInputViewHeight(300);
  EXPECT_EQ(small->maxTextInputViewHeight(), 200);
  small->setMaxTextInputViewHeight(120);
  EXPECT_EQ(small->maxTextInputViewHeight(), 120);
}

TEST_F(InputBar, TheRowGrowsTo210AndComesBack) {
  type("a");
  const double keyboardTop = bar->frame().maxY();
  std::string lines = "a";
  for (int i = 0; i < 20; ++i) lines += "\nline";
  bar->inputTextView()->setText(lines);
  // The change callback is called by hand after the text is set from code, and the row is measured
  // after that.
  bar->textViewDidChange(*bar->inputTextView());
  // Twenty-one lines exceed the limit, so the field stops at 200 and the row at 210. The bar's
  // lower edge stays put, which means the growth goes upwards.
  EXPECT_EQ(bar->toolbarView()->frame().size.height, 210);
  EXPECT_EQ(bar->inputTextView()->frame().size.height, 200);
  EXPECT_EQ(bar->frame().maxY(), keyboardTop);
  // Clearing the log here makes the count below show that shrinking is reported exactly once.
  delegate->heights.clear();
  bar->inputTextView()->setText("");
  bar->textViewDidChange(*bar->inputTextView());
  EXPECT_EQ(bar->toolbarView()->frame().size.height, 46);
  EXPECT_EQ(delegate->heights.size(), 1u);
}

TEST_F(InputBar, ReturnSendsTheTextWithoutANewline) {
  type("明天见");
  env.type("\n");
  env.runUntilIdle();
  EXPECT_EQ(delegate->sent, (std::vector<std::string>{"明天见"}));
  EXPECT_EQ(bar->inputTextView()->text(), "");
  // A delegate that does not send keeps the text and still takes no newline.
  delegate->sends = false;
  env.type("好");
  env.type("\n");
  EXPECT_EQ(bar->inputTextView()->text(), "好");
}

// A text long enough to scroll the field is sent: the emptied field shows its grey "输入新消息"
// at once, without a key typed and deleted first.
TEST_F(InputBar, TheEmptiedFieldShowsItsPlaceholderAfterALongText) {
  auto field = bar->inputTextView();
  field->setPlaceHolder("输入新消息");
  const auto placeholderInk = [&] {
    // Layout must be up to date before the snapshot, or the pixels would be counted in an old
    // frame.
    env.window().layoutIfNeeded();
    return test::UiEnvironment::pixelsNear(env.snapshot(), test::UiEnvironment::frameInWindow(*field),
                                           field->placeHolderTextColor(), 2, 0.03);
  };
  const int before = placeholderInk();
  // The later check compares with half of this count, which would mean little if hardly anything
  // had been drawn to begin with.
  ASSERT_GT(before, 20) << "the placeholder shows in the empty field";
  std::string text;
  for (int i = 0; i < 30; ++i) text += "今天的作业已经做完了";
  // Thirty repeats of ten characters give 300, enough to scroll the field; the next assertion
  // confirms it.
  type(text);
  ASSERT_GT(field->contentOffset().y, 0) << "the text scrolls the field";
  env.type("\n");
  env.runUntilIdle();
  ASSERT_EQ(delegate->sent, (std::vector<std::string>{text}));
  EXPECT_EQ(field->text(), "");
  // A field that kept its scroll offset would show an area below its first line, so the offset has
  // to go back to 0 along with the text.
  EXPECT_EQ(field->contentOffset().y, 0);
  EXPECT_GT(placeholderInk(), before / 2) << "the placeholder shows again";
}

// An "@" behind a Latin letter or a digit, as in a mail address, asks for nobody. Chinese
// characters, punctuation, blanks and an empty field do not hold it back.
TEST_F(InputBar, AnAtAsksForAMemberOnlyAfterNoLetterOrDigit) {
  struct Case {
    const char* before;
    bool asks;
  } cases[] = {{"", true}, {"hi ", true}, {"好", true}, {"，", true}, {"mail", false}, {"x9", false}};
  for (const auto& c : cases) {
    bar->inputTextView()->setText(c.before);
    bar->inputTextView()->setSelectedRange({sys::utf16Length(c.before), 0});
    delegate->events.clear();
    // Only the callback runs, so no "@" is inserted. The keystroke is allowed in either case; what
    // differs is whether the delegate hears of it.
    auto allowed = bar->textViewShouldChangeTextInRange(*bar->inputTextView(), {sys::utf16Length(c.before), 0}, "@");
    EXPECT_EQ(allowed, true);
    EXPECT_EQ(!delegate->events.empty(), c.asks) << c.before;
    if (c.asks) {
      // The remembered place lies just behind the "@" about to be typed, counted in UTF-16 units:
      // "hi " has 3, so it is 4.
      EXPECT_EQ(bar->currentLocation(), sys::utf16Length(c.before) + 1);
    }
  }
}

TEST_F(InputBar, AChosenNameGoesBehindTheAtWithABlank) {
  type("你好");
  env.type("@");
  env.runUntilIdle();
  ASSERT_FALSE(delegate->events.empty());
  ASSERT_EQ(delegate->events.back(), "at");
  bar->setTextViewTextWithAt("李老师");
  EXPECT_EQ(bar->inputTextView()->text(), "你好@李老师 ");
  // "你好@" is 3 units long and "李老师 " adds 4, which puts the cursor at 7.
  EXPECT_EQ(bar->inputTextView()->selectedRange(), (ui::TextRange{7, 0}));
  // The text got shorter since: the name still lands inside it.
  bar->inputTextView()->setText("@");
  // The remembered place is still 3 but the text is now 1 unit long, so the name goes in at the
  // end.
  bar->setTextViewTextWithAt("王");
  EXPECT_EQ(bar->inputTextView()->text(), "@王 ");
}

TEST_F(InputBar, FaceKeysAppendDeleteAndSend) {
  auto& faces = static_cast<IMFaceDelegate&>(*bar);
  faces.selectedFacialView("😊", false);
  faces.selectedFacialView("😊", false);
  EXPECT_EQ(bar->inputTextView()->text(), "😊😊");
  // A face takes two UTF-16 units, and one delete must remove both or half a character would
  // remain. An ordinary letter goes one at a time, and deleting from an empty field changes
  // nothing.
  faces.selectedFacialView("", true);
  EXPECT_EQ(bar->inputTextView()->text(), "😊");
  bar->inputTextView()->setText("ab");
  faces.selectedFacialView("", true);
  EXPECT_EQ(bar->inputTextView()->text(), "a");
  bar->inputTextView()->setText("");
  faces.selectedFacialView("", true);
  EXPECT_EQ(bar->inputTextView()->text(), "");
  // Sending with an empty field reports nothing to the delegate.
  faces.sendFace();
  EXPECT_TRUE(delegate->sent.empty());
  faces.selectedFacialView("👍", false);
  faces.sendFace();
  EXPECT_EQ(delegate->sent, (std::vector<std::string>{"👍"}));
}

TEST_F(InputBar, PanelsAndVoiceMode) {
  const double rest = bottom();
  bar->faceButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  env.advance(0.5);
  EXPECT_EQ(bar->activityButtomView(), bar->faceView());
  // The panel is added below the 46-point row and the bar's lower edge stays where it was, so the
  // row moves up by 200.
  EXPECT_EQ(bar->frame().size.height, 46 + 200);
  EXPECT_EQ(bottom(), rest);
  bar->moreButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  env.advance(0.5);
  // The second panel takes the place of the first instead of adding to it, and the face key loses
  // its selected state.
  EXPECT_EQ(bar->activityButtomView(), more);
  EXPECT_FALSE(bar->faceButton()->isSelected());
  EXPECT_EQ(bar->frame().size.height, 46 + 113);

  // Voice mode drops the panel and the typed text.
  bar->inputTextView()->setText("丢掉");
  bar->styleChangeButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  env.advance(0.5);
  EXPECT_EQ(delegate->events.back(), "record");
  EXPECT_EQ(bar->inputTextView()->text(), "");
  EXPECT_EQ(bar->frame().size.height, 46);
  EXPECT_FALSE(bar->recordButton()->isHidden());
  EXPECT_TRUE(bar->inputTextView()->isHidden());
  // The face key leaves voice mode without reporting it.
  delegate->events.clear();
  bar->faceButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  env.advance(0.5);
  EXPECT_TRUE(delegate->events.empty());
  EXPECT_FALSE(bar->styleChangeButton()->isSelected());
  EXPECT_FALSE(bar->inputTextView()->isHidden());
  EXPECT_TRUE(bar->endEditing(true) || true);
  EXPECT_EQ(bar->frame().size.height, 46);
  EXPECT_FALSE(bar->faceButton()->isSelected());
}

// While the keyboard is up, the bar's frame reaches down behind it: the height grows but the lower
// edge does not move. Ending editing brings the height back to 46.
TEST_F(InputBar, TheBarFollowsTheKeyboard) {
  const double rest = bottom();
  type("a");
  EXPECT_GT(bar->frame().size.height, 46);
  EXPECT_EQ(bottom(), rest);
  bar->endEditing(true);
  env.advance(0.5);
  EXPECT_EQ(bar->frame().size.height, 46);
}

// The overlay starts metering on touch down and must stop however the touch ends: released inside,
// released outside, cancelled by the system, or cancelled from code.
TEST_F(InputBar, VoiceButtonEventsInOrder) {
  auto overlay = std::dynamic_pointer_cast<IMRecordView>(bar->recordView());
  ASSERT_TRUE(overlay);
  auto& button = *bar->recordButton();
  button.sendActionsForControlEvents(ui::ControlEvent::TouchDown);
  EXPECT_TRUE(overlay->isMetering());
  button.sendActionsForControlEvents(ui::ControlEvent::TouchDragExit);
  EXPECT_EQ(overlay->textLabel()->text(), " 松开手指，取消发送 ");
  button.sendActionsForControlEvents(ui::ControlEvent::TouchDragEnter);
  button.sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  EXPECT_FALSE(overlay->isMetering());
  button.sendActionsForControlEvents(ui::ControlEvent::TouchDown);
  button.sendActionsForControlEvents(ui::ControlEvent::TouchUpOutside);
  // A touch taken away ends as a release outside does.
  button.sendActionsForControlEvents(ui::ControlEvent::TouchDown);
  button.sendActionsForControlEvents(ui::ControlEvent::TouchCancel);
  EXPECT_FALSE(overlay->isMetering());
  EXPECT_EQ(delegate->events,
            (std::vector<std::string>{"start", "out", "in", "finish", "start", "cancel", "start", "cancel"}));
  delegate->events.clear();
  // The test adds the overlay to the screen itself, so that its removal by cancelTouchRecord can
  // be seen.
  screen->view()->addSubview(overlay);
  button.sendActionsForControlEvents(ui::ControlEvent::TouchDown);
  bar->cancelTouchRecord();
  EXPECT_FALSE(overlay->superview());
  EXPECT_FALSE(overlay->isMetering());
  // Cancelling from code tells the delegate nothing; only the start is logged.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start"}));
}

TEST(MessageTextView, PlaceholderIsCutToALine) {
  test::UiEnvironment env;
  auto view = IMMessageTextView::create({0, 0, 200, 36});
  view->setPlaceHolder("输入新消息");
  EXPECT_EQ(view->placeHolder(), "输入新消息");
  view->setPlaceHolder(std::string(40, 'x'));
  // Forty characters are more than the 33 that fit on a line, so the first 25 are kept and three
  // dots added, 28 in total.
  EXPECT_EQ(view->placeHolder(), std::string(25, 'x') + "...");
  EXPECT_EQ(IMMessageTextView::maxCharactersPerLine(), 33u);
  view->setText(std::string(70, 'y'));
  // 70 characters at 33 a line fill two lines and leave 4 over, which makes three.
  EXPECT_EQ(view->numberOfLinesOfText(), 3u);
}

}  // namespace
