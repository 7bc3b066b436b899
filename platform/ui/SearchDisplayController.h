#pragma once
#include <memory>
#include <optional>
#include <string>

namespace ui {

class SearchBar;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class View;
class ViewController;
class SearchDisplayController;

class SearchDisplayDelegate {
 public:
  virtual ~SearchDisplayDelegate() = default;
  virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController& controller) {}
  virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController& controller) {}
  virtual void searchDisplayControllerWillEndSearch(SearchDisplayController& controller) {}
  virtual void searchDisplayControllerDidEndSearch(SearchDisplayController& controller) {}
  // Unanswered: the results table reloads on every change of the text.
  virtual std::optional<bool> searchDisplayControllerShouldReloadTableForSearchString(
      SearchDisplayController& controller, const std::string& searchString) {
    return std::nullopt;
  }
};

// Runs a search over a screen: while active it hides the screen's navigation bar, dims the
// screen's content under the search bar and, once there is text, shows a results table with its
// own data source and delegate over it. A tap on the dimming ends the search as the bar's cancel
// button does.
class SearchDisplayController : public std::enable_shared_from_this<SearchDisplayController> {
 public:
  static std::shared_ptr<SearchDisplayController> make(const std::shared_ptr<SearchBar>& searchBar,
                                                       const std::shared_ptr<ViewController>& contentsController);
  virtual ~SearchDisplayController();

  const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
  std::shared_ptr<ViewController> searchContentsController() const { return contents_.lock(); }
  const std::shared_ptr<TableView>& searchResultsTableView() const { return resultsTable_; }
  void setSearchResultsDataSource(const std::shared_ptr<TableViewDataSource>& dataSource);
  void setSearchResultsDelegate(const std::shared_ptr<TableViewDelegate>& delegate);
  std::shared_ptr<SearchDisplayDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<SearchDisplayDelegate>& delegate) { delegate_ = delegate; }
  const std::string& searchResultsTitle() const { return resultsTitle_; }
  void setSearchResultsTitle(const std::string& title) { resultsTitle_ = title; }

  bool isActive() const { return active_; }
  void setActive(bool active, bool animated);
  // Whether the results table is on screen (active with text).
  bool isShowingResults() const;

 protected:
  SearchDisplayController(const std::shared_ptr<SearchBar>& searchBar,
                          const std::shared_ptr<ViewController>& contentsController);
  // Wires the bar to this controller; make() calls it once the controller is shared.
  void attach();

 private:
  friend class SearchBar;
  void searchBarDidBeginEditing();
  void searchTextDidChange();
  void searchBarCancelled();
  void dimmingTapped();
  void updateResults();

  std::shared_ptr<SearchBar> searchBar_;
  std::weak_ptr<ViewController> contents_;
  std::shared_ptr<TableView> resultsTable_;
  std::shared_ptr<View> dimmingView_;
  std::weak_ptr<SearchDisplayDelegate> delegate_;
  std::string resultsTitle_;
  bool active_ = false;
};

using SearchDisplayControllerPtr = std::shared_ptr<SearchDisplayController>;

}  // namespace ui
