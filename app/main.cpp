// vavo: the parents' app, in a desktop window at phone size or headless writing screenshots.
//
//   vavo [--device iphone6] [--config settings.json] [--data FOLDER] [--screenshots FOLDER]
//        [--chat-accounts FILE] [--sign-in FILE] [--walk ACCOUNT:PASSWORD]
//        [--first-frame] [--idle-after SECONDS] [--microphone FILE.wav] [--address-book FILE.vcf]
//
// For measuring: --first-frame draws the first frame of the start page and exits; --idle-after
// runs the launch for that long, draws one frame and prints the resident memory in KB, then exits.
//
// Without a display (or with --screenshots) it runs the launch on the virtual clock and writes
// start.png (the start page) and root.png (the screen after the root switch). With --walk and the
// welcome screen as the root it goes on as a new parent would: welcome-2.png (the second guide
// page), sign-in-refused.png (a mistyped password and the service's refusal), a new number's
// registration (register-success.png, and register-drawer.png with the new parent signed in, who
// then names themselves in register-name.png and register-named.png and signs out), sign-in.png
// (the sign-in screen filled in) and signed-in.png (where signing in leads: the main screen, or the
// page that asks for a child's class). Then it exits; a main screen that shows the network bar,
// or does not list the class group, stops the walk. Signed in (--sign-in)
// it goes on through the homework tab and the notices: home-school.png, class-notices.png,
// system-notices.png, notice-detail.png, activities.png and activity-page.png, and the spoken
// homework (spoken-*.png). --microphone plays a WAV file as the microphone (headless or not).
#include <QFontDatabase>
#include <QImage>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <variant>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVGetAccountSecrectViewController.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "accounts/screens/ZQVValidationPasswordView.h"
#include "app/AppHooks.h"
#include "app/BulletinsWalk.h"
#include "app/ChatMediaWalk.h"
#include "app/ChildrenWalk.h"
#include "app/ClassRoadsWalk.h"
#include "app/ContactsWalk.h"
#include "app/DemoChatSeed.h"
#include "app/EnglishWalk.h"
#include "app/OfflineHomeworkWalk.h"
#include "app/ParentSchoolWalk.h"
#include "app/SpokenWalk.h"
#include "app/TalkWalk.h"
#include "app/HomeworkRows.h"
#include "app/WalkSteps.h"
#include "app/WebPageSource.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVFeedback.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVTabBarCtrl.h"
#include "app/ZQVWelComeViewController.h"
#include "foundation/BaseViewController.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/screens/ZQVApplyGroupViewController.h"
#include "groups/screens/ZQVChatContactViewController.h"
#include "groups/screens/ZQVChatGroupDetailViewController.h"
#include "groups/screens/ZQVCreationGroupViewController.h"
#include "groups/screens/ZQVGroupMembersListVIewController.h"
#include "groups/screens/ZQVInviteAddContactViewController.h"
#include "homework/screens/ZQVHistoryHomeworkViewController.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "kits/AddressBook.h"
#include "kits/ChatConversation.h"
#include "kits/ChatHub.h"
#include "kits/DesktopDevices.h"
#include "kits/FeedbackKit.h"
#include "kits/ShareKit.h"
#include "kits/XmppChatClient.h"
#include "media/AudioDevice.h"
#include "media/MachineDevices.h"
#include "media/ScriptedInput.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMChatBaseBubbleView.h"
#include "messaging/MessageModelManager.h"
#include "notices/NoticesHooks.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/screens/ZQVActivityNotificationListViewController.h"
#include "notices/screens/ZQVNotificationListViewController.h"
#include "notices/screens/ZQVSysInNotificationViewController.h"
#include "render/DesktopWindow.h"
#include "render/QtGraphicsBackend.h"
#include "render/Renderer.h"
#include "render/SystemBrowser.h"
#include "server/ZQVUserDefaults.h"
#include "settings/ZQVClientHelpBotVIew.h"
#include "settings/ZQVSettingTableViewController.h"
#include "settings/screens/ZQVClientHelpListViewController.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "studyfeed/feed/ZQVStudyDynamicViewController.h"
#include "sys/Config.h"
#include "sys/Crypto.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"
#include "sys/WorkerThreads.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace fs = std::filesystem;

