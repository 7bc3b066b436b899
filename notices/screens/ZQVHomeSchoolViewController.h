#pragma once
#include "foundation/BaseViewController.h"
#include "notices/screens/ZQVHomeSchoolUpDownView.h"

class ZQVPromptLoginView;
class ZQVHomeSchoolChatList;

// The home-school tab's root screen, titled "vavo". Its body is the conversation list (made through
// NoticesHooks, kept for the screen's life); around it: the "me" item that opens the drawer, and for
// a signed-in user the "+" item that drops a menu (class address book, group chat, scanner). While
// nobody is signed in the sign-in prompt covers it. A sign-in or sign-out refreshes the screen at
// once when its tab is selected, else at its next appearance: the tab pops to its root and the list
// shows again (or stays hidden under the prompt).
class ZQVHomeSchoolViewController : public BaseViewController, public ZQVHomeSchoolUpDownViewDelegate {
 public:
  static constexpr const char* kTitle = "vavo";
  static constexpr const char* kLoginComplete = "HOMESCHOOL_LOGINCOMPLETE";
  static constexpr const char* kTransformHeadPortrait = "HOMESCHOOL_TRANSFORMHEADPORTRAIT";
  static constexpr const char* kNotSignedIn = "你当前未登录";
  // Menu ids (not row numbers).
  static constexpr long kGroupChatId = 0;
  static constexpr long kScannerId = 1;
  static constexpr long kAddressBookId = 2;

  ~ZQVHomeSchoolViewController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Makes the conversation list when missing, registers it and hands it the navigation.
  void showMessageViewCtrl();
  void setTheNavTabBar();
  void leftItemAction() override;
  void rightItemAction() override;
  void removeUpDownViewClick();
  void isUpDownClickItem(long item) override;
  // Takes the sign-in prompt off, and lays it over the screen again while nobody is signed in.
  void loginView();
  void loginComplete();
  void reLoadMessageViewCtrl();
  void transformHeadPortrait();
  void reloadGroupView();
  // Opens the quick-arithmetic page; no control of this screen is wired to it.
  void scanQrcodeClick();

  const std::shared_ptr<ZQVPromptLoginView>& promptLoginView() const { return promptLoginView_; }
  const std::shared_ptr<ZQVHomeSchoolChatList>& messageViewCtrl() const { return messageViewCtrl_; }
  const std::shared_ptr<ui::ViewController>& groupController() const { return groupController_; }
  const std::shared_ptr<ZQVHomeSchoolUpDownView>& upDownView() const { return upDownView_; }
  const std::shared_ptr<ui::View>& blackView() const { return blackView_; }
  bool isReLogin() const { return isReLogin_; }

 private:
  bool tabSelected();
  void dropMenu();
  bool isReLogin_ = false;
  bool poppingForSignIn_ = false;
  std::shared_ptr<ZQVPromptLoginView> promptLoginView_;
  std::shared_ptr<ZQVHomeSchoolUpDownView> upDownView_;
  std::shared_ptr<ZQVHomeSchoolChatList> messageViewCtrl_;
  std::shared_ptr<ui::ViewController> groupController_;
  std::shared_ptr<ui::View> blackView_;
  std::shared_ptr<int> observerToken_;
};
