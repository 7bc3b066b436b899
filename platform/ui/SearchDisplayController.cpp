/*
 * Runs a search over a screen's view: it hides the navigation bar, dims the content below the
 * search bar and covers the dimming with a results table once there is text. The search bar drives
 * it, with focus starting the search, edits updating the results and cancel ending it; setActive
 * does the same from code. The active_ flag decides whether edits count, and the table's place in
 * the view tree is the only record of whether results are showing. Objects come from make, because
 * attach needs a shared pointer that already exists.
 */
#include "ui/SearchDisplayController.h"

#include <algorithm>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

namespace ui {

namespace {

// The results table: with no row to show it says so ("无结果") in the part above the keyboard,
// however the rows were last loaded (the search's own reload or the screen's, an answer that came
// later).
class SearchResultsTableView : public TableView {
 public:
  SearchResultsTableView() : TableView(Rect{}, TableViewStyle::Plain) {}

  void layoutSubviews() override {
    TableView::layoutSubviews();
    bool empty = true;
    // Stops at the first section that has a row. A table with no sections counts as empty too.
    for (int section = 0, sections = numberOfSections(); empty && section < sections; ++section)
      empty = numberOfRowsInSection(section) == 0;
    if (!empty) {
      if (noResults_) noResults_->removeFromSuperview();
      return;
    }
    if (!noResults_) {
      noResults_ = std::make_shared<Label>();
      noResults_->setText("无结果");
      noResults_->setFont(Font::boldSystemFont(20));
      noResults_->setTextColor(Color::gray());
      noResults_->setTextAlignment(TextAlignment::Center);
      noResults_->setBackgroundColor(Color::clear());
    }
    // Centred in what the keyboard leaves of the table.
    const Rect shown = bounds();
    double height = shown.height();
    if (window() && Keyboard::shared().isVisible()) {
      const Rect onScreen = convertRect(shown, nullptr);
      // For a table 400 high whose top is at 64 on screen and a keyboard starting at 264, 200
      // remains and the label sits 88 below the visible top. The clamp gives 0 when the keyboard
      // covers the whole table and the full height when it starts below it.
      height = std::clamp(Keyboard::shared().frame().minY() - onScreen.minY(), 0.0, shown.height());
    }
    constexpr double kLine = 24;
    // Starting from the top of the bounds keeps the label in the visible part when the table is
    // scrolled.
    noResults_->setFrame({0, shown.minY() + std::max(0.0, (height - kLine) / 2), shown.width(), kLine});
    // Added only when it is not there yet, so repeated layout passes do not touch the tree again.
    if (noResults_->superview().get() != this) addSubview(noResults_);
  }

 private:
  std::shared_ptr<Label> noResults_;
};

}  // namespace

std::shared_ptr<SearchDisplayController> SearchDisplayController::make(
    const std::shared_ptr<SearchBar>& searchBar, const std::shared_ptr<ViewController>& contentsController) {
  std::shared_ptr<SearchDisplayController> controller(new SearchDisplayController(searchBar, contentsController));
  // weak_from_this gives nothing inside the constructor, so the wiring waits until the shared
  // pointer owns the object.
  controller->attach();
  return controller;
}

SearchDisplayController::SearchDisplayController(const std::shared_ptr<SearchBar>& searchBar,
                                                 const std::shared_ptr<ViewController>& contentsController)
    : searchBar_(searchBar), contents_(contentsController) {
  resultsTable_ = std::make_shared<SearchResultsTableView>();
  dimmingView_ = std::make_shared<View>();
  dimmingView_->setBackgroundColor(Color::black().withAlpha(0.4));
}

SearchDisplayController::~SearchDisplayController() = default;

void SearchDisplayController::attach() {
  // The bar gets only a weak pointer, so the caller of make must keep the controller for the
  // search to work.
  if (searchBar_) searchBar_->displayController_ = weak_from_this();
  // The controller holds the dimming view, which holds this handler; a strong capture would keep
  // all of them alive forever.
  std::weak_ptr<SearchDisplayController> weak = weak_from_this();
  dimmingView_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
    if (auto me = weak.lock()) me->dimmingTapped();
  }));
}