namespace {

int usage(const std::string& why) {
  std::fprintf(stderr,
               "%s\nusage: vavo [--device iphone6] [--config SETTINGS.json] [--data FOLDER] [--screenshots FOLDER]\n"
               "            [--chat-accounts FILE] [--chat-history FILE] [--sign-in FILE] [--walk ACCOUNT:PASSWORD]\n"
               "            [--microphone FILE.wav] [--address-book FILE.vcf] [--talk JSON]\n"
               "  --chat-accounts  JSON list of {\"username\", \"password\"} the local messaging service knows\n"
               "  --chat-history   JSON of demo groups and messages for the local messaging service\n"
               "  --sign-in        a sign-in reply stored as the signed-in parent before launch\n"
               "  --walk           headless: page the welcome screen and sign in with this account\n"
               "  --microphone     a WAV file the microphone plays (silence after its end)\n"
               "  --address-book   a vCard file as the phone's address book, access granted\n"
               "  --talk           with a messaging server: write to {\"peer\"} and wait for the other side\n"
               "                   (\"group\", \"listen\", \"answer\", \"picture\", \"expect\"; see app/TalkWalk.h)\n",
               why.c_str());
  return 2;
}

std::optional<sys::Json> readJson(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  sys::Json value = sys::Json::parse(in, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// A walk's wait: `seconds` of the main loop's clock (the virtual clock's in a headless walk, which
// skips the waits where nothing is due), then until the transfers and the workers' work still in
// flight have finished (a reply, the pictures it names, a file written), so that what the step looks
// at next, or shoots, does not depend on how busy the machine is. A walk that does not settle within
// the loop's guard stops (SettleTimeout, caught in main).
void runFor(double seconds) {
  auto& loop = sys::MainLoop::shared();
  loop.runFor(seconds);
  loop.runUntilIdle();
}

// The last picture a walk wrote: a walk that stops names the step after it.
std::string lastPicture;

bool shoot(const fs::path& file) {
  auto window = ui::Window::keyWindow();
  if (!window || !render::screenshot(*window, file, 2)) {
    std::fprintf(stderr, "vavo: cannot write %s\n", file.string().c_str());
    return false;
  }
  std::printf("%s\n", file.string().c_str());
  lastPicture = file.filename().string();
  return true;
}

// The exit status of a walk; one that stopped says where.
int walkStatus(bool walked) {
  if (!walked) std::fprintf(stderr, "vavo: the walk stopped at the step after %s\n", lastPicture.c_str());
  return walked ? 0 : 1;
}

std::shared_ptr<ui::ViewController> topScreen() {
  auto window = ui::Window::keyWindow();
  auto navigation = window ? std::dynamic_pointer_cast<ZQVRootNaviController>(window->rootViewController()) : nullptr;
  return navigation ? navigation->topViewController() : nullptr;
}

// The demo service's answer to a wrong password, and the main screen's word for a messaging
// service it cannot reach.
constexpr const char* kRefusedSignIn = "帐号或密码错误";
constexpr const char* kNetworkBar = "当前网络连接失败";
// The demo parent's class group, whose history the messaging service holds.
constexpr const char* kClassGroup = "三年二班家长群";

// The demo service's codes: what its captcha picture shows, and the SMS code it takes.
constexpr const char* kDemoPictureCode = "7K3p";
constexpr const char* kDemoSmsCode = "123456";

// The drawer as a parent opens it, from the first tab's left item; null without a main screen.
std::shared_ptr<ZQVSettingTableViewController> openDrawer() {
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  if (!tabBar) return nullptr;
  tabBar->setSelectedIndex(0);
  runFor(0.5);
  auto root = std::dynamic_pointer_cast<BaseViewController>(tabBar->selectedViewController());
  if (!root) return nullptr;
  root->leftItemAction();
  runFor(1.0);
  return ZQVSettingTableViewController::instance();
}

// The sign-in screen presented over the main screen (the drawer's "登录/注册"), or null.
std::shared_ptr<ZQVParentLogViewController> presentedSignIn() {
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  std::shared_ptr<ui::ViewController> presented;
  for (auto c = tabBar ? tabBar->selectedViewController() : nullptr; c && !presented; c = c->parentViewController())
    presented = c->presentedViewController();
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presented);
  return navigation ? std::dynamic_pointer_cast<ZQVParentLogViewController>(navigation->topViewController()) : nullptr;
}

// The screen of type T on top once it has come, within `limit` seconds; null (and `step` named on
// the error output) when it did not.
template <class T>
std::shared_ptr<T> screenAfter(const char* step, double limit) {
  const std::function<void(double)> run = runFor;
  std::shared_ptr<T> screen;
  walk_steps::waitFor(run, step, [&] { return bool(screen = std::dynamic_pointer_cast<T>(topScreen())); }, limit);
  return screen;
}

// The new parent names themselves from the drawer: 我的资料's name row, the name typed
// (register-name.png), saved on the service, and the drawer that shows it (register-named.png).
// The drawer opened again; null when a step did not happen.
std::shared_ptr<ZQVSettingTableViewController> nameWalk(const fs::path& screenshots,
                                                        const std::shared_ptr<ZQVSettingTableViewController>& drawer) {
  const std::function<void(double)> run = runFor;
  const std::string name = "赵小燕";
  walk_steps::tap(drawer->nameImageIcon());
  auto profile = screenAfter<ZQVUserInformationViewController>("the new parent's profile", walk_steps::kStepLimit);
  if (!profile) return nullptr;
  const auto& rows = profile->dataSource();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].cellId != ZQVUserInformationViewController::kNameRow) continue;
    profile->tableViewDidSelectRowAtIndexPath(*profile->tableview(), ui::IndexPath::forRow(static_cast<int>(i), 0));
    break;
  }
  auto form = screenAfter<ZQVSettingUserNameViewController>("the name screen", walk_steps::kStepLimit);
  if (!form) return nullptr;
  form->nameField()->setText(name);
  runFor(0.5);
  if (!shoot(screenshots / "register-name.png")) return nullptr;
  form->rightItemAction();
  if (!walk_steps::waitFor(run, "the saved name back on the profile", [&] {
        auto user = ZQVUserInformation::loginUser();
        return topScreen() == profile && user && str(user->realName) == name;
      }, walk_steps::kStepLimit))
    return nullptr;
  profile->navigationController()->popToRootViewControllerAnimated(false);
  runFor(0.5);
  auto again = openDrawer();
  if (!again || again->nameLabel()->text() != name) {
    std::fprintf(stderr, "vavo: the drawer does not show the name just saved\n");
    return nullptr;
  }
  if (!shoot(screenshots / "register-named.png")) return nullptr;
  return again;
}

