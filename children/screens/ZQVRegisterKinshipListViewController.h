#pragma once
#include <memory>
#include <string>

#include "children/screens/ZQVKinshipListViewController.h"

class ZQVBangdingChildRequest;

// "选择关系": the last step of a registration that began from a child's account. A tap on a relation
// binds that child to the new parent at once ("/03/6"); a child in a class ends on the success page,
// one without goes on to joining a class. The list stays as it was: nothing is ticked, nothing pops.
//
// The child's password is shown once on the success page; this screen forgets it when the binding
// has succeeded or a sign-out ends the road.
class ZQVRegisterKinshipListViewController : public ZQVKinshipListViewController {
 public:
  const std::string& stuaccount() const { return stuaccount_; }
  void setStuaccount(const std::string& account) { stuaccount_ = account; }
  const std::string& stupassword() const { return stupassword_; }
  void setStupassword(const std::string& password) { stupassword_ = password; }
  const std::shared_ptr<ZQVBangdingChildRequest>& childQue() const { return childQue_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void bingdingChild(const ZQVRelationInfoModel& relation);

 private:
  void bindSucceed(const sys::Json& reply);
  std::string stuaccount_;
  std::string stupassword_;
  std::shared_ptr<ZQVBangdingChildRequest> childQue_;
  bool binding_ = false;
};
