/*
 * Builds and lays out the box that alerts and action sheets share. build() creates the labels,
 * input lines and buttons without frames, and layoutSubviews() then stacks them in the order they
 * were added. The half-point gaps it leaves around the buttons are where AlertBox draws its
 * hairlines. A tap leaves through onTap as a position in the list given to build(), and what it
 * means is up to the owner.
 */
#include "ui/AlertPanel.h"

#include <algorithm>
#include <cmath>

#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Label.h"

namespace ui {

namespace {
// The white box; hairlines above and between its buttons.
class AlertBox : public View {
 public:
  // Each button gets a line along its top edge. Only the right one of a side-by-side pair has x
  // above 0, so only it gets the vertical line as well.
  void draw(Canvas& canvas, const Rect&) override {
    for (auto& sub : subviews()) {
      if (!dynamic_cast<Button*>(sub.get())) continue;
      const Rect f = sub->frame();
      canvas.fillRect(Rect(f.x(), f.y() - 0.5, f.width(), 0.5), Color::white(0.8));
      if (f.x() > 0) canvas.fillRect(Rect(f.x() - 0.5, f.y(), 0.5, f.height()), Color::white(0.8));
    }
  }
};

}  // namespace

TextInputLine::TextInputLine(const Rect& frame) : TextField(frame) {
  setBackgroundColor(Color::white());
  setBorderWidth(0.5);
  setBorderColor(Color::white(0.7));
  setFont(Font::systemFont(13));
  setPlaceholderColor(Color::white(0.7));
}

void TextInputLine::didMoveToSuperview() {
  TextField::didMoveToSuperview();
  // This runs again whenever the superview changes; an existing left view means the insets are
  // already in place.
  if (leftView()) return;
  // The text keeps 6 points from either side of the frame.
  for (bool left : {true, false}) {
    auto inset = std::make_shared<View>(Rect(0, 0, 6, 1));
    inset->setUserInteractionEnabled(false);
    if (left) setLeftView(inset), setLeftViewMode(TextFieldViewMode::Always);
    else setRightView(inset), setRightViewMode(TextFieldViewMode::Always);
  }
}

AlertPanel::AlertPanel(Style style, std::string title, std::string message)
    : View(), style_(style), title_(std::move(title)), message_(std::move(message)) {
  setBackgroundColor(Color{0, 0, 0, 0.4});
}

// Call it once per panel: it makes a new box but appends to inputs_ and buttons_. The order of
// adding (title, message, inputs, buttons) is the order from top to bottom.
void AlertPanel::build(const std::vector<ButtonSpec>& specs, int inputLines, bool secureLast) {
  box_ = std::make_shared<AlertBox>();
  box_->setBackgroundColor(Color::white(0.97));
  box_->setCornerRadius(style_ == Style::Alert ? 12 : 12);
  box_->setClipsToBounds(true);
  addSubview(box_);
  auto addLabel = [&](const std::string& text, const Font& font, const Color& color) {
    // An empty text makes no label at all, which lets layoutSubviews() leave out the heading's
    // margins.
    if (text.empty()) return;
    auto l = std::make_shared<Label>();
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    l->setNumberOfLines(0);
    l->setTextAlignment(TextAlignment::Center);
    box_->addSubview(l);
  };
  const bool alert = style_ == Style::Alert;
  addLabel(title_, alert ? Font::boldSystemFont(17) : Font::systemFont(13), alert ? Color::black() : Color::white(0.56));
  addLabel(message_, Font::systemFont(13), alert ? Color::black() : Color::white(0.56));
  for (int i = 0; i < inputLines; ++i) {
    auto in = std::make_shared<TextInputLine>();
    // With two lines and secureLast the first stays readable and the second is hidden; with one
    // line, that line is hidden.
    in->setSecureTextEntry(secureLast && i == inputLines - 1);
    inputs_.push_back(in);
    box_->addSubview(in);
  }
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const auto& spec = specs[i];
    auto b = std::make_shared<Button>(ButtonType::System);
    b->setTitle(spec.title);
    b->titleLabel()->setFont(spec.bold ? Font::boldSystemFont(alert ? 17 : 20) : Font::systemFont(alert ? 17 : 20));
    if (spec.destructive) b->setTitleColor(Color::rgb255(255, 59, 48));
    std::weak_ptr<AlertPanel> weak = self<AlertPanel>();
    // onTap is looked up at the time of the tap, so the owner may set it after build(). The weak
    // pointer avoids a cycle from panel to button to closure and back.
    b->addAction([weak, i](Control&) {
      if (auto p = weak.lock(); p && p->onTap) p->onTap(i);
    }, ControlEvent::TouchUpInside);
    // A separated button lives outside box_, so the rows there don't count it, but it keeps its
    // position in buttons_ and in onTap.
    if (spec.separated) {
      cancelBox_ = std::make_shared<View>();
      cancelBox_->setCornerRadius(12);
      cancelBox_->setBackgroundColor(Color::white());
      cancelBox_->setClipsToBounds(true);
      cancelBox_->addSubview(b);
      addSubview(cancelBox_);
    } else {
      box_->addSubview(b);
    }
    buttons_.push_back(b);
  }
  if (!inputs_.empty()) inputs_.front()->becomeFirstResponder();
  setNeedsLayout();
}

