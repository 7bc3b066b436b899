// Every kind of control shows that it is disabled: what it draws, its subviews' drawing included,
// is dimmed, apart from what the kind keeps (a button's title and a text field's text show their
// state's colour).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "support/ui/UiEnvironment.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/Image.h"
#include "ui/PickerView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

// Draws a control into recording canvases, turns what it and its subviews drew into a flat list of
// ink and opacity, and compares such lists entry by entry. drawnBy lays out the window, so the
// control has to be added to it first; collect then walks the view tree and commandAlpha reads
// each command. The first test compares the same control enabled, disabled and enabled again,
// against a table saying which inks dim. The second checks the opacities of a disabled button's
// background and picture directly. The cases of a test share one window, so each takes its control
// out at its end.
enum class Ink { Shape, Text, Picture };

// Position and colour are not kept, so lists are compared only by ink and opacity at the same
// index.
struct Drawn {
  Ink ink;
  double alpha;  // the command's own opacity times that of the views it lies in
};

// Returns the command's own opacity and sets `ink`. A negative result means nothing is drawn, and
// `ink` then says Shape without meaning it, so test the sign first. Zero is a real result:
// something drawn fully clear.
double commandAlpha(const ui::Canvas::Command& command, Ink& ink) {
  using C = ui::Canvas;
  ink = Ink::Shape;
  if (const auto* c = std::get_if<C::FillRect>(&command)) return c->color.a;
  if (const auto* c = std::get_if<C::StrokeRect>(&command)) return c->stroke.color.a;
  if (const auto* c = std::get_if<C::Line>(&command)) return c->stroke.color.a;
  // The flag picks which of the two colours counts. An arc says whether it is filled, while the
  // ellipse and the polygon below say whether they are stroked, so the branches are the other way
  // round there.
  if (const auto* c = std::get_if<C::Arc>(&command)) return c->fill ? c->fillColor.a : c->stroke.color.a;
  if (const auto* c = std::get_if<C::Ellipse>(&command)) return c->stroked ? c->stroke.color.a : c->fill.a;
  if (const auto* c = std::get_if<C::Polygon>(&command)) return c->stroked ? c->stroke.color.a : c->fill.a;
  if (const auto* c = std::get_if<C::Picture>(&command)) {
    ink = Ink::Picture;
    return c->alpha;
  }
  if (const auto* c = std::get_if<C::Text>(&command)) {
    ink = Ink::Text;
    double alpha = 0;
    // The most opaque run stands for the whole text, and a run without a colour counts as opaque:
    // runs of 0.3 and no colour give 1. A text without runs gives 0 and is still listed.
    for (const auto& run : c->text.runs) alpha = std::max(alpha, run.color ? run.color->a : 1.0);
    return alpha;
  }
  return -1;  // clipping, saving and restoring draw nothing
}

// What `view` and the shown views in it draw, in drawing order.
void collect(ui::View& view, double outer, std::vector<Drawn>& out) {
  // Leaves out the whole subtree, since the subviews are reached only from here.
  if (view.isHidden()) return;
  // Opacities multiply down the tree: a command at 1 in a view at 0.5 inside another at 0.5 is
  // listed at 0.25. This is how dimming by a view's alpha and dimming by the drawn colour come out
  // alike.
  const double alpha = outer * view.alpha();
  // A new canvas for each view, so that the loop sees this view's commands only.
  ui::Canvas canvas;
  view.draw(canvas, view.bounds());
  for (const auto& command : canvas.commands()) {
    Ink ink;
    const double own = commandAlpha(command, ink);
    if (own >= 0) out.push_back({ink, own * alpha});
  }
  // Subviews follow their superview's own commands, which puts a button's background before its
  // picture view's picture.
  for (const auto& sub : view.subviews()) collect(*sub, alpha, out);
}

// The walk starts at the control with an opacity of 1, so the alpha of the views above it does not
// count.
std::vector<Drawn> drawnBy(test::UiEnvironment& env, ui::Control& control) {
  env.window().layoutIfNeeded();
  std::vector<Drawn> out;
  collect(control, 1, out);
  return out;
}

// Three rows of a letter each, on one wheel.
class Letters : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
  int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return 3; }
  std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int) override {
    // The sum is an int and is cast back to a character: row 1 gives "B".
    return std::string(1, static_cast<char>('A' + row));
  }
};

