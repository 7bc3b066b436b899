#pragma once
#include <functional>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "foundation/ZQVShareFinishReceiver.h"
#include "settings/ZQVFeedbackDataDelegate.h"

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

// The signed-in user as the drawer shows it.
struct DrawerUser {
  bool hasRecord = false;  // a user record exists, signed in or not
  bool signedIn = false;   // a record with a non-empty user id
  std::string userType;    // "T" teacher, "G" parent
  std::string realName;
  std::string avatar;
  std::size_t children = 0;
};

// What the settings reach of the app shell, which stands above them. The shell fills these at
// start-up; an unset hook does nothing (answers false).
struct SettingsHooks {
  // Signs the user out through the application delegate (a no-op when nobody is signed in).
  std::function<void()> signOut;
  // Whether the start-up version check found a newer version.
  std::function<bool()> isNewVersion;
  // Shows the share panel for a sharing screen.
  ZQVShowShareList shareList;

  // --- The drawer ---
  std::function<DrawerUser()> drawerUser;
  // The root navigation around the main tab bar, and the tab bar's selected screen.
  std::function<std::shared_ptr<ui::NavigationController>()> rootNavigation;
  std::function<std::shared_ptr<ui::ViewController>()> selectedTab;
  // The screens the drawer opens; an unset maker or a null screen opens nothing.
  using ScreenMaker = std::function<std::shared_ptr<ui::ViewController>()>;
  ScreenMaker userInformationScreen;
  ScreenMaker myChildrenScreen;
  ScreenMaker settingPageScreen;
  ScreenMaker helpListScreen;
  ScreenMaker subscriptionScreen;
  ScreenMaker favouritesScreen;

  // --- The feedback conversation ---
  ZQVFeedbackCalls feedback;
  // The application delegate's messaging sign-in.
  std::function<void()> messagingLogin;
};

void setSettingsHooks(SettingsHooks hooks);
const SettingsHooks& settingsHooks();
