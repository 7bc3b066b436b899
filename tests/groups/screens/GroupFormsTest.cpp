/*
 * Drives the creation form, the group name editor and the nickname editor against a fake service.
 * A test with a screen sets the service's replies by path, pushes the screen on a live navigation
 * stack, fills its fields and calls its action directly; the answer is handled once the test's
 * clock is advanced and the main loop run. The outcome is read from the service's request log, the
 * group and member stores and the screen on top. The log outlives a single step, so it is cleared
 * where a later count must leave earlier requests out.
 */
#include <functional>
#include <memory>
#include <string>

#include "GroupScreensFixture.h"
#include "foundation/BaseViewController.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/screens/ZQVCreationGroupViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVInviteAddContactViewController.h"
#include "groups/screens/ZQVModifyGroupNameViewController.h"
#include "groups/screens/ZQVModifyGroupNickNameViewController.h"
#include "sys/NotificationCenter.h"
#include "ui/ViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

using sys::Json;

// The creation form and the two one-field editors: what they refuse before sending, what they
// send, and where they return.
class GroupForms : public GroupScreensFixture {
 protected:
  // The reply is set before the push because a list with no stored groups asks /05/0 as it
  // appears. The returned pointer lets a test check that the stack comes back to this very list.
  std::shared_ptr<ZQVGroupListViewController> listUnder() {
    showNavigation();
    auto list = std::make_shared<ZQVGroupListViewController>();
    service.reply("/05/0", {{"result", "1"}, {"msg", ""}, {"data", Json::array()}});
    push(list);
    return list;
  }
};

TEST_F(GroupForms, CreationRefusesBadTextsBeforeSending) {
  service.reply("/001/03/18", {{"result", "1"}, {"msg", ""}, {"data", {{"count", "2"}}}});
  listUnder();
  auto form = std::make_shared<ZQVCreationGroupViewController>();
  push(form);
  // Gives the form's opening request time to be answered before the fields are read and
  // overwritten.
  env.advance(0.5);
  env.runUntilIdle();
  EXPECT_EQ(form->nickNameField()->text(), "王芳") << "starts with the user's name";
  // Each row holds texts the form must refuse and the notice it then shows. With both texts empty
  // the notice is about the name, so the name is checked first. 16 characters are one above the
  // limit, which counts characters and not bytes: 15 times "班", 45 bytes in UTF-8, goes through in
  // the creation test below.
  struct Case {
    std::string name, nick, notice;
  } cases[] = {
      {"", "", "请输入群名称"},
      {repeatText("班", 16), "王芳", "班级名称不能超出15个字符"},
      {"三班", "", "请输入昵称"},
      {"三班", repeatText("a", 16), "昵称不能超出15个字符"},
  };
  for (const auto& c : cases) {
    form->groupCodeField()->setText(c.name);
    form->nickNameField()->setText(c.nick);
    form->creationClick();
    env.advance(1);
    env.runUntilIdle();
    EXPECT_TRUE(shows(c.notice)) << c.notice;
    // The pause gives this notice time to leave the screen before the next row looks for its own.
    env.advance(4);
    env.runUntilIdle();
  }
  // Checked after the loop without clearing the log, so it covers all four refusals at once.
  EXPECT_TRUE(service.requestsTo("/001/03/10").empty());
}

TEST_F(GroupForms, TheRemainingCountStaysWithinZeroToFive) {
  // The number shown is 5 minus the count, held between 0 and 5. A count of "2" gives 3, 7 would
  // give -2 and shows 0, and -3 would give 8 and shows 5. A missing or non-numeric count is taken
  // as none made. The twenty-digit text is too big for 64 bits and must end at 0, not wrap round
  // to some other number.
  struct Case {
    Json data;
    std::string text;
  } cases[] = {
      {{{"count", "2"}}, "你还可以创建3个群"}, {{{"count", 7}}, "你还可以创建0个群"},
      {{{"count", -3}}, "你还可以创建5个群"},  {Json::object(), "你还可以创建5个群"},
      {{{"count", "abc"}}, "你还可以创建5个群"}, {{{"count", "99999999999999999999"}}, "你还可以创建0个群"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZQVCreationGroupViewController::remainingText({{"result", "1"}, {"data", c.data}}), c.text) << c.data;
  }
}