ui::ImagePtr picture(ui::Color color) { return ui::Image::withColor(color, {20, 20}); }

// A button with a background, a picture and a title; with `subviews`, its label and picture view
// draw the title and the picture.
std::shared_ptr<ui::Button> titledButton(bool subviews) {
  auto b = std::make_shared<ui::Button>(ui::Rect(10, 10, 120, 40));
  b->setBackgroundImage(picture(ui::Color::rgb255(200, 200, 200)));
  b->setImage(picture(ui::Color::rgb255(40, 160, 60)));
  b->setTitle("发送");
  b->setTitleColor(ui::Color::black());
  if (subviews) {
    // Asked for only for the effect on the button; the returned views are not needed here.
    b->titleLabel();
    b->imageView();
  }
  return b;
}

class DisabledLook : public ::testing::Test {
 protected:
  test::UiEnvironment env;
};

TEST_F(DisabledLook, EveryKindOfControlDrawsItselfDimmedWhenDisabled) {
  // The picker view's case captures this pointer by copy, so the rows live as long as the table
  // does.
  auto letters = std::make_shared<Letters>();
  struct Case {
    const char* name;
    // A factory, so that each control is made only when its turn comes.
    std::function<std::shared_ptr<ui::Control>()> make;
    // Each ink listed here must also be drawn by the enabled control; those in `kept` need not be.
    std::vector<Ink> dimmed;  // what the disabled control draws at half its opacity
    std::vector<Ink> kept;    // what it draws as before
  };
  const Case cases[] = {
      {"switch, off", [] { return std::make_shared<ui::Switch>(ui::Rect(10, 10, 0, 0)); }, {Ink::Shape}, {}},
      {"switch, on, tinted",
       [] {
         auto s = std::make_shared<ui::Switch>(ui::Rect(10, 10, 0, 0));
         s->setOnTintColor(ui::Color::rgb256(99, 163, 9));
         s->setOn(true);
         return s;
       },
       {Ink::Shape}, {}},
      {"slider",
       [] {
         auto s = std::make_shared<ui::Slider>(ui::Rect(10, 10, 200, 30));
         s->setValue(0.4);
         return s;
       },
       {Ink::Shape}, {}},
      {"slider with a thumb picture",
       [] {
         auto s = std::make_shared<ui::Slider>(ui::Rect(10, 10, 200, 30));
         s->setThumbImage(picture(ui::Color::rgb255(40, 160, 60)));
         return s;
       },
       {Ink::Shape, Ink::Picture}, {}},
      {"segmented control",
       [] {
         auto s = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"一", "二"});
         s->setSelectedSegmentIndex(0);
         return s;
       },
       {Ink::Shape, Ink::Text}, {}},
      {"page control",
       [] {
         auto p = std::make_shared<ui::PageControl>(ui::Rect(0, 10, 200, 37));
         p->setNumberOfPages(3);
         return p;
       },
       {Ink::Shape}, {}},
      {"date picker", [] { return std::make_shared<ui::DatePicker>(ui::Rect(0, 10, 320, 216)); },
       {Ink::Shape, Ink::Text}, {}},
      {"picker view",
       [letters] {
         auto p = std::make_shared<ui::PickerView>(ui::Rect(0, 10, 320, 216));
         p->setDataSource(letters);
         p->setDelegate(letters);
         return p;
       },
       {Ink::Shape, Ink::Text}, {}},
      {"text field with a border",
       [] {
         auto f = std::make_shared<ui::TextField>(ui::Rect(10, 10, 200, 30));
         f->setBorderStyle(ui::TextBorderStyle::Line);
         f->setText("王芳");
         return f;
       },
       {Ink::Shape}, {Ink::Text}},
      {"button with its label and picture view", [] { return titledButton(true); }, {Ink::Picture}, {Ink::Text}},
      {"button drawing its own title and picture", [] { return titledButton(false); }, {Ink::Picture}, {Ink::Text}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto control = c.make();
    env.window().addSubview(control);
    const auto enabled = drawnBy(env, *control);
    control->setEnabled(false);
    const auto disabled = drawnBy(env, *control);
    // The loops below index both lists together, so a difference in length has to end the test
    // here.
    ASSERT_EQ(disabled.size(), enabled.size());
    for (Ink ink : c.dimmed) {
      // Without this a control that draws nothing would pass, as the loop below would have nothing
      // to compare.
      const bool drawn = std::any_of(enabled.begin(), enabled.end(), [&](const Drawn& d) { return d.ink == ink; });
      EXPECT_TRUE(drawn) << "draws ink " << static_cast<int>(ink);
    }
    for (std::size_t i = 0; i < enabled.size(); ++i) {
      ASSERT_EQ(disabled[i].ink, enabled[i].ink) << i;
      const bool dims = std::find(c.dimmed.begin(), c.dimmed.end(), enabled[i].ink) != c.dimmed.end();
      const bool keeps = std::find(c.kept.begin(), c.kept.end(), enabled[i].ink) != c.kept.end();
      // A control that starts to draw another kind of ink fails here until its row says whether
      // that ink dims.
      ASSERT_TRUE(dims || keeps) << "drawn and not in the table: ink " << static_cast<int>(enabled[i].ink);
      // A dimmed command at 0.6 is expected at 0.6 times kDisabledAlpha, a kept one at 0.6 still.
      EXPECT_NEAR(disabled[i].alpha, enabled[i].alpha * (dims ? ui::Control::kDisabledAlpha : 1.0), 1e-9)
          << i << ": ink " << static_cast<int>(enabled[i].ink);
    }
    // Enabled again, it draws as it did.
    control->setEnabled(true);
    // Compared with the first list, so dimming that stayed behind or added up would show.
    const auto again = drawnBy(env, *control);
    ASSERT_EQ(again.size(), enabled.size());
    for (std::size_t i = 0; i < enabled.size(); ++i) EXPECT_DOUBLE_EQ(again[i].alpha, enabled[i].alpha) << i;
    control->removeFromSuperview();
  }
}

