#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

namespace ui {
struct IndexPath;
class SearchBar;
class SearchBarDelegate;
class SearchDisplayDelegate;
class TableView;
class View;
class ViewController;
}  // namespace ui
namespace sys {
class DispatchQueue;
}  // namespace sys
class BaseTableViewController;
class IMSearchBar;
class IMSearchDisplayController;

// The search layout of the list screens with a search bar over their table. Searching, the
// navigation bar hides, a grey strip 25 high covers the status bar, the search bar moves down to
// y 20 and the table fills the screen below it; the normal layout puts the bar back at the top
// and the table below it, above the navigation bar's 64. The search bar's delegate steps that go
// with it (end of editing, the search and cancel buttons) set the status bar to match.
class ListSearchLayout {
 public:
  // The search bar over the list: as wide as the screen's view, 44 high, "搜索", the list grey.
  static std::shared_ptr<IMSearchBar> makeSearchBar(double width, const std::shared_ptr<ui::SearchBarDelegate>& delegate);
  // The results controller on that bar, its table without separators.
  static std::shared_ptr<IMSearchDisplayController> makeSearchController(
      const std::shared_ptr<IMSearchBar>& bar, const std::shared_ptr<ui::ViewController>& screen,
      const std::shared_ptr<ui::SearchDisplayDelegate>& delegate);
  // Takes a section list ([{key: rows}, …]) as the screen's list, and its keys in order.
  static void installSections(sys::Json& dataSource, std::vector<std::string>& keys, sys::Json& sections);
  // Shows a search's results (a list; anything else shows none).
  static void showResults(IMSearchDisplayController& search, const sys::Json& found);
  // A search's matches as result rows, moved out of the list on the searching queue.
  static std::vector<sys::Json> resultRows(sys::Json&& found);
  // Puts `rows` in as the results and reloads their table; the earlier results are freed on
  // `queue`, so thousands of rows never cost the main loop a frame.
  static void showResultRows(IMSearchDisplayController& search, std::vector<sys::Json> rows,
                             const std::shared_ptr<sys::DispatchQueue>& queue);
  // The table below the search bar, in the normal or the search layout.
  static void setTableFrame(BaseTableViewController& screen, const ui::SearchBar& bar, bool searching);
  // Shows the screen's table in the normal layout: no separators, an empty footer, grey index letters.
  static void showTable(BaseTableViewController& screen, const ui::SearchBar& bar);
  // Coming back to the screen. While a search is `showing`, the navigation bar stays hidden and the
  // status-bar text turns dark (`darkTextAfter` seconds later, or at once for 0); otherwise the
  // navigation bar and the light text come back.
  static void appear(BaseTableViewController& screen, bool showing, double darkTextAfter = 0);
  // A search result was opened: its row deselected, editing over and the navigation bar back.
  static void leaveResult(BaseTableViewController& screen, ui::TableView& results, const ui::IndexPath& row,
                          ui::SearchBar& bar);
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
