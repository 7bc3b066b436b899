/*
 * Builds a search field with a hidden cancel button and passes what happens in them to two
 * listeners: the bar's delegate and the search display controller, if one is attached. Events from
 * the inner field arrive at FieldDelegate, and a cancel tap arrives at tapCancelButton. Both
 * listeners are held weakly and looked up anew for each event, so either may be absent. The
 * subviews are made in the constructor but join the tree later, through ensureSubviews, which each
 * path that needs them in place calls first.
 */
#include "ui/SearchBar.h"

#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/ImageView.h"
#include "ui/SearchDisplayController.h"
#include "ui/TextField.h"

namespace ui {

namespace {

// The magnifier at the start of the search field; the placeholder, the text and the caret begin
// after it.
class SearchBarGlyph : public View {
 public:
  static constexpr double kWidth = 26;
  SearchBarGlyph() : View(Rect{0, 0, kWidth, 20}) {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    // Touches on the magnifier are not meant for it, so it takes none.
    setUserInteractionEnabled(false);
  }
  void draw(Canvas& canvas, const Rect&) override {
    const Canvas::Stroke stroke{Color::rgb255(142, 142, 147), 1.5, {}};
    canvas.strokeEllipse({7, 4, 10, 10}, stroke);
    // The handle starts on the rim: the circle has its centre at (12, 9) and radius 5, so its
    // lower right point at 45 degrees is about (15.5, 12.5).
    canvas.drawLine({15.5, 12.5}, {19.5, 16.5}, stroke);
  }
  const char* className() const override { return "SearchBarGlyph"; }
};

}  // namespace

// Carries the inner field's questions and news to the bar's delegate (and its display controller).
class SearchBar::FieldDelegate : public TextFieldDelegate {
 public:
  explicit FieldDelegate(SearchBar* bar) : bar_(bar) {}
  std::optional<bool> textFieldShouldBeginEditing(TextField&) override {
    if (auto d = bar_->delegate()) return d->searchBarShouldBeginEditing(*bar_);
    return std::nullopt;
  }
  void textFieldDidBeginEditing(TextField&) override {
    // The controller goes first, so the search is already active when the delegate hears that
    // editing began.
    if (auto c = bar_->displayController_.lock()) c->searchBarDidBeginEditing();
    if (auto d = bar_->delegate()) d->searchBarTextDidBeginEditing(*bar_);
  }
  std::optional<bool> textFieldShouldEndEditing(TextField&) override {
    if (auto d = bar_->delegate()) return d->searchBarShouldEndEditing(*bar_);
    return std::nullopt;
  }
  // The controller is not told: losing focus alone leaves the search active, with its results
  // still up.
  void textFieldDidEndEditing(TextField&) override {
    if (auto d = bar_->delegate()) d->searchBarTextDidEndEditing(*bar_);
  }
  std::optional<bool> textFieldShouldChangeCharactersInRange(TextField&, TextRange range,
                                                             const std::string& replacement) override {
    if (auto d = bar_->delegate()) return d->searchBarShouldChangeTextInRange(*bar_, range, replacement);
    return std::nullopt;
  }
  std::optional<bool> textFieldShouldReturn(TextField&) override {
    if (auto d = bar_->delegate()) d->searchBarSearchButtonClicked(*bar_);
    // The delegate is only informed of the search key; it has no say in this answer.
    return true;
  }
  void textChanged() {
    // The controller updates the results before the delegate's searchBarTextDidChange runs, so
    // rows changed in that call come after the controller's own reload request.
    if (auto c = bar_->displayController_.lock()) c->searchTextDidChange();
    if (auto d = bar_->delegate()) d->searchBarTextDidChange(*bar_, bar_->text());
  }