// A button shows a picture it was given for the disabled state as it is, and dims only the
// pictures it has none for; told not to adjust its pictures, it dims none. Its background comes
// first, then its picture, drawn by itself or by its picture view.
TEST_F(DisabledLook, AButtonDimsOnlyThePicturesWithoutADisabledOneOfItsOwn) {
  // Held by name because the button is asked below whether it shows these very images.
  const auto grey = picture(ui::Color::rgb255(120, 120, 120));
  const auto pale = picture(ui::Color::rgb255(230, 230, 230));
  struct Case {
    const char* name;
    bool ownPicture, ownBackground, adjusts;
    // Expected as they are, not relative to an enabled drawing: the pictures are opaque, so 1
    // means not dimmed.
    double pictureAlpha, backgroundAlpha;
  };
  const Case cases[] = {
      {"its own disabled picture and background", true, true, true, 1, 1},
      {"its own disabled background", false, true, true, ui::Control::kDisabledAlpha, 1},
      {"its own disabled picture", true, false, true, 1, ui::Control::kDisabledAlpha},
      {"told not to adjust its pictures", false, false, false, 1, 1},
  };
  for (const auto& c : cases) {
    // Both ways of drawing the picture must give the same two opacities.
    for (bool pictureView : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (pictureView ? ", with its picture view" : ", drawing its own picture"));
      auto button = std::make_shared<ui::Button>(ui::Rect(10, 10, 120, 40));
      button->setImage(picture(ui::Color::rgb255(40, 160, 60)));
      button->setBackgroundImage(picture(ui::Color::rgb255(0, 120, 0)));
      if (c.ownPicture) button->setImage(grey, ui::ControlState::Disabled);
      if (c.ownBackground) button->setBackgroundImage(pale, ui::ControlState::Disabled);
      button->setAdjustsImageWhenDisabled(c.adjusts);
      if (pictureView) button->imageView();
      env.window().addSubview(button);
      button->setEnabled(false);
      const auto drawn = drawnBy(env, *button);
      // No title is set, so the background and the picture are all there is; the count also guards
      // the two indexes below.
      ASSERT_EQ(drawn.size(), 2u);
      EXPECT_DOUBLE_EQ(drawn[0].alpha, c.backgroundAlpha) << "the background";
      EXPECT_DOUBLE_EQ(drawn[1].alpha, c.pictureAlpha) << "the picture";
      // An opacity of 1 would also fit the normal picture left undimmed; only the image itself
      // tells them apart.
      if (c.ownPicture) EXPECT_EQ(button->currentImage(), grey);
      if (c.ownBackground) EXPECT_EQ(button->currentBackgroundImage(), pale);
      button->removeFromSuperview();
    }
  }
}

}  // namespace