// A new parent registers a number of their own from the sign-in screen: the success page
// (register-success.png), the main screen as that parent and the drawer with their name, which they
// have not set yet (register-drawer.png), then set (nameWalk). Then they sign out and the drawer's sign-in screen comes
// up for the next step; null when a step did not happen.
std::shared_ptr<ZQVParentLogViewController> registerWalk(const fs::path& screenshots,
                                                         const std::shared_ptr<ZQVParentLogViewController>& signIn) {
  const std::function<void(double)> run = runFor;
  const std::string number = "13712345678";
  walk_steps::tap(signIn->registerBtn());
  auto lookUp = screenAfter<ZQVGetAccountWithImageViewController>("the registration's number and picture code", walk_steps::kStepLimit);
  if (!lookUp) return nullptr;
  runFor(1.0);  // the captcha picture
  lookUp->accountTF()->contentField()->setText(number);
  lookUp->validationTF()->contentField()->setText(kDemoPictureCode);
  lookUp->nextButtonEnable();
  walk_steps::tap(lookUp->goNext());
  auto step = screenAfter<ZQVGetAccountSecrectViewController>("the SMS code step", walk_steps::kStepLimit);
  if (!step) return nullptr;
  runFor(3.0);  // the notice that the code was sent
  step->codeTF()->setText(kDemoSmsCode);
  if (step->passwordView()) step->passwordView()->passwordTF()->setText("new2026");
  step->nextBtnClick();
  auto success = screenAfter<ZQVRegisterFinishViewController>("the registration's success page", walk_steps::kStepLimit);
  if (!success) return nullptr;
  runFor(1.0);
  if (!shoot(screenshots / "register-success.png")) return nullptr;

  walk_steps::tap(success->footerButton());  // "先随便看看 >>"
  if (!walk_steps::waitFor(run, "the main screen of the new parent", [] { return bool(ZQVTabBarCtrl::synchronizationTabBar()); },
                           10.0))
    return nullptr;
  runFor(3.0);
  auto user = ZQVUserInformation::loginUser();
  if (!user || str(user->mobile) != number || !user->genearChilds.empty()) {
    std::fprintf(stderr, "vavo: the new number is not the one signed in\n");
    return nullptr;
  }
  auto drawer = openDrawer();
  if (!drawer || drawer->nameLabel()->text() != (str(user->realName).empty() ? "请设置姓名" : str(user->realName))) {
    std::fprintf(stderr, "vavo: the drawer does not name the new parent\n");
    return nullptr;
  }
  if (!shoot(screenshots / "register-drawer.png")) return nullptr;
  drawer = nameWalk(screenshots, drawer);
  if (!drawer) return nullptr;

  if (auto delegate = ZQVAppDelegate::shared()) delegate->logOutMethod();
  runFor(1.0);
  drawer->goLoginButtonClick();
  std::shared_ptr<ZQVParentLogViewController> again;
  if (!walk_steps::waitFor(run, "the sign-in screen after signing out", [&] { return bool(again = presentedSignIn()); }, walk_steps::kStepLimit))
    return nullptr;
  runFor(0.5);
  return again;
}

// From the welcome screen through the sign-in screen into the app, a picture at each step: a
// mistyped password first, which the service refuses, then a new number's registration, then the
// account's own password.
bool walk(const fs::path& screenshots, const std::string& account, const std::string& password) {
  auto welcome = std::dynamic_pointer_cast<ZQVWelComeViewController>(topScreen());
  if (!welcome) {
    std::fprintf(stderr, "vavo: the walk starts on the welcome screen, which is not shown\n");
    return false;
  }
  welcome->sv()->setContentOffset({sys::Device::screenWidth(), 0});
  welcome->scrollViewDidEndDecelerating(*welcome->sv());
  runFor(0.5);
  if (!shoot(screenshots / "welcome-2.png")) return false;

  welcome->loginButton()->sendActionsForControlEvents(unsigned(ui::ControlEvent::TouchUpInside));
  auto signIn = screenAfter<ZQVParentLogViewController>("the sign-in screen", walk_steps::kStepLimit);
  if (!signIn) return false;
  const std::function<void(double)> run = runFor;
  auto window = ui::Window::keyWindow();
  signIn->tf_Account()->setText(account);
  signIn->tf_Secrect()->setText(password == "654321" ? "123457" : "654321");
  walk_steps::tap(signIn->logBtn());
  if (!walk_steps::waitFor(run, "the refusal of a wrong password",
                           [&] { return walk_steps::showsText(window, kRefusedSignIn); }, walk_steps::kStepLimit) ||
      !shoot(screenshots / "sign-in-refused.png")) {
    return false;
  }
  if (ZQVUserInformation::loginUser() || topScreen() != signIn) {
    std::fprintf(stderr, "vavo: a wrong password left the sign-in screen\n");
    return false;
  }
  walk_steps::waitFor(run, [&] { return !walk_steps::showsText(window, kRefusedSignIn); }, 5.0);
  signIn = registerWalk(screenshots, signIn);
  if (!signIn) return false;

  signIn->tf_Account()->setText(account);
  signIn->tf_Secrect()->setText(password);
  if (!shoot(screenshots / "sign-in.png")) return false;
  walk_steps::tap(signIn->logBtn());
  runFor(6.0);  // the reply, the main screen and the messaging login after it
  // The class group's history comes with the messaging login; its row shows once the group list
  // has come too.
  const bool groupListed = walk_steps::waitFor(run, "the class group in the conversation list", [&] {
    return walk_steps::showsText(ui::Window::keyWindow(), kClassGroup);
  }, walk_steps::kStepLimit);
  if (!shoot(screenshots / "signed-in.png")) return false;
  if (walk_steps::showsText(ui::Window::keyWindow(), kNetworkBar)) {
    std::fprintf(stderr, "vavo: the main screen shows \"%s\": the messaging login failed\n", kNetworkBar);
    return false;
  }
  return groupListed;
}