void AlertPanel::layoutSubviews() {
  if (!box_) return;
  const Rect b = bounds();
  const bool alert = style_ == Style::Alert;
  const double width = alert ? 270 : b.width() - 16;
  // Without a title, a message or a field the buttons start at the top of the box: the margins of
  // the heading would be an empty row above the first button.
  const bool heading = std::any_of(box_->subviews().begin(), box_->subviews().end(), [](const auto& sub) {
    return dynamic_cast<Label*>(sub.get()) || dynamic_cast<TextInputLine*>(sub.get());
  });
  // y is the running offset inside the box and, after the last button, the height of the box.
  double y = heading ? (alert ? 20 : 14) : 0;
  std::vector<std::shared_ptr<Button>> inBox;
  for (auto& sub : box_->subviews()) {
    if (auto l = std::dynamic_pointer_cast<Label>(sub)) {
      const Size s = l->sizeThatFits({width - 32, kUnboundedLength});
      l->setFrame({16, y, width - 32, s.height});
      y += s.height + 4;
    } else if (auto in = std::dynamic_pointer_cast<TextInputLine>(sub)) {
      y += 8;
      in->setFrame({16, y, width - 32, 26});
      y += 26;
    } else if (auto btn = std::dynamic_pointer_cast<Button>(sub)) {
      inBox.push_back(btn);
    }
  }
  if (heading) y += alert ? 16 : 10;
  const double rowH = alert ? 44 : 57;
  if (alert && inBox.size() == 2) {
    // For the width of 270 the left button spans 0 to 134.5 and the right one 135.5 to 270; the
    // vertical hairline is drawn from 135 to 135.5.
    for (std::size_t i = 0; i < 2; ++i) inBox[i]->setFrame({width / 2 * i + (i ? 0.5 : 0), y + 0.5, width / 2 - 0.5, rowH});
    y += rowH + 0.5;
  } else {
    for (auto& btn : inBox) {
      // Each row starts half a point down to leave room for its hairline, so a sheet row takes
      // 57.5 points.
      btn->setFrame({0, y + 0.5, width, rowH});
      y += rowH + 0.5;
    }
  }
  if (alert) {
    // Rounding keeps the top edge on a whole point: in a height of 568, a box 44.5 high starts at
    // 262 instead of 261.75.
    box_->setFrame({(b.width() - width) / 2, std::round((b.height() - y) / 2), width, y});
  } else {
    // The sheet is placed from the bottom up. In a height of 568 the cancel box spans 503 to 560,
    // and the main box ends at 495, 8 points above it.
    double bottom = b.height() - 8;
    if (cancelBox_) {
      cancelBox_->setFrame({8, bottom - rowH, width, rowH});
      cancelBox_->subviews().front()->setFrame({0, 0, width, rowH});
      bottom -= rowH + 8;
    }
    box_->setFrame({8, bottom - y, width, y});
  }
}

}  // namespace ui
