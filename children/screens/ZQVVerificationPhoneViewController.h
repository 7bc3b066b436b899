#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "foundation/ZQVTitleAndContentView.h"

namespace ui {
class Button;
}

// "安全信息验证": before a parent is bound to a child that already has parents, the parent types the
// phone number of one of them (the father's or mother's when known, else the last one listed). The
// number is compared here; only a match sends "/03/6/0" and shows the success page.
//
// The known numbers belong to other parents: they stay in this screen's memory only and are never
// shown, logged or stored. The comparison happens on the phone and the binding request trusts it, so
// the service has to check the link itself.
class ZQVVerificationPhoneViewController : public BaseTableViewController, public ZQVTitleAndContentViewDelegate {
 public:
  // Phone number → relation id of its owner, in the order the service listed them.
  using Mobiles = std::vector<std::pair<std::string, std::string>>;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void showSubViewStyle();
  std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
  void submitClick();

  const std::string& relationid() const { return relationid_; }
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  void setMobiles(Mobiles mobiles) { mobiles_ = std::move(mobiles); }
  const std::string& studentUserId() const { return studentUserId_; }
  void setStudentUserId(const std::string& id) { studentUserId_ = id; }
  const std::string& relationId() const { return relationId_; }
  void setRelationId(const std::string& id) { relationId_ = id; }
  const std::string& userName() const { return userName_; }
  void setUserName(const std::string& name) { userName_ = name; }
  const std::string& userid() const { return userid_; }
  void setUserid(const std::string& account) { userid_ = account; }
  void setPassword(const std::string& password) { password_ = password; }
  const std::shared_ptr<ZQVTitleAndContentView>& phoneView() const { return phoneView_; }
  const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
  const std::shared_ptr<ui::Label>& promptLabel() const { return promptLabel_; }

 private:
  void chooseMobile();
  void forgetSecrets();
  std::string verificationMobile_;
  std::string relationid_;
  int pageType_ = 0;
  Mobiles mobiles_;
  std::string studentUserId_, relationId_, userName_, userid_, password_;
  std::shared_ptr<ZQVTitleAndContentView> phoneView_;
  std::shared_ptr<ui::Button> submitButton_;
  std::shared_ptr<ui::Label> promptLabel_;
  std::shared_ptr<void> inFlight_;
};
