#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"

struct ZQVClassMember;

// "孩子关系": the parents bound to one pupil, each shown by the pupil's name and the relation; a
// parent opens that parent's card, or one's own profile.
class ZQVClassAddressChooseMemberListViewController : public BaseTableViewController {
 public:
  using Parents = std::vector<std::shared_ptr<ZQVClassMember>>;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setRealName(const std::string& name) { realName_ = name; }
  const std::string& realName() const { return realName_; }
  void setDataSource(Parents parents) { dataSource_ = std::move(parents); }
  const Parents& dataSource() const { return dataSource_; }

  void goClassCardViewControllerWithMember(const ZQVClassMember& parent, const std::string& realName);
  // A chat with the parent when on the chat service, else the parent's card (no control calls it).
  void sendMsg(const ZQVClassMember& parent);
  // The SMS invitation of the parent (no control calls it).
  void sendSMS(const ZQVClassMember& parent);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::string realName_;
  Parents dataSource_;
};
