#pragma once
#include <memory>

#include "foundation/BaseTableViewController.h"

class ZQVCommunicationListViewController;
class ZQVMyClassesListViewController;
class ZQVPromptLoginView;

// The class address book ("班通讯录"). It embeds, by the signed-in user's kind, the teacher's
// contacts home or the class address books of the children's classes, and refreshes it on every
// appearance; nobody signed in sees the sign-in prompt. Only one screen is ever embedded, and a
// completed sign-in drops it, so the next user's screen is made afresh.
class ZQVCommunicationViewController : public BaseTableViewController {
 public:
  static constexpr const char* kTitle = "班通讯录";

  ZQVCommunicationViewController();
  ~ZQVCommunicationViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setTheNavTabBar();
  void refreshSubView();
  void loginView();
  void reLoadLoginComplete();
  void loginComplete();
  void transformHeadPortrait();
  // Opens the personal drawer (the drawer item's action; this screen's bar carries the back item).
  void leftItemAction() override;
  void removeSubviews();

  bool isReLogin() const { return isReLogin_; }
  const std::shared_ptr<ZQVPromptLoginView>& promptLoginView() const { return promptLoginView_; }
  const std::shared_ptr<ZQVCommunicationListViewController>& communicationListCtrl() const {
    return communicationListCtrl_;
  }
  const std::shared_ptr<ZQVMyClassesListViewController>& classesListCtrl() const { return classesListCtrl_; }

 private:
  void observe();

  bool isReLogin_ = false;
  std::shared_ptr<ZQVPromptLoginView> promptLoginView_;
  std::shared_ptr<ZQVCommunicationListViewController> communicationListCtrl_;
  std::shared_ptr<ZQVMyClassesListViewController> classesListCtrl_;
  std::shared_ptr<int> observerToken_;
};