// A returning parent's homework: the tab, a synchronous homework's details, the history's two lists.
bool homeworkWalk(const fs::path& screenshots) {
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  if (!tabBar) return true;
  tabBar->selectLearningGardenViewCtrl();
  runFor(0.5);
  auto tab = tabBar->getLearningGardenViewController();
  if (!tab) return false;
  const std::function<void(double)> run = runFor;
  // The synchronous homework, once the tab lists it: its row is tapped until the details come (the
  // tab opens nothing before its child is known).
  bool shot = false;
  if (!walk_steps::waitFor(run, "the tab's synchronous homework's details", [&] {
        if (topScreen() != tabBar) return true;
        const int row = walk_steps::homeworkRow(tab->dataSource(), [](const auto& h) { return h.homeworkType == "1"; });
        if (row < 0) return false;
        if (!shot && !(shot = shoot(screenshots / "homework-tab.png"))) return true;
        tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(row, 0));
        return false;
      }, walk_steps::kStepLimit) ||
      !shot)
    return false;
  runFor(1.0);
  if (!shoot(screenshots / "homework-details.png")) return false;
  tab->navigationController()->popToViewController(tabBar, false);
  tab->rightItemAction();
  auto history = screenAfter<ZQVHistoryHomeworkViewController>("the homework history", walk_steps::kStepLimit);
  if (!history) return false;
  runFor(1.5);  // its finished list comes (the wait ends once it has)
  if (!shoot(screenshots / "homework-finished.png")) return false;
  history->isClickItem(1, "");
  runFor(2.0);
  if (!shoot(screenshots / "homework-expired.png")) return false;
  history->navigationController()->popToViewController(tabBar, false);
  return true;
}

// The feedback kit's demo thread: the service's replies and the parent's text, picture and voice
// replies from a JSON list (paths relative to the file's folder; "minutesAgo" dates a service reply).
void seedDemoFeedback(const fs::path& file) {
  auto kit = std::dynamic_pointer_cast<kits::LocalFeedbackKit>(kits::FeedbackKit::shared());
  std::ifstream in(file);
  const sys::Json replies = sys::Json::parse(in, nullptr, false);
  if (!kit || !replies.is_array()) return;
  auto bytesOf = [&](const std::string& name) {
    std::ifstream picture(file.parent_path() / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(picture)), std::istreambuf_iterator<char>());
  };
  ZQVFeedback::updateUserInfo("");
  for (const auto& reply : replies) {
    if (!reply.is_object()) continue;
    if (reply.value("from", "") == "service") {
      const double at = sys::now() - 60.0 * reply.value("minutesAgo", 0);
      kit->addServiceReply(reply.value("content", ""), static_cast<std::int64_t>(at * 1000));
      kit->get();
    } else if (reply.contains("picture")) {
      ZQVFeedback::postMessageImage(bytesOf(reply.value("picture", "")));
    } else if (reply.contains("audio")) {
      ZQVFeedback::postMessageAudio((file.parent_path() / reply.value("audio", "")).string(), reply.value("length", 1));
    } else {
      ZQVFeedback::postMessage(reply.value("content", ""));
    }
  }
}

// A returning parent's drawer and settings: the drawer opened from "me", the settings page, the
// help list and an answer, the feedback form, and the feedback conversation as its alert opens it.
bool settingsWalk(const fs::path& screenshots) {
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  if (!tabBar) return true;
  auto drawer = openDrawer();
  if (!drawer || !shoot(screenshots / "settings-drawer.png")) return false;
  auto back = [&] {
    if (auto navigation = tabBar->navigationController()) navigation->popToViewController(tabBar, false);
    runFor(0.5);
  };
  drawer->settingButClick();
  runFor(1.0);
  if (!shoot(screenshots / "settings-page.png")) return false;
  back();
  drawer->goHelpPage();
  const std::function<void(double)> run = runFor;
  auto help = screenAfter<ZQVClientHelpListViewController>("the help list", walk_steps::kStepLimit);
  if (!help || !walk_steps::waitFor(run, "the help list's questions", [&] { return !help->dataSource().empty(); },
                                    walk_steps::kStepLimit))
    return false;
  runFor(0.5);
  if (!shoot(screenshots / "settings-help.png")) return false;
  help->tableViewDidSelectRowAtIndexPath(*help->tableview(), ui::IndexPath::forRow(0, 0));
  if (!walk_steps::waitFor(run, "the first help question's answer", [&] { return topScreen() != help; }, walk_steps::kStepLimit))
    return false;
  runFor(1.5);  // the answer's page comes (the wait ends once it has)
  if (!shoot(screenshots / "settings-help-answer.png")) return false;
  topScreen()->navigationController()->popViewControllerAnimated(false);
  runFor(0.5);
  help->clientHelpBotView()->button2Click();
  if (!walk_steps::waitFor(run, "the feedback form", [&] { return topScreen() != help; }, walk_steps::kStepLimit)) return false;
  runFor(0.5);
  if (!shoot(screenshots / "settings-feedback.png")) return false;
  back();
  ZQVSettingTableViewController::popSettingTableVIewController();
  runFor(0.5);
  ZQVFeedback::setFeedBackMessageOptions(sys::Json::object());
  seedDemoFeedback(fs::path(VAVO_SOURCE_DIR) / "tools" / "demo" / "feedback" / "replies.json");
  runFor(0.5);
  auto alert = std::make_shared<ui::AlertView>("", "", std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                               std::vector<std::string>{"查看"});
  ZQVFeedback::feedbackSynchronous()->alertViewDidDismissWithButtonIndex(*alert, 1);
  runFor(1.5);
  return shoot(screenshots / "settings-conversation.png");
}