 private:
  // Not owning. The bar owns this object, and the control actions reach it through a weak pointer.
  SearchBar* bar_;
};

// A frame that counts as empty keeps its origin and becomes 320 by 44.
SearchBar::SearchBar(const Rect& frame) : View(frame.isEmpty() ? Rect{frame.origin, {320, 44}} : frame) {
  setBackgroundColor(Color::rgb255(201, 201, 206));
  container_ = std::make_shared<View>();
  container_->setBackgroundColor(std::nullopt);
  container_->setOpaque(false);
  background_ = std::make_shared<ImageView>();
  textField_ = std::make_shared<TextField>();
  textField_->setBackgroundColor(Color::white());
  textField_->setCornerRadius(5);
  textField_->setFont(Font::systemFont(14));
  textField_->setClearButtonMode(TextFieldViewMode::WhileEditing);
  textField_->setReturnKeyType(ReturnKeyType::Search);
  textField_->setLeftView(std::make_shared<SearchBarGlyph>());
  textField_->setLeftViewMode(TextFieldViewMode::Always);
  cancelButton_ = std::make_shared<Button>();
  cancelButton_->setTitle("取消");
  cancelButton_->setTitleColor(Color::systemBlue());
  cancelButton_->setHidden(true);
  fieldDelegate_ = std::make_shared<FieldDelegate>(this);
  textField_->setDelegate(fieldDelegate_);
  textField_->addAction(
      [fd = std::weak_ptr<FieldDelegate>(fieldDelegate_)](Control&) {
        if (auto d = fd.lock()) d->textChanged();
      },
      ControlEvent::EditingChanged);
  // The captured this says nothing about whether the bar still exists, and cancelButton() lets
  // other code keep the button longer than the bar. The field delegate, which the bar holds,
  // serves as the sign of life.
  cancelButton_->addAction(
      [fd = std::weak_ptr<FieldDelegate>(fieldDelegate_), this](Control&) {
        if (fd.lock()) tapCancelButton();
      },
      ControlEvent::TouchUpInside);
}

SearchBar::~SearchBar() = default;

void SearchBar::ensureSubviews() {
  if (subviewsAttached_) return;
  // Set before anything is added, so a call that comes back here from addSubview returns at once
  // instead of adding the children twice.
  subviewsAttached_ = true;
  addSubview(container_);
  container_->addSubview(background_);
  container_->addSubview(textField_);
  container_->addSubview(cancelButton_);
}

const std::string& SearchBar::text() const { return textField_->text(); }
void SearchBar::setText(const std::string& text) { textField_->setText(text); }
const std::string& SearchBar::placeholder() const { return textField_->placeholder(); }
void SearchBar::setPlaceholder(const std::string& placeholder) { textField_->setPlaceholder(placeholder); }

void SearchBar::setShowsCancelButton(bool shows, bool animated) {
  if (showsCancelButton_ == shows) return;
  // The flag changes inside the block together with a forced layout, so the field's new width is
  // part of the animation. Left to a later layout pass, the field would jump. Without animation
  // the same block runs with duration 0.
  View::animateWithDuration(animated ? kAnimationDuration : 0, [this, shows] {
    showsCancelButton_ = shows;
    cancelButton_->setHidden(!shows);
    setNeedsLayout();
    layoutIfNeeded();
  });
}

void SearchBar::setBarTintColor(std::optional<Color> color) {
  barTintColor_ = color;
  if (color) setBackgroundColor(*color);
}

void SearchBar::setBackgroundImage(ImagePtr image) { background_->setImage(std::move(image)); }

void SearchBar::tapCancelButton() {
  // The delegate is told first, while the text is still there to read; searchBarCancelled then
  // ends the search and empties the field.
  if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
  if (auto c = displayController_.lock()) c->searchBarCancelled();
}

bool SearchBar::becomeFirstResponder() {
  // Focus may be asked for before any layout, when the field is not yet in the tree.
  ensureSubviews();
  return textField_->becomeFirstResponder();
}
bool SearchBar::resignFirstResponder() { return textField_->resignFirstResponder(); }
bool SearchBar::isFirstResponder() const { return textField_->isFirstResponder(); }

void SearchBar::layoutSubviews() {
  ensureSubviews();
  Rect b = bounds();
  container_->setFrame(b);
  background_->setFrame(b);
  // In a 320 by 44 bar the field is 304 wide without the cancel button and 252 with it, ending at
  // 260 where the button starts. Its height is 28. The max calls keep a very small bar from giving
  // negative sizes.
  double right = showsCancelButton_ ? kCancelButtonWidth : 8;
  textField_->setFrame({8, 8, std::max(0.0, b.width() - 8 - right), std::max(0.0, b.height() - 16)});
  cancelButton_->setFrame({b.width() - kCancelButtonWidth, 0, kCancelButtonWidth, b.height()});
}

}  // namespace ui