// The dimming shows while the search has no text (the results cover it once there is some): a tap
// on it leaves the search as 取消 does.
void SearchDisplayController::dimmingTapped() {
  if (!active_ || !searchBar_ || !searchBar_->text().empty()) return;
  // Going through the bar rather than setActive lets the bar's delegate hear of the cancel as
  // well.
  searchBar_->tapCancelButton();
}

void SearchDisplayController::setSearchResultsDataSource(const std::shared_ptr<TableViewDataSource>& dataSource) {
  resultsTable_->setDataSource(dataSource);
}

void SearchDisplayController::setSearchResultsDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
  resultsTable_->setDelegate(delegate);
}

bool SearchDisplayController::isShowingResults() const { return resultsTable_->superview() != nullptr; }

void SearchDisplayController::setActive(bool active, bool animated) {
  // Focus can return to the field during a search and report editing again; that call ends here.
  if (active_ == active) return;
  auto contents = contents_.lock();
  auto d = delegate();
  if (active) {
    if (d) d->searchDisplayControllerWillBeginSearch(*this);
    active_ = true;
    if (contents) {
      if (auto nav = contents->navigationController()) nav->setNavigationBarHidden(true, animated);
      auto view = contents->view();
      Rect bar = searchBar_ ? searchBar_->convertRect(searchBar_->bounds(), view.get()) : Rect{};
      // With the bar ending at 64 in a view 480 high, the dimming starts at 64 and is 416 high.
      Rect below{0, bar.maxY(), view->bounds().width(), std::max(0.0, view->bounds().height() - bar.maxY())};
      dimmingView_->setFrame(below);
      view->addSubview(dimmingView_);
    }
    searchBar_->setShowsCancelButton(true, animated);
    // Comes after the dimming is added, so that the table lands on top of it. Text already in the
    // bar shows its results right away.
    updateResults();
    // Looked up again, since the calls above may have led to a different delegate.
    if ((d = delegate())) d->searchDisplayControllerDidBeginSearch(*this);
  } else {
    if (d) d->searchDisplayControllerWillEndSearch(*this);
    // Cleared before the teardown, so a text change reported during it cannot bring the table back
    // through updateResults.
    active_ = false;
    dimmingView_->removeFromSuperview();
    resultsTable_->removeFromSuperview();
    searchBar_->setText("");
    searchBar_->setShowsCancelButton(false, animated);
    searchBar_->resignFirstResponder();
    if (contents)
      if (auto nav = contents->navigationController()) nav->setNavigationBarHidden(false, animated);
    if ((d = delegate())) d->searchDisplayControllerDidEndSearch(*this);
  }
}

void SearchDisplayController::searchBarDidBeginEditing() { setActive(true, true); }

void SearchDisplayController::searchTextDidChange() {
  if (!active_) return;
  updateResults();
}

void SearchDisplayController::searchBarCancelled() { setActive(false, true); }

void SearchDisplayController::updateResults() {
  auto contents = contents_.lock();
  if (!contents || !active_) return;
  const std::string& text = searchBar_->text();
  if (text.empty()) {
    // Taking the table away uncovers the dimming, which stays in place for the whole search.
    resultsTable_->removeFromSuperview();
    return;
  }
  auto view = contents->view();
  // Measured on each update, so the table follows a bar that has moved since the search began.
  Rect bar = searchBar_->convertRect(searchBar_->bounds(), view.get());
  resultsTable_->setFrame(
      {0, bar.maxY(), view->bounds().width(), std::max(0.0, view->bounds().height() - bar.maxY())});
  if (resultsTable_->superview() != view) view->addSubview(resultsTable_);
  auto d = delegate();
  // The table is already in the view when the delegate is asked. No delegate or no answer means
  // reload; false leaves the old rows until someone else reloads the table, as when answers arrive
  // later.
  bool reload = d ? d->searchDisplayControllerShouldReloadTableForSearchString(*this, text).value_or(true) : true;
  if (reload) resultsTable_->reloadData();
}

}  // namespace ui