// The demo parent's groups: the list "群聊天" opens, a group's details and members, the waiting
// applications, and the creation and joining forms.
bool groupsWalk(const fs::path& screenshots) {
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(topScreen() ? topScreen()->navigationController()
                                                                                    : nullptr);
  if (!navigation || !noticesHooks().makeGroupList) return true;
  auto root = navigation->viewControllers().front();
  auto list = noticesHooks().makeGroupList();
  navigation->pushViewController(list, false);
  runFor(2.0);
  if (!shoot(screenshots / "groups-list.png")) return false;
  auto details = ZQVChatGroupDetailViewController::initWithGroupID("3002");
  navigation->pushViewController(details, false);
  runFor(2.0);
  if (!shoot(screenshots / "groups-details.png")) return false;
  if (auto group = details->zqvGroup()) {
    navigation->pushViewController(ZQVGroupMembersListVIewController::initWithGroup(group), false);
    runFor(2.0);
    if (!shoot(screenshots / "groups-members.png")) return false;
  }
  navigation->popToViewController(list, false);
  navigation->pushViewController(std::make_shared<ZQVApplyGroupViewController>(), false);
  runFor(2.0);
  if (!shoot(screenshots / "groups-applications.png")) return false;
  navigation->popToViewController(list, false);
  navigation->pushViewController(std::make_shared<ZQVCreationGroupViewController>(), false);
  runFor(2.0);
  if (!shoot(screenshots / "groups-create.png")) return false;
  navigation->popToViewController(root, false);
  // The friends: "校通讯录", a friend's card and the invitation into a group.
  auto contacts = std::make_shared<ZQVChatContactViewController>();
  navigation->pushViewController(contacts, false);
  const std::function<void(double)> run = runFor;
  std::shared_ptr<ZQVChatPersonModel> friendRecord;
  if (!walk_steps::waitFor(run, "the friend 20009 in the friends list",
                           [&] { return bool(friendRecord = ZQVChatContactDB::loadPersonWithPersonID("20009")); },
                           walk_steps::kStepLimit))
    return false;
  runFor(1.0);
  if (!shoot(screenshots / "friends-contacts.png")) return false;
  contacts->goContactCardViewController(friendRecord);
  if (!walk_steps::waitFor(run, "the friend's card", [&] { return topScreen() != contacts; }, walk_steps::kStepLimit)) return false;
  runFor(1.5);
  if (!shoot(screenshots / "friends-card.png")) return false;
  navigation->popToViewController(root, false);
  navigation->pushViewController(noticesHooks().makeGroupList(), false);
  auto invite = std::make_shared<ZQVInviteAddContactViewController>();
  invite->groupId = "3002";
  navigation->pushViewController(invite, false);
  runFor(2.0);
  if (!shoot(screenshots / "friends-invite.png")) return false;
  navigation->popToViewController(root, false);
  return true;
}

// A returning parent's notices: the home-school tab, the class and system lists, a system notice's
// details, the activities and an activity's page. The lists are opened directly from the tab.
bool noticesWalk(const fs::path& screenshots) {
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  if (!tabBar) return true;
  tabBar->selectHomeSchoolViewCtrl();
  runFor(1.0);
  if (!shoot(screenshots / "home-school.png")) return false;
  auto navigation = tabBar->navigationController();
  if (!navigation) return true;
  const std::function<void(double)> run = runFor;
  // Pushes `screen`, waits until `ready` holds (its rows have come), and shoots it.
  auto open = [&](const std::shared_ptr<ui::ViewController>& screen, const char* step, const std::function<bool()>& ready,
                  const char* picture) {
    navigation->pushViewController(screen, false);
    if (!walk_steps::waitFor(run, step, ready, walk_steps::kStepLimit)) return false;
    runFor(0.5);
    return shoot(screenshots / picture);
  };
  auto classes = std::make_shared<ZQVNotificationListViewController>();
  classes->setBackTitle("vavo");
  if (!open(classes, "the class notices", [&] { return !classes->dataSource().empty(); }, "class-notices.png")) return false;
  navigation->popToViewController(tabBar, false);
  auto system = std::make_shared<ZQVSysInNotificationViewController>();
  system->setBackTitle("vavo");
  // The last system notice with a picture, once the list has it.
  int pictured = -1;
  const auto withPicture = [&] {
    if (!system->dataSource()) return false;
    const auto& notices = *system->dataSource();
    for (std::size_t i = notices.size(); i-- > 0;)
      if (!notices[i]->imageUrl.empty()) return (pictured = static_cast<int>(i)) >= 0;
    return false;
  };
  if (!open(system, "a system notice with a picture", withPicture, "system-notices.png")) return false;
  system->tableViewDidSelectRowAtIndexPath(*system->tableview(), ui::IndexPath::forRow(pictured, 0));
  if (!walk_steps::waitFor(run, "the system notice's details", [&] { return topScreen() != system; }, walk_steps::kStepLimit))
    return false;
  runFor(1.5);
  if (!shoot(screenshots / "notice-detail.png")) return false;
  navigation->popToViewController(tabBar, false);
  auto activities = std::make_shared<ZQVActivityNotificationListViewController>();
  activities->setBackTitle("vavo");
  if (!open(activities, "the activities", [&] { return !activities->dataSource().empty(); }, "activities.png")) return false;
  activities->tableViewDidSelectRowAtIndexPath(*activities->tableview(), ui::IndexPath::forRow(0, 0));
  if (!walk_steps::waitFor(run, "the activity's page", [&] { return topScreen() != activities; }, walk_steps::kStepLimit))
    return false;
  runFor(2.0);
  if (!shoot(screenshots / "activity-page.png")) return false;
  navigation->popToViewController(tabBar, false);
  return bulletinsWalk(screenshots, shoot, runFor);
}