TEST_F(GroupForms, CreationSendsOnceFetchesTheGroupsAndReturnsToTheList) {
  service.reply("/001/03/18", {{"result", "1"}, {"msg", ""}, {"data", {{"count", "1"}}}});
  // The delay keeps the first request unanswered while the second tap arrives; with an immediate
  // answer the test would say less about double taps.
  service.reply("/001/03/10", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", {{"groupId", "3009"}}}}).delayed(0.2));
  auto list = listUnder();
  auto form = std::make_shared<ZQVCreationGroupViewController>();
  push(form);
  env.advance(0.5);
  env.runUntilIdle();
  EXPECT_EQ(form->groupCountLabel()->text(), "你还可以创建4个群");
  screenshot("group-create");
  // Opening the list already asked /05/0. Without clearing the log, the check below that the
  // groups are fetched again would pass on that old request.
  service.clearLog();
  // Takes the place of the empty reply set by listUnder(), so a fetch after the creation finds the
  // new group.
  service.reply("/05/0", {{"result", "1"}, {"msg", ""}, {"data", Json::array({{{"groupId", "3009"}, {"imGroupId", "90009"}, {"groupName", "新群"}}})}});
  form->groupCodeField()->setText(repeatText("班", 15));
  form->creationClick();
  form->creationClick();  // a second tap while the first is under way
  env.runUntilIdle();
  env.advance(1);
  env.runUntilIdle();
  ASSERT_EQ(service.requestsTo("/001/03/10").size(), 1u);
  // The nickname field was left alone, so the user's own name goes out as the nickname. The
  // 15-character name is the longest one accepted.
  EXPECT_EQ(service.requestsTo("/001/03/10")[0].params,
            (Json{{"userId", "20001"}, {"groupName", repeatText("班", 15)}, {"groupNickName", "王芳"}}));
  // The new group comes with the offer to invite friends; "取消" returns to the list.
  auto offers = ui::AlertView::visibleAlerts();
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0]->message(), "是否邀请好友进群");
  ASSERT_TRUE(env.findByText("取消"));
  env.tap(*env.findByText("取消"));
  env.runUntilIdle();
  // Comparing pointers shows that the form is gone and that the original list, not a new one, is
  // on top.
  EXPECT_EQ(top(), list);
  EXPECT_GE(service.requestsTo("/05/0").size(), 1u) << "the groups are fetched again";
  EXPECT_TRUE(ZQVChatGroupListDB::loadGroupWithGroupID("3009"));
}

// A count of 5 leaves no group to create, yet one request is expected to go out: the refusal shown
// here is the service's own, told by result "0" and its message.
TEST_F(GroupForms, AFailedCreationShowsTheServiceMessageAndStays) {
  service.reply("/001/03/18", {{"result", "1"}, {"msg", ""}, {"data", {{"count", "5"}}}});
  service.reply("/001/03/10", {{"result", "0"}, {"msg", "群名称已存在"}});
  listUnder();
  auto form = std::make_shared<ZQVCreationGroupViewController>();
  push(form);
  form->groupCodeField()->setText("三班");
  form->creationClick();
  env.advance(1);
  env.runUntilIdle();
  EXPECT_EQ(top(), form);
  EXPECT_TRUE(shows("群名称已存在"));
  EXPECT_EQ(service.requestsTo("/001/03/10").size(), 1u) << "a refusal is never sent again";
  // The form must not stay marked as busy after a refusal, since the user is still on it and may
  // try another name.
  EXPECT_FALSE(form->creating());
}

