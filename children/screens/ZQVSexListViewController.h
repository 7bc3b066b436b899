/*
 * Declares a two-row choice list and the delegate that hears its result. The caller sets the
 * current sex and the delegate before the list shows; the answer comes back as a code, while the
 * list itself works with the text.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"

// The callback has an empty body, so an implementer may leave it out.
class ZQVSexListDelegate {
 public:
  virtual ~ZQVSexListDelegate() = default;
  // "1" for 男, "2" for 女.
  virtual void sexListModel(const std::string& sexCode) {}
};

// "性别": the rows "男" and "女", the one equal to `userSex` ticked. A tap reports the sex's code
// and closes the list.
class ZQVSexListViewController : public BaseTableViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<std::string>& contentArray() const { return contentArray_; }
  const std::string& userSex() const { return userSex_; }
  // Takes the row's text, such as 男, not the code; nothing is redrawn here.
  void setUserSex(const std::string& sex) { userSex_ = sex; }
  std::shared_ptr<ZQVSexListDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVSexListDelegate>& delegate) { delegate_ = delegate; }

 private:
  std::vector<std::string> contentArray_;
  std::string userSex_;
  // Weak, so the list does not keep its delegate alive.
  std::weak_ptr<ZQVSexListDelegate> delegate_;
};