// The parent's conversations, reached by tapping their rows on the home-school tab: the class
// notices, the teacher's chat and the map of the place the teacher sent, and the class group's chat.
bool messagingWalk(const fs::path& screenshots, const std::optional<ChatMediaWalk>& media) {
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  if (!tabBar) return true;
  tabBar->selectHomeSchoolViewCtrl();
  runFor(0.5);
  auto list = homeSchoolChatList();
  auto navigation = tabBar->navigationController();
  if (!list || !list->tableview() || !navigation) return true;
  const std::function<void(double)> run = runFor;
  // Taps the row `wanted` picks once the list shows it, and waits for what it opens; the walk stops,
  // naming `row`, when either does not come.
  auto tapRow = [&](const char* row, const std::function<bool(const ChatListRow&)>& wanted) {
    int found = -1;
    if (!walk_steps::waitFor(run, row, [&] {
          const auto& rows = list->dataSource();
          for (std::size_t i = 0; i < rows.size(); ++i)
            if (wanted(rows[i])) return (found = static_cast<int>(i)) >= 0;
          return false;
        }, walk_steps::kStepLimit))
      return false;
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(found, 0));
    if (!walk_steps::waitFor(run, row, [&] { return navigation->topViewController() != tabBar; }, walk_steps::kStepLimit))
      return false;
    runFor(1.0);
    return true;
  };
  auto conversationWith = [](const std::string& chatter) {
    return [chatter](const ChatListRow& row) {
      const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&row);
      return conversation && *conversation && (*conversation)->chatter() == chatter;
    };
  };
  if (!tapRow("the class notices' row", [](const ChatListRow& row) {
        return ChatListViewController::dataSourceTypeWithDataSource(row) == ZQVChatListModel::kClassNotice;
      }))
    return false;
  if (!shoot(screenshots / "class-notices-row.png")) return false;
  navigation->popToViewController(tabBar, false);
  runFor(1.0);
  if (!tapRow("the teacher's conversation", conversationWith("20009"))) return false;
  {
    if (!shoot(screenshots / "chat-teacher.png")) return false;
    if (auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController())) {
      // The location the teacher sent, once the history shows it.
      std::shared_ptr<MessageModel> location;
      if (!walk_steps::waitFor(run, "the teacher's location in the chat", [&] {
            for (const auto& row : chat->dataSource()) {
              const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&row);
              if (model && *model && (*model)->type == 4) location = *model;
            }
            return bool(location);
          }, walk_steps::kStepLimit))
        return false;
      chat->routerEventWithName(kRouterEventLocationBubbleTapEventName, sys::Json::object(), {{"message", location}});
      if (!walk_steps::waitFor(run, "the location's map", [&] { return navigation->topViewController() != chat; }, walk_steps::kStepLimit))
        return false;
      runFor(1.5);
      if (!shoot(screenshots / "location.png")) return false;
      // Pictures and a voice with the teacher, who answers from a phone of their own.
      if (media) {
        navigation->popToViewController(chat, false);
        runFor(1.0);
        auto shootWindow = [&](ui::Window& window, const std::string& name) {
          const fs::path file = screenshots / name;
          if (!render::screenshot(window, file, 2)) {
            std::fprintf(stderr, "vavo: cannot write %s\n", file.string().c_str());
            return false;
          }
          std::printf("%s\n", file.string().c_str());
          return true;
        };
        if (!chatMediaWalk(chat, *media, runFor, shootWindow)) return false;
      }
    }
    navigation->popToViewController(tabBar, false);
    runFor(1.0);
  }
  if (!tapRow("the class group's conversation", conversationWith("demo-class-group"))) return false;
  if (!shoot(screenshots / "chat-group.png")) return false;
  navigation->popToViewController(tabBar, false);
  runFor(1.0);
  return true;
}

// Whether a window system is there to open a window on (before Qt is started).
bool windowingDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && (std::string(platform) == "offscreen" || std::string(platform) == "minimal")) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// The study feed opened from its row on the home-school tab, its older page after a pull, and the
// quick-arithmetic page its weekly report leads to.
bool studyFeedWalk(const fs::path& screenshots) {
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  if (!tabBar) return true;
  tabBar->selectHomeSchoolViewCtrl();
  runFor(0.5);
  auto list = homeSchoolChatList();
  auto navigation = tabBar->navigationController();
  if (!list || !list->tableview() || !navigation) return true;
  const std::function<void(double)> run = runFor;
  int feedRow = -1;
  if (!walk_steps::waitFor(run, "the study feed's row", [&] {
        const auto& rows = list->dataSource();
        for (std::size_t i = 0; i < rows.size(); ++i)
          if (ChatListViewController::dataSourceTypeWithDataSource(rows[i]) == ZQVChatListModel::kStudyFeed)
            return (feedRow = static_cast<int>(i)) >= 0;
        return false;
      }, walk_steps::kStepLimit))
    return false;
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(feedRow, 0));
  auto feed = walk_steps::screenOnTop<ZQVStudyDynamicViewController>(run, navigation, "the study feed");
  if (!feed || !walk_steps::waitFor(run, "the study feed's first page", [&] { return !feed->dataSource().empty(); },
                                    walk_steps::kStepLimit))
    return false;
  // The rows (and the explanation card's picture load) are made when the list is laid out, which
  // a headless run does only when it draws: lay it out and give the picture a moment.
  feed->view()->layoutIfNeeded();
  if (feed->tableview()) feed->tableview()->layoutIfNeeded();
  runFor(1.0);
  if (!shoot(screenshots / "feed.png")) return false;
  const auto firstPage = feed->dataSource().size();
  feed->refreshLoad();
  if (!walk_steps::waitFor(run, "the study feed's older page", [&] { return feed->dataSource().size() > firstPage; },
                           walk_steps::kStepLimit))
    return false;
  runFor(0.5);
  if (!shoot(screenshots / "feed-older.png")) return false;
  for (const auto& item : feed->dataSource()) {
    if (item->learningDynaType != "6") continue;
    feed->goDetailsClickType(92, item->studentUserId);
    runFor(2.0);
    if (!shoot(screenshots / "product.png")) return false;
    break;
  }
  navigation->popToViewController(tabBar, false);
  return true;
}

