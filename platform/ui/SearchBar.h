#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/TextRange.h"
#include "ui/View.h"

namespace ui {

class SearchBar;
class SearchDisplayController;
class TextField;
class Button;
class ImageView;

// Everything is optional; an unanswered should- question counts as yes.
class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  virtual std::optional<bool> searchBarShouldBeginEditing(SearchBar& searchBar) { return std::nullopt; }
  virtual void searchBarTextDidBeginEditing(SearchBar& searchBar) {}
  virtual std::optional<bool> searchBarShouldEndEditing(SearchBar& searchBar) { return std::nullopt; }
  virtual void searchBarTextDidEndEditing(SearchBar& searchBar) {}
  virtual std::optional<bool> searchBarShouldChangeTextInRange(SearchBar& searchBar, TextRange range,
                                                               const std::string& replacement) {
    return std::nullopt;
  }
  virtual void searchBarTextDidChange(SearchBar& searchBar, const std::string& searchText) {}
  virtual void searchBarSearchButtonClicked(SearchBar& searchBar) {}
  virtual void searchBarCancelButtonClicked(SearchBar& searchBar) {}
};

// A search field with an optional cancel button. Its first subview holds the background picture,
// the text field and the cancel button, in that order.
class SearchBar : public View {
 public:
  static constexpr double kCancelButtonWidth = 60;
  static constexpr double kAnimationDuration = 0.25;

  explicit SearchBar(const Rect& frame = {});
  ~SearchBar() override;

  std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SearchBarDelegate>& delegate) { delegate_ = delegate; }

  const std::string& text() const;
  // From code: tells the delegate nothing.
  void setText(const std::string& text);
  const std::string& placeholder() const;
  void setPlaceholder(const std::string& placeholder);
  bool showsCancelButton() const { return showsCancelButton_; }
  void setShowsCancelButton(bool shows, bool animated = false);
  const std::optional<Color>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<Color> color);
  void setBackgroundImage(ImagePtr image);

  const std::shared_ptr<TextField>& textField() const { return textField_; }
  // The search display the bar runs, if any.
  std::shared_ptr<SearchDisplayController> displayController() const { return displayController_.lock(); }
  const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
  // A person's tap on the cancel button.
  void tapCancelButton();

  bool canBecomeFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isFirstResponder() const;

  void layoutSubviews() override;
  void didMoveToSuperview() override { ensureSubviews(); }
  const char* className() const override { return "SearchBar"; }

 private:
  friend class SearchDisplayController;
  class FieldDelegate;
  // Subviews join the tree once the view is owned (a view cannot adopt children while it is made).
  void ensureSubviews();
  bool subviewsAttached_ = false;
  std::weak_ptr<SearchBarDelegate> delegate_;
  std::weak_ptr<SearchDisplayController> displayController_;
  std::shared_ptr<FieldDelegate> fieldDelegate_;
  ViewPtr container_;
  std::shared_ptr<ImageView> background_;
  std::shared_ptr<TextField> textField_;
  std::shared_ptr<Button> cancelButton_;
  bool showsCancelButton_ = false;
  std::optional<Color> barTintColor_;
};

using SearchBarPtr = std::shared_ptr<SearchBar>;

}  // namespace ui
