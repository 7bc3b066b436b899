#include "ui/SearchDisplayController.h"

#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

namespace ui {

std::shared_ptr<SearchDisplayController> SearchDisplayController::make(
    const std::shared_ptr<SearchBar>& searchBar, const std::shared_ptr<ViewController>& contentsController) {
  std::shared_ptr<SearchDisplayController> controller(new SearchDisplayController(searchBar, contentsController));
  controller->attach();
  return controller;
}

SearchDisplayController::SearchDisplayController(const std::shared_ptr<SearchBar>& searchBar,
                                                 const std::shared_ptr<ViewController>& contentsController)
    : searchBar_(searchBar), contents_(contentsController) {
  resultsTable_ = std::make_shared<TableView>(Rect{}, TableViewStyle::Plain);
  dimmingView_ = std::make_shared<View>();
  dimmingView_->setBackgroundColor(Color::black().withAlpha(0.4));
}

SearchDisplayController::~SearchDisplayController() = default;

void SearchDisplayController::attach() {
  if (searchBar_) searchBar_->displayController_ = weak_from_this();
}

void SearchDisplayController::setSearchResultsDataSource(const std::shared_ptr<TableViewDataSource>& dataSource) {
  resultsTable_->setDataSource(dataSource);
}

void SearchDisplayController::setSearchResultsDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
  resultsTable_->setDelegate(delegate);
}

bool SearchDisplayController::isShowingResults() const { return resultsTable_->superview() != nullptr; }

void SearchDisplayController::setActive(bool active, bool animated) {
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
      Rect below{0, bar.maxY(), view->bounds().width(), std::max(0.0, view->bounds().height() - bar.maxY())};
      dimmingView_->setFrame(below);
      view->addSubview(dimmingView_);
    }
    searchBar_->setShowsCancelButton(true, animated);
    updateResults();
    if ((d = delegate())) d->searchDisplayControllerDidBeginSearch(*this);
  } else {
    if (d) d->searchDisplayControllerWillEndSearch(*this);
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
    resultsTable_->removeFromSuperview();
    return;
  }
  auto view = contents->view();
  Rect bar = searchBar_->convertRect(searchBar_->bounds(), view.get());
  resultsTable_->setFrame(
      {0, bar.maxY(), view->bounds().width(), std::max(0.0, view->bounds().height() - bar.maxY())});
  if (resultsTable_->superview() != view) view->addSubview(resultsTable_);
  auto d = delegate();
  bool reload = d ? d->searchDisplayControllerShouldReloadTableForSearchString(*this, text).value_or(true) : true;
  if (reload) resultsTable_->reloadData();
}

}  // namespace ui
