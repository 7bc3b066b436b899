#pragma once
#include <memory>

namespace ui {
class SearchBar;
class View;
}  // namespace ui
class BaseTableViewController;

// The search layout of the list screens with a search bar over their table. Searching, the
// navigation bar hides, a grey strip 25 high covers the status bar, the search bar moves down to
// y 20 and the table fills the screen below it; the normal layout puts the bar back at the top
// and the table below it, above the navigation bar's 64. The search bar's delegate steps that go
// with it (end of editing, the search and cancel buttons) set the status bar to match.
class ListSearchLayout {
 public:
  // The table below the search bar, in the normal or the search layout.
  static void setTableFrame(BaseTableViewController& screen, const ui::SearchBar& bar, bool searching);
  // `statusView` is made on first use and kept by the screen.
  static void start(BaseTableViewController& screen, ui::SearchBar& bar, std::shared_ptr<ui::View>& statusView);
  static void cancel(BaseTableViewController& screen, ui::SearchBar& bar, const std::shared_ptr<ui::View>& statusView);

  // Beginning to edit: the cancel button and dark status-bar text. The screen then starts its layout.
  static void beganEditing(BaseTableViewController& screen, ui::SearchBar& bar);
  // Ending with an empty text returns to the normal layout (through `cancelLayout`, light text);
  // with text the dark text stays.
  template <class Cancel>
  static void endedEditing(BaseTableViewController& screen, ui::SearchBar& bar, Cancel cancelLayout) {
    if (isEmpty(bar)) {
      cancelLayout();
      lightText(screen);
    } else {
      darkText(screen);
    }
  }
  static void searchButtonClicked(BaseTableViewController& screen, ui::SearchBar& bar);
  // The cancel button: the normal layout (through `cancelLayout`), the text emptied, the keyboard
  // and the cancel button away, light text.
  template <class Cancel>
  static void cancelButtonClicked(BaseTableViewController& screen, ui::SearchBar& bar, Cancel cancelLayout) {
    cancelLayout();
    clear(bar);
    lightText(screen);
  }

 private:
  static bool isEmpty(const ui::SearchBar& bar);
  static void clear(ui::SearchBar& bar);
  static void lightText(BaseTableViewController& screen);
  static void darkText(BaseTableViewController& screen);
};
