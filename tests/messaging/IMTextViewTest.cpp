/*
 * Tests a text view that shows its placeholder as ordinary text in a different colour. Because
 * text() then returns the placeholder, content() is the call that tells what was really entered.
 * Focus decides when the two swap: editing removes the placeholder, and ending it with an empty
 * field puts it back.
 */
#include <gtest/gtest.h>

#include "messaging/IMTextView.h"
#include "support/ui/UiEnvironment.h"
#include "ui/ViewController.h"

namespace {

class PlaceholderTextView : public ::testing::Test {
 protected:
  PlaceholderTextView() {
    env.show(screen);
    field->setPlaceholder("说点什么");
    screen->view()->addSubview(field);
    env.runUntilIdle();
  }
  test::UiEnvironment env;
  std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
  std::shared_ptr<IMTextView> field = IMTextView::create({20, 100, 300, 80});
};

// Walks one field through untouched, editing, filled and emptied. The colour changes along with
// the text, so typed words never keep the placeholder's grey.
TEST_F(PlaceholderTextView, PlaceholderStandsInOnlyWhileEmptyAndNotEditing) {
  EXPECT_TRUE(field->isShowingPlaceholder());
  EXPECT_EQ(field->text(), "说点什么");
  EXPECT_EQ(field->textColor(), ui::Color::lightGray());
  EXPECT_EQ(field->content(), "");

  env.tap(*field);
  env.runUntilIdle();
  ASSERT_TRUE(field->isEditing());
  EXPECT_FALSE(field->isShowingPlaceholder());
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->textColor(), ui::Color::black());

  env.type("你好");
  field->resignFirstResponder();
  EXPECT_FALSE(field->isShowingPlaceholder());
  EXPECT_EQ(field->content(), "你好");
  EXPECT_EQ(field->textColor(), ui::Color::black());

  // Emptied while editing: the placeholder comes back only once editing ends.
  env.tap(*field);
  env.runUntilIdle();
  env.backspace(2);
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(field->isShowingPlaceholder());
  field->resignFirstResponder();
  EXPECT_TRUE(field->isShowingPlaceholder());
  EXPECT_EQ(field->content(), "");
}

// Content set from code follows the same rule without any focus change. While the placeholder is
// showing, a new placeholder text replaces the visible one at once, in the newly set colour.
TEST_F(PlaceholderTextView, TextFromCodeAndPlaceholderChanges) {
  field->setContent("作业已交");
  EXPECT_EQ(field->content(), "作业已交");
  EXPECT_EQ(field->textColor(), ui::Color::black());
  field->setContent("");
  EXPECT_TRUE(field->isShowingPlaceholder());

  field->setPlaceholderColor(ui::Color::red());
  field->setPlaceholder("留言");
  EXPECT_EQ(field->text(), "留言");
  EXPECT_EQ(field->textColor(), ui::Color::red());
  // Without a placeholder the empty field is simply empty.
  field->setPlaceholder("");
  EXPECT_FALSE(field->isShowingPlaceholder());
  EXPECT_EQ(field->text(), "");
}

}  // namespace