// The signed-in user is 20001. The rows cover a member with a valid name, a manager one character
// over the limit and a manager exactly at it. The successful row comes last, so neither refusal
// starts from a renamed group.
TEST_F(GroupForms, RenameOnlyByAManagerAndStoredOnSuccess) {
  auto group = ZQVChatGroupModel::initNSDictionary(
      {{"groupId", "3002"}, {"imGroupId", "90002"}, {"groupName", "王家群"}, {"groupType", "9"}, {"managers", {"20009"}}});
  ZQVChatGroupListDB::insertOrUpdateGroups({group});
  // Set once for all the rows: clearing the log drops the recorded requests but leaves this reply
  // in force.
  service.reply("/05/16", {{"result", "1"}, {"msg", ""}});
  struct Case {
    const char* name;
    bool manager;
    std::string text;
    bool sent;
  } cases[] = {{"member", false, "新名字", false},
               {"manager, 16 units", true, repeatText("名", 16), false},
               {"manager, 15 units", true, repeatText("名", 15), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.clearLog();
    // The managers list and the isManager flag are changed together, so the group does not
    // contradict itself whichever of the two is read.
    group->managers = c.manager ? std::vector<std::string>{"20001"} : std::vector<std::string>{"20009"};
    group->isManager = c.manager;
    // A fresh stack for each row, so an editor left on top by a refused row cannot affect the next
    // one.
    showNavigation();
    auto editor = std::make_shared<ZQVModifyGroupNameViewController>();
    editor->setZqvGroup(group);
    push(editor);
    EXPECT_EQ(editor->nameField()->text(), group->groupName);
    editor->nameField()->setText(c.text);
    editor->rightItemAction();
    env.advance(1);
    env.runUntilIdle();
    EXPECT_EQ(service.requestsTo("/05/16").size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(service.requestsTo("/05/16")[0].params, (Json{{"userId", "20001"}, {"groupId", "3002"}, {"groupName", c.text}}));
      EXPECT_NE(top(), editor) << "popped";
      // Read back through the store, not from the group object at hand, to prove that the new name
      // was written.
      EXPECT_EQ(ZQVChatGroupListDB::loadGroupWithGroupID("3002")->groupName, c.text);
    } else {
      EXPECT_EQ(top(), editor);
    }
    env.advance(4);
    env.runUntilIdle();
  }
}

TEST_F(GroupForms, TheNicknameEditorWorksOnlyOnTheUsersOwnRecord) {
  service.reply("/05/15", {{"result", "1"}, {"msg", ""}});
  struct Case {
    std::string userId;
    bool sent;
  } cases[] = {{"20009", false}, {"20001", true}};
  // A record counts as the user's own when its userId is the signed-in 20001. The record of 20009
  // is in the same group and takes the same valid text, so the userId alone makes the difference.
  for (const auto& c : cases) {
    service.clearLog();
    auto member = std::make_shared<ZQVChatGroupMember>();
    member->userId = c.userId;
    member->groupId = "3002";
    member->groupNickName = "旧";
    ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({member}, "3002");
    showNavigation();
    auto editor = std::make_shared<ZQVModifyGroupNickNameViewController>();
    editor->setMember(member);
    push(editor);
    editor->nameField()->setText("小芳妈妈");
    editor->rightItemAction();
    env.advance(1);
    env.runUntilIdle();
    // An ASSERT, because the first request is indexed next and an empty log would be read out of
    // bounds.
    ASSERT_EQ(service.requestsTo("/05/15").size(), c.sent ? 1u : 0u) << c.userId;
    if (c.sent) {
      EXPECT_EQ(service.requestsTo("/05/15")[0].params,
                (Json{{"userId", "20001"}, {"groupId", "3002"}, {"groupNickName", "小芳妈妈"}}));
      EXPECT_EQ(ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20001", "3002")->groupNickName, "小芳妈妈");
    }
    env.advance(4);
    env.runUntilIdle();
  }
}

// The parent taps 返回 while a save is on its way: the service takes the new text all the same, so
// the phone stores it too when the answer comes, the lists hear of it, and the screen the parent
// went back to stays on top.
TEST_F(GroupForms, ASaveAnsweredAfterGoingBackIsStoredAndPopsNothing) {
  auto group = ZQVChatGroupModel::initNSDictionary({{"groupId", "3002"}, {"imGroupId", "90002"}, {"groupName", "王家群"},
                                                    {"groupType", "9"}, {"groupNickName", "王芳"}, {"managers", {"20001"}}});
  group->isManager = true;
  auto own = std::make_shared<ZQVChatGroupMember>();
  own->userId = "20001";
  own->groupId = "3002";
  own->groupNickName = "王芳";
  struct Case {
    const char* editor;
    std::string path;
    // Builds a new editor on a copy of the group or member. The originals keep their old names, so
    // each turn of the loop can put them back into the stores.
    std::function<std::shared_ptr<GroupTextEditorViewController>()> make;
    // Looks the record up again at each call, so the same function serves before and after the
    // answer.
    std::function<std::string()> stored;
  } const cases[] = {
      {"群名称", "/05/16",
       [&] {
         auto editor = std::make_shared<ZQVModifyGroupNameViewController>();
         editor->setZqvGroup(std::make_shared<ZQVChatGroupModel>(*group));
         return editor;
       },
       [] { return ZQVChatGroupListDB::loadGroupWithGroupID("3002")->groupName; }},
      {"我在本群的昵称", "/05/15",
       [&] {
         auto editor = std::make_shared<ZQVModifyGroupNickNameViewController>();
         editor->setMember(std::make_shared<ZQVChatGroupMember>(*own));
         return editor;
       },
       [] { return ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20001", "3002")->groupNickName; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.editor);
    // Both stores go back to the old names first, otherwise the check made before the answer could
    // meet a text saved by an earlier turn.
    ZQVChatGroupListDB::deleteAllGroups();
    ZQVChatGroupListDB::insertOrUpdateGroups({group});
    ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({own}, "3002");
    service.reply(c.path, fake::Reply::json({{"result", "1"}, {"msg", ""}}).delayed(0.5));
    int posts = 0;
    // Observing starts after the stores are filled, so those writes are not counted. The block
    // holds `posts` by reference, hence the token is dropped at the end of the turn while `posts`
    // still exists.
    auto token = sys::NotificationCenter::defaultCenter().addObserverForName(
        ZQVChatGroupListDB::kChangedNotification, nullptr, [&](const sys::Notification&) { ++posts; });
    auto below = std::make_shared<ui::ViewController>();
    showNavigation(below);
    {
      auto editor = c.make();
      push(editor);
      editor->nameField()->setText("小芳妈妈");
      editor->rightItemAction();
      // Proves that the save is still under way when the screen is popped; otherwise the rest
      // would test an ordinary save.
      ASSERT_TRUE(editor->saving());
    }  // the navigation holds the editor, and lets it go when the parent goes back
    // The answer is half a second away: the parent is back, and the editor gone, before it comes.
    // (A tap on 返回 would animate, and the tests' clock moves only once the answer is in.)
    std::weak_ptr<ui::ViewController> editor = top();
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(top(), below);
    EXPECT_TRUE(editor.expired());
    // The comparison with a std::string compares the text, where two plain char pointers would
    // compare addresses.
    EXPECT_EQ(c.stored(), c.editor == std::string("群名称") ? "王家群" : "王芳") << "not yet answered";
    // One second covers the half-second delay, so the answer comes when the editor no longer
    // exists and the saving must finish without it.
    env.advance(1);
    env.runUntilIdle();
    EXPECT_EQ(service.requestsTo(c.path).size(), 1u);
    EXPECT_EQ(c.stored(), "小芳妈妈");
    EXPECT_GE(posts, 1) << "the lists hear of it";
    EXPECT_EQ(top(), below) << "nothing more is popped";
    token.reset();
    service.clearLog();
  }
}

// The invitation needs the new group's id. With "3009" in the answer the offer appears and leads
// to the invitation screen; without an id there is no offer and the form returns straight to the
// list.
TEST_F(GroupForms, InvitingAfterCreationOpensTheInvitationForTheNewGroup) {
  service.reply("/001/03/18", {{"result", "1"}, {"msg", ""}, {"data", {{"count", "1"}}}});
  auto list = listUnder();
  auto form = std::make_shared<ZQVCreationGroupViewController>();
  push(form);
  env.advance(0.5);
  env.runUntilIdle();
  struct Case {
    const char* what;
    Json data;
    bool offered;
  };
  const Case cases[] = {
      {"with the group's id", {{"groupId", "3009"}}, true},
      {"without an id", Json::object(), false},
  };
  for (const auto& c : cases) {
    // The first row ends by popping to the list, which takes the form off the stack, so the same
    // form is pushed again for the second.
    if (top() != form) push(form);
    service.reply("/001/03/10", {{"result", "1"}, {"msg", ""}, {"data", c.data}});
    form->groupCodeField()->setText("新群");
    form->creationClick();
    env.advance(1);
    env.runUntilIdle();
    auto offers = ui::AlertView::visibleAlerts();
    ASSERT_EQ(offers.size(), c.offered ? 1u : 0u) << c.what;
    if (c.offered) {
      screenshot("group-created-offer");
      ASSERT_TRUE(env.findByText("邀请"));
      env.tap(*env.findByText("邀请"));
      env.runUntilIdle();
      auto invite = std::dynamic_pointer_cast<ZQVInviteAddContactViewController>(top());
      ASSERT_TRUE(invite) << c.what;
      EXPECT_EQ(invite->groupId, "3009");
      // Guards the size - 2 below, which would wrap round to a huge index on a stack of one. The
      // list right under the invitation shows that the form has left the stack, so going back does
      // not reach it.
      ASSERT_GE(navigation->viewControllers().size(), 2u);
      EXPECT_EQ(navigation->viewControllers()[navigation->viewControllers().size() - 2], list);
      navigation->popToViewController(list, false);
      env.runUntilIdle();
    } else {
      EXPECT_EQ(top(), list) << c.what;
    }
  }
}
