// After start-up every slot of every hooks struct the app fills holds something: a slot the app
// leaves empty is a road that does nothing in the app while a test that sets it passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/AccountsHooks.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/ZQVSocialLoginView.h"
#include "children/screens/ChildrenHooks.h"
#include "classes/ClassesHooks.h"
#include "contacts/screens/ContactsHooks.h"
#include "english/EnglishHooks.h"
#include "english/VerboPracticeOpeners.h"
#include "foundation/FoundationHooks.h"
#include "groups/GroupsHooks.h"
#include "homework/HomeworkHooks.h"
#include "messaging/MessagingHooks.h"
#include "notices/NoticesHooks.h"
#include "readalong/ReadAlongHooks.h"
#include "server/ServerHooks.h"
#include "settings/SettingsHooks.h"
#include "studyfeed/StudyFeedHooks.h"
#include "support/app/AppEnvironment.h"

namespace {

// Names every empty slot of the hooks as "Struct.slot".
class EmptySlots {
 public:
  // Takes whatever type the slot has, as long as it can be tested as true or false, so slots with
  // different signatures go through the same check. The slot is tested but not called: no screen
  // is opened and no request is sent by checking it.
  template <class Slot>
  void check(const char* name, const Slot& slot) {
    // A filled slot leaves no trace; an empty one adds its name and the check goes on, so one run
    // reports the empty slots together instead of stopping at the first.
    if (!slot) empty.push_back(name);
  }
  // Names in the order of the checks below. No entries means that each slot checked was filled.
  std::vector<std::string> empty;
};

// Uses its arguments twice, as text for the name and as code for the value: VAVO_SLOT(server,
// logOut) becomes found.check("server.logOut", server.logOut). The first half of a reported name
// is therefore the local variable's name, not the struct's type, and a local called found must be
// in scope. A member that doesn't exist fails to compile.
#define VAVO_SLOT(hooks, member) found.check(#hooks "." #member, hooks.member)

// The slots are listed by hand, since C++ gives no way here to walk a struct's members. A slot
// added to a hooks struct is not covered until it gets its own line below. Call this after the
// launch, as it reads the slots as they stand at that moment.
std::vector<std::string> emptySlotsAfterStartUp() {
  EmptySlots found;
  const auto& server = serverHooks();
  VAVO_SLOT(server, loginUserId);
  VAVO_SLOT(server, memoryUserId);
  VAVO_SLOT(server, logOut);

  const auto& accounts = accountsHooks();
  VAVO_SLOT(accounts, imKitLogin);
  VAVO_SLOT(accounts, queNotification);
  VAVO_SLOT(accounts, signInFollowUps);
  VAVO_SLOT(accounts, popSettingTableViewController);
  VAVO_SLOT(accounts, rootNaviController);
  VAVO_SLOT(accounts, creationRootNaviController);
  VAVO_SLOT(accounts, noAction);
  VAVO_SLOT(accounts, selectHomeSchoolViewCtrl);
  VAVO_SLOT(accounts, bindChildListScreen);
  VAVO_SLOT(accounts, registerKinshipScreen);
  VAVO_SLOT(accounts, isChildrenList);

  // noResultPage stays empty on purpose: the look-up then opens its own no-result page.
  const auto& roads = accountRoadScreens();
  // A line for noResultPage here would make the test fail, because that slot is meant to stay
  // empty.
  VAVO_SLOT(roads, isAccountManage);
  VAVO_SLOT(roads, disabledAccountHint);

  const auto& social = socialLoginCalls();
  VAVO_SLOT(social, SocialKitConfiguration);
  VAVO_SLOT(social, qqLogin);
  VAVO_SLOT(social, wxLogin);
  VAVO_SLOT(social, sinaLogin);

  const auto& foundation = foundationHooks();
  VAVO_SLOT(foundation, appWindow);
  VAVO_SLOT(foundation, signedInAvatar);
  VAVO_SLOT(foundation, sharedUpdateView);
  VAVO_SLOT(foundation, analyticsEvent);
  VAVO_SLOT(foundation, messageDirection);
  VAVO_SLOT(foundation, groupNameForIMGroupId);
  VAVO_SLOT(foundation, regExpMatch);

  const auto& settings = settingsHooks();
  VAVO_SLOT(settings, signOut);
  VAVO_SLOT(settings, isNewVersion);
  VAVO_SLOT(settings, shareList);
  VAVO_SLOT(settings, drawerUser);
  VAVO_SLOT(settings, rootNavigation);
  VAVO_SLOT(settings, selectedTab);
  VAVO_SLOT(settings, userInformationScreen);
  VAVO_SLOT(settings, myChildrenScreen);
  VAVO_SLOT(settings, settingPageScreen);
  VAVO_SLOT(settings, helpListScreen);
  VAVO_SLOT(settings, subscriptionScreen);
  VAVO_SLOT(settings, favouritesScreen);
  VAVO_SLOT(settings, messagingLogin);
  // A struct held inside the settings hooks. The local shortens the reported names to
  // "feedback.setDelegate" and the like, without the "settings." in front.
  const auto& feedback = settings.feedback;
  VAVO_SLOT(feedback, setDelegate);
  VAVO_SLOT(feedback, setIsInFeedbaackPage);
  VAVO_SLOT(feedback, updateUserInfo);
  VAVO_SLOT(feedback, getMessage);
  VAVO_SLOT(feedback, postMessage);
  VAVO_SLOT(feedback, postMessageImage);
  VAVO_SLOT(feedback, postMessageAudio);
  VAVO_SLOT(feedback, startRecording);
  VAVO_SLOT(feedback, stopRecording);
  VAVO_SLOT(feedback, cancelRecording);
  VAVO_SLOT(feedback, saveFile);
  VAVO_SLOT(feedback, startPlaybackWithReplyId);
  VAVO_SLOT(feedback, stopPlayback);
  VAVO_SLOT(feedback, feedBackMessageList);

  const auto& notices = noticesHooks();
  VAVO_SLOT(notices, makeChatList);
  VAVO_SLOT(notices, showShareList);
  VAVO_SLOT(notices, makeGroupList);
  VAVO_SLOT(notices, reloadGroupList);
  VAVO_SLOT(notices, sendGroupNotice);
  VAVO_SLOT(notices, makeAddressBook);

  const auto& homework = homeworkHooks();
  VAVO_SLOT(homework, redPointShow);
  VAVO_SLOT(homework, isSelectedTabRoot);
  VAVO_SLOT(homework, selectLearningGardenViewCtrl);
  VAVO_SLOT(homework, spokenHomeworkDetails);
  VAVO_SLOT(homework, addChildViewController);
  VAVO_SLOT(homework, addClassViewController);
  VAVO_SLOT(homework, addSettingTableVIewController);
  VAVO_SLOT(homework, showSettingTableViewController);

  const auto& readAlong = readAlongHooks();
  VAVO_SLOT(readAlong, isSpokenHomeworkDetails);

  const auto& groups = groupsHooks();
  VAVO_SLOT(groups, signedInRealName);
  VAVO_SLOT(groups, signedInAvatar);
  VAVO_SLOT(groups, sendCmdGroupApplyMessage);
  VAVO_SLOT(groups, chatViewController);
  VAVO_SLOT(groups, profileViewController);
  // Foundation and messaging have a slot of this name too. They are separate members, so each is
  // checked, and the prefix tells which one was left empty.
  VAVO_SLOT(groups, analyticsEvent);
  VAVO_SLOT(groups, listTimeText);
  VAVO_SLOT(groups, removeFriendWithUserID);
  VAVO_SLOT(groups, addFriendWithUserID);
  VAVO_SLOT(groups, sendSMSInvitation);
  VAVO_SLOT(groups, isFriendReturnScreen);
  VAVO_SLOT(groups, sendSMSWithUserType);
  VAVO_SLOT(groups, classAddressListViewController);
  VAVO_SLOT(groups, classAddressMemberListViewController);
  VAVO_SLOT(groups, contactsFromMobileViewController);
  VAVO_SLOT(groups, addSettingTableVIewController);
  VAVO_SLOT(groups, showSettingTableViewController);

  const auto& messaging = messagingHooks();
  VAVO_SLOT(messaging, classDetails);
  VAVO_SLOT(messaging, groupDetails);
  VAVO_SLOT(messaging, personCard);
  VAVO_SLOT(messaging, memberChooser);
  VAVO_SLOT(messaging, ownProfile);
  VAVO_SLOT(messaging, groupMemberCard);
  // ListsTurnToTheNewestRoadTest opens its four lists through this slot, passing the kind of list
  // and expecting a table screen back.
  VAVO_SLOT(messaging, listScreen);
  VAVO_SLOT(messaging, analyticsEvent);

  const auto& classes = classesHooks();
  VAVO_SLOT(classes, loginUserId);
  VAVO_SLOT(classes, childUserIds);
  VAVO_SLOT(classes, loginRealName);
  VAVO_SLOT(classes, webLink);
  VAVO_SLOT(classes, socialConfiguration);
  VAVO_SLOT(classes, makeSocial);
  VAVO_SLOT(classes, makeClassMembersScreen);
  VAVO_SLOT(classes, listTimeText);

  const auto& contacts = contactsHooks();
  VAVO_SLOT(contacts, makeAddChild);

  const auto& children = childrenHooks();
  VAVO_SLOT(children, addClassScreen);
  VAVO_SLOT(children, groupListScreen);
  VAVO_SLOT(children, makeSocial);

  const auto& english = englishHooks();
  VAVO_SLOT(english, isSelectedTabRoot);
  // The practice opener is reached through a call of its own, not through englishHooks(), so it
  // needs its own local.
  const auto& practice = verboPracticeOpeners();
  VAVO_SLOT(practice, practiceScreen);

  const auto& studyFeed = studyFeedHooks();
  VAVO_SLOT(studyFeed, playVoices);
  VAVO_SLOT(studyFeed, pauseVoices);
  VAVO_SLOT(studyFeed, isVoicePlaying);
  VAVO_SLOT(studyFeed, closeRecoringVoice);
  VAVO_SLOT(studyFeed, sendModuleList);
  VAVO_SLOT(studyFeed, scanPage);
  VAVO_SLOT(studyFeed, childUserIds);
  VAVO_SLOT(studyFeed, spokenHomeworkDetails);
  VAVO_SLOT(studyFeed, wrongExerciseExplanation);
  VAVO_SLOT(studyFeed, compositionDetails);
  VAVO_SLOT(studyFeed, addChild);
  VAVO_SLOT(studyFeed, showShareList);
  VAVO_SLOT(studyFeed, isSelectedTab);
  VAVO_SLOT(studyFeed, groupNoticeList);
  // Here empty is the field holding the names, not a yes-or-no question. The caller gets its own
  // list, which outlives found.
  return found.empty;
}

#undef VAVO_SLOT

TEST(HooksWiring, StartUpLeavesNoSlotEmpty) {
  // No sign-in is stored before the launch, so the slots must be filled even when nobody is signed
  // in.
  test::AppEnvironment app;
  app.launch();
  // Lets work that is already due finish before the slots are read. The clock is not moved on, so
  // a slot filled only by work timed for later, such as the start-up work 0.1 s after launch,
  // would be reported as empty.
  app.runUntilIdle();
  // Comparing with an empty list, rather than asking whether the result is empty, makes a failure
  // print the names of the empty slots.
  EXPECT_EQ(emptySlotsAfterStartUp(), std::vector<std::string>{});
}

}  // namespace