// The resident memory of this process now, in KB.
long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string device = "iphone6";
  fs::path config = fs::path(VAVO_SOURCE_DIR) / "config" / "settings.example.json";
  fs::path data = fs::temp_directory_path() / "vavo-app";
  fs::path screenshots, chatAccounts, chatHistory, signIn, microphone, addressBook;
  std::string walkAccount, talkSpec;
  bool firstFrame = false;
  double idleAfter = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--first-frame") {
      firstFrame = true;
      continue;
    }
    if (i + 1 >= argc) return usage("missing value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--device") device = value;
    else if (arg == "--config") config = value;
    else if (arg == "--data") data = value;
    else if (arg == "--screenshots") screenshots = value;
    else if (arg == "--chat-accounts") chatAccounts = value;
    else if (arg == "--chat-history") chatHistory = value;
    else if (arg == "--sign-in") signIn = value;
    else if (arg == "--walk") walkAccount = value;
    else if (arg == "--microphone") microphone = value;
    else if (arg == "--address-book") addressBook = value;
    else if (arg == "--idle-after") idleAfter = std::atof(value.c_str());
    else if (arg == "--talk") talkSpec = value;
    else return usage("unknown option " + arg);
  }
  const sys::DeviceProfile* profile = sys::DeviceProfile::find(device);
  if (!profile) return usage("unknown device " + device);
  sys::Error error;
  if (!sys::Config::load(config, &error)) {
    std::fprintf(stderr, "vavo: %s\n", error.localizedDescription().c_str());
    return 1;
  }
  sys::Device::setProfile(*profile);
  // Request signatures, passwords and the users' file names are digests of libcrypto: a program
  // that cannot open it stops before it writes or sends anything. It opens beside the toolkit's
  // start, which writes nothing of the app's.
  std::thread cryptoOpening(sys::requireCryptoLibrary);
  sys::MainLoop::shared().bindToCurrentThread();
  // However main ends, the worker queues' threads end first (after the screens, let go below, and
  // what they queued on the way out): exit() then cleans up the libraries (OpenSSL frees its locks)
  // with no worker left to use them.
  struct WorkersEnd {
    ~WorkersEnd() { sys::stopWorkerThreads(); }
  } workersEnd;
  // In the desktop window the phone's hardware is the machine's: microphone, speaker, webcam, the
  // file dialog as the album and the browser for web links. Headless runs keep the scripted and
  // silent devices and the configured pictures, so that what they draw stays the same.
  const bool desktopDevices = screenshots.empty() && !firstFrame && idleAfter < 0 && windowingDisplay();
  if (desktopDevices) {
    // The file dialog needs a widgets application; the module that has the dialog makes it.
    static int qtArgc = 1;
    static char qtName[] = "vavo";
    static char* qtArgv[] = {qtName, nullptr};
    std::string why;
    if (!media::MachineDevices::startWidgetsApplication(qtArgc, qtArgv, &why))
      std::fprintf(stderr, "vavo: no file dialog (%s)\n", why.c_str());
  }
  render::installQtBackend();
  cryptoOpening.join();
  sys::Sandbox::setUp(data, fs::path(VAVO_SOURCE_DIR) / "resources");
  // A messaging server named in the settings carries the app's messaging; without one it stays on
  // the in-process hub.
  {
    std::string why;
    if (auto server = kits::XmppChatClient::serverFromSettings(&why)) {
      kits::ChatClient::setSharedInstance(kits::XmppChatClient::create(*server));
    } else if (!why.empty()) {
      std::fprintf(stderr, "vavo: %s\n", why.c_str());
      return 1;
    }
  }
  // A headless run walks the screens on the virtual clock, continuing from now: the same steps at
  // the same moments as on the real clock, without sitting through the waits between them. The
  // desktop window and the measurements keep real time.
  // A talk with another app waits for that app in real time.
  std::optional<TalkWalk> talk;
  if (!talkSpec.empty() && !(talk = TalkWalk::fromJson(sys::Json::parse(talkSpec, nullptr, false))))
    return usage("--talk takes {\"peer\": ID, ...}");
  const bool headless = !talk && !firstFrame && idleAfter < 0 && (!screenshots.empty() || !render::DesktopWindow::hasDisplay());
  if (headless) sys::MainLoop::shared().useVirtualClock(sys::now());
  installWebPageSource();
  std::shared_ptr<media::ScriptedInput> microphoneFile;
  if (!microphone.empty()) {
    sys::Error wavError;
    microphoneFile = media::ScriptedInput::wavFile(microphone, false, &wavError);
    if (!microphoneFile) return usage("cannot read " + microphone.string() + ": " + wavError.localizedDescription());
  }
  if (desktopDevices) {
    const auto found = kits::DesktopDeviceProbe::machine();
    kits::installDesktopDevices(found, kits::pictureFileDialog(found.pictureDialog), stderr, microphoneFile);
    render::openWebLinksInSystemBrowser();
  } else if (microphoneFile) {
    media::AudioDevices::setInput(microphoneFile);
  }

  if (!addressBook.empty()) {
    if (!fs::is_regular_file(addressBook)) return usage("cannot read " + addressBook.string());
    auto book = std::make_shared<kits::LocalAddressBook>();
    book->setVCardFile(addressBook);
    book->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
    kits::AddressBook::setShared(book);
  }
  if (!chatAccounts.empty()) {
    auto accounts = readJson(chatAccounts);
    if (!accounts || !accounts->is_array()) return usage("cannot read " + chatAccounts.string());
    for (const auto& account : *accounts) {
      kits::ChatHub::shared()->registerAccount(account.value("username", ""), account.value("password", ""));
    }
  }
  if (!chatHistory.empty()) {
    if (auto failed = seedDemoChat(chatHistory)) return usage(*failed);
  }
  // The walk's teacher signs in with the password the messaging service knows last.
  std::optional<ChatMediaWalk> chatMedia;
  for (const auto& file : {chatAccounts, chatHistory}) {
    if (file.empty()) continue;
    auto json = readJson(file);
    const sys::Json* accounts = json && json->is_array() ? &*json : json && json->contains("accounts") ? &(*json)["accounts"] : nullptr;
    if (!accounts || !accounts->is_array()) continue;
    for (const auto& account : *accounts) {
      if (account.value("username", "") != "20009") continue;
      if (!chatMedia) chatMedia.emplace();
      chatMedia->teacher = "20009";
      chatMedia->teacherPassword = account.value("password", "");
    }
  }
  if (chatMedia && !chatHistory.empty()) {
    const fs::path demo = chatHistory.parent_path();
    chatMedia->parentPicture = demo.parent_path() / "files" / "avatar" / "child.png";
    chatMedia->teacherPicture = demo / "classroom.png";
    chatMedia->teacherVoice = demo / "voice.amr";
    chatMedia->voiceSeconds = 2;
  } else {
    chatMedia.reset();
  }
  // The local share kit stands in for WeChat and QQ: both count as installed and authorise an
  // account of their own. The demo service knows the WeChat one as the demo parent's; the QQ one
  // has no account until it registers.
  auto share = std::make_shared<kits::LocalShareKit>();
  for (const char* app : {"wechat", "qq"}) share->setInstalled(app, true);
  for (const char* platform : {"qq", "wxsession"}) {
    kits::SocialAccount account;
    account.userName = "demo";
    // One id for both, as the platforms give: a registration that follows a social sign-in sends
    // the user id, the next social sign-in the open id.
    account.openId = std::string("demo-") + platform + "-user";
    account.usid = account.openId;
    share->setLoginResult(platform, 200, account);
  }
  kits::ShareKit::setShared(share);
  if (!signIn.empty()) {
    auto reply = readJson(signIn);
    if (!reply) return usage("cannot read " + signIn.string());
    ZQVUserInformation::userInformationSucceed(*reply);
  }

  // The font catalogue (the font configuration and every installed face) takes a good share of
  // start-up and needs nothing of the app: it loads beside the launch, which meanwhile decodes the
  // start page's picture (the catalogue is guarded for use from any thread).
  std::thread warmUp([] { QFontDatabase::families(); });
  auto delegate = std::make_shared<ZQVAppDelegate>();
  // The screens are let go on the way out of main, while the services they detach from (the
  // messaging kit, the notification centre, the main loop) still exist: static destruction at
  // exit runs in no order a screen's destructor could rely on.
  struct AppTeardown {
    ~AppTeardown() { ui::Application::resetShared(); }
  } teardown;
  ui::Application::shared()->launch(delegate);
  warmUp.join();
  if (talk) {
    const bool talked = talkWalk(*talk, [](double seconds) { sys::MainLoop::shared().runFor(seconds); });
    // Signed off and let go as a closed window is, so that nothing of the session outlives it.
    kits::ChatClient::sharedInstance()->asyncLogoff(false);
    sys::MainLoop::shared().runFor(0.5);
    delegate.reset();
    ui::Application::resetShared();
    sys::stopWorkerThreads();
    return talked ? 0 : 1;
  }

  if (firstFrame || idleAfter >= 0) {
    if (idleAfter > 0) sys::MainLoop::shared().runFor(idleAfter);
    render::Renderer renderer(render::RenderOptions{1, true});
    const QImage frame = renderer.render(*delegate->window());
    if (frame.isNull()) return 1;
    if (idleAfter >= 0) std::printf("%ld\n", residentKb());
    return 0;
  }

  if (screenshots.empty() && !render::DesktopWindow::hasDisplay()) screenshots = "build/screenshots";
  if (!screenshots.empty()) try {
    fs::create_directories(screenshots);
    runFor(1.0);
    if (!shoot(screenshots / "start.png")) return 1;
    runFor(3.5);
    if (!shoot(screenshots / "root.png")) return 1;
    if (walkAccount.empty()) {
      auto signedIn = ZQVUserInformation::loginUser();
      if (!signedIn) return 0;
      auto shootAs = [&](const std::string& name) { return shoot(screenshots / name); };
      // A teacher walks the class address book only: the other walks follow a parent's screens.
      if (str(signedIn->userType) == "T") return walkStatus(contactsWalk(runFor, shootAs));
      const bool walked = homeworkWalk(screenshots) && noticesWalk(screenshots) &&
                          classRoadsWalk(runFor, [&](const std::string& name) { return shoot(screenshots / name); }) &&
                          childrenWalk(screenshots, shoot, runFor) && settingsWalk(screenshots) &&
                          groupsWalk(screenshots) && messagingWalk(screenshots, chatMedia) && contactsWalk(runFor, shootAs) &&
                          phoneContactsWalk(runFor, shootAs) &&
                          studyFeedWalk(screenshots) && spokenWalk(runFor, shootAs) &&
                          offlineHomeworkWalk(runFor, shootAs) &&
                          englishWalk(runFor, shootAs) &&
                          parentSchoolWalk(runFor, shootAs);
      return walkStatus(walked);
    }
    const auto colon = walkAccount.find(':');
    if (colon == std::string::npos) return usage("--walk takes ACCOUNT:PASSWORD");
    return walkStatus(walk(screenshots, walkAccount.substr(0, colon), walkAccount.substr(colon + 1)));
  } catch (const sys::SettleTimeout& stalled) {
    std::fprintf(stderr, "vavo: a walk step's work in flight did not finish (%s)\n", stalled.what());
    return walkStatus(false);
  }
  int status = 0;
  {
    render::DesktopWindow desktop(delegate->window(), 1);
    desktop.show();
    status = desktop.exec();
  }
  delegate.reset();
  ui::Application::resetShared();
  // The machine's devices may end the process here, without exit's clean-up: the queued work (a
  // chat's store, a settings file) is done first all the same.
  sys::stopWorkerThreads();
  return media::MachineDevices::finishProgram(status);
}
