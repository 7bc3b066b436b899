#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "ui/TableView.h"

// A list screen for choosing several entries: names sorted into letter sections by the first
// letter of their pinyin ("#" last for the rest), a letter index at the side, a tap on a row
// marks or unmarks it.
class IMChooseViewController : public BaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  struct Entry {
    std::string identifier;
    std::string name;
    bool operator==(const Entry&) const = default;
  };
  using Completion = std::function<void(const std::vector<Entry>&)>;

  static constexpr const char* kCellIdentifier = "IMChooseCell";
  static constexpr double kRowHeight = 50;

  // Sorts the entries into sections; marks of entries no longer listed are dropped.
  void setEntries(const std::vector<Entry>& entries);
  const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
  const std::vector<Entry>& entriesInSection(int section) const;

  void setChosen(const std::string& identifier, bool chosen);
  bool isChosen(const std::string& identifier) const { return chosen_.count(identifier) > 0; }
  // The marked entries in list order.
  std::vector<Entry> chosenEntries() const;
  // Hands the marked entries to the completion.
  void setCompletion(Completion completion) { completion_ = std::move(completion); }
  void finishChoosing();

  void viewDidLoad() override;
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& tableView, int section) override;
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& tableView) override;
  std::optional<int> tableViewSectionForSectionIndexTitle(ui::TableView& tableView, const std::string& title,
                                                          int index) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                         const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::vector<std::string> sectionTitles_;
  std::vector<std::vector<Entry>> sections_;
  std::set<std::string> chosen_;
  Completion completion_;
  std::shared_ptr<ui::TableView> tableView_;
};
