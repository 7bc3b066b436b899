#pragma once
#include <memory>

// Tells the foundation's screens and widgets where the app shell, the signed-in user and the chat
// and contacts services are (call once at start-up, after the delegate is installed).
void registerFoundationHooks();

// Tells the settings how to make the sign-in screen that the sign-in prompts present.
void registerSettingsHooks();

// Tells the account roads which screens of the account settings they meet: the account-and-security
// page a phone change returns to, and the disabled-account card.
void registerAccountRoadScreens();
// Tells the sign-in screen's social row where the share wrapper's set-up and sign-in calls are.
void registerSocialLoginCalls();
// Tells the notice screens where the conversation list and the share panel are.
void registerNoticesHooks();
// Tells the homework screens where the tab bar's homework dot and selection are and how to make the
// spoken homework details.
void registerHomeworkHooks();
// Tells the read-along screens which screen is the spoken homework details they go back to.
void registerReadAlongHooks();
// Tells groups/ the signed-in user's name and avatar and how group applications are sent.
void registerGroupsHooks();
// Tells the class screens who is signed in, where the share wrapper is and how to open a class's
// address book.
void registerClassesHooks();
// Tells the contacts screens how to open a chat with a person or a class group.
void registerContactsHooks();
// Tells the children screens how to open the class screens and the group list, the account roads
// and the success page where the children screens are, and the drawer how to open "我的孩子".
void registerChildrenHooks();
// Tells the learning tab which tab is selected.
void registerEnglishHooks();
// Tells the study feed and the product pages where the scan page, the children, the spoken-homework
// details, the bind-a-child screen and the learning-events request are.
void registerStudyFeedHooks();

class ChatListViewController;
// Tells the notice screens how to make the conversation list and the chat screens where the class,
// group, person and notice screens are; keeps the list made last for the event hub.
void registerMessagingHooks();
// The home-school tab's conversation list, while one lives.
std::shared_ptr<ChatListViewController> homeSchoolChatList();
