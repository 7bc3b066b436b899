/*
 * Checks the form on which a teacher writes a notice to classes, from the form checks through the
 * request to the copy kept in the sender's table. The fixture stores a teacher with two classes
 * and scripts an accepting service; tests that need a failure put another reply in its place
 * before publishing. A publish runs the checks, sends one request and files a copy whose status
 * tells whether it was accepted. The sent rows are read for the current user, so the tests that
 * change users must mind the moment at which they read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "NoticeFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "notices/NoticeUser.h"
#include "notices/screens/ZQVNoticeSendObjectTableViewController.h"
#include "notices/screens/ZQVSendNotificationViewController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"

using sys::Json;
using Composer = ZQVSendNotificationViewController;

namespace {

std::shared_ptr<ZQVClassInfoModel> composerClass(const std::string& id, const std::string& name) {
  auto info = std::make_shared<ZQVClassInfoModel>();
  info->classId = id;
  info->className = name;
  return info;
}

// Repeats whole characters, so a limit can be tested by count: 21 times 题 is 21 characters, though
// 63 bytes in UTF-8.
std::string repeated(const std::string& unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

}  // namespace

class ClassComposer : public NoticeFixture {
 protected:
  ClassComposer() {
    auto teacher = std::make_shared<ZQVLoginUserInfoModel>();
    teacher->userId = "20001";
    teacher->realName = "张老师";
    teacher->avatar = "http://example.invalid/a.png";
    teacher->classes = {composerClass("11", "一班"), composerClass("12", "二班")};
    ZQVUserInformation::synchronousInfo()->setLoginUserInfo(teacher);
    service.reply("/02/1/0", fake::Reply::result(1, ""));
    // Counts the posts of this name, so that postedCount() can tell how often the sent table was
    // announced as changed.
    sys::NotificationCenter::defaultCenter().addObserver(observer, "READSENDTABLEDB",
                                                         [this](const sys::Notification&) { posted["READSENDTABLEDB"]++; });
  }
  ~ClassComposer() override { ZQVUserInformation::resetShared(); }

  // The empty root under the form lets a test see that the form has closed: one controller is left
  // in the navigation.
  std::shared_ptr<Composer> open() {
    navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation->navigationBar()->setTranslucent(false);
    env.show(navigation);
    auto composer = std::make_shared<Composer>();
    navigation->pushViewController(composer, false);
    env.runUntilIdle();
    return composer;
  }
  // The text of the notice on screen, "" when none.
  std::string notice() {
    // The wait overlay is a ProgressHUD too but not in text mode, so it is passed over. With two
    // texts on screen the first one found wins, which is why tests wait for one to go before
    // causing the next.
    for (const auto& hud : env.findAllOf<ui::ProgressHUD>()) {
      if (hud->mode() == ui::ProgressHUDMode::Text) return hud->labelText();
    }
    return "";
  }
  // Calls the change handler by hand, as typing would, so that the counter and the placeholder
  // follow the new text.
  void fill(Composer& composer, const std::string& title, const std::string& text) {
    composer.noftTitleField()->setText(title);
    composer.tv()->setText(text);
    composer.textViewDidChange(*composer.tv());
  }
  void publish(Composer& composer) {
    env.tap(*env.findByText("发布"));
    env.advance(0.1);
  }
  // Reads from the newest row on, in the table of the user in force at the time of the call.
  ZQVOperationNotificatio::SentNotices sent() { return ZQVOperationNotificatio::getSendArrayStartItem(0); }
  // Another user on the phone (nobody for none), as the service hooks and the stored user see it.
  void signInAs(const std::optional<std::string>& userId) {
    // The hooks' user and the stored user have to change together, or the form and the table would
    // disagree on who is signed in. For nobody, the stored record is still replaced but its id is
    // left unset.
    user = userId;
    auto signedIn = std::make_shared<ZQVLoginUserInfoModel>();
    if (userId) signedIn->userId = *userId;
    signedIn->classes = {composerClass("11", "一班")};
    ZQVUserInformation::synchronousInfo()->setLoginUserInfo(signedIn);
  }

  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ClassComposer, FormChecksComeOneAtATimeInOrder) {
  auto composer = open();
  EXPECT_TRUE(env.findByText("新建通知"));
  EXPECT_EQ(composer->countLabel()->text(), "还可输入140字");
  struct Case {
    const char* name;
    // The cases share one form and a class once chosen stays chosen, so a case without classes
    // works only at the start.
    bool classes;
    // Lengths count UTF-16 units: 19 characters and an emoji make 19 + 2 = 21, one over the limit
    // of 20.
    std::string title, text;
    std::string shown;  // "" : accepted
  } const cases[] = {
      {"no class comes first", false, "", "", "请选择班级"},
      {"spaces only", true, " \t ", "内容", "请输入通知标题"},
      {"21 units", true, repeated("题", 21), "内容", "通知标题不能超过20个字符"},
      {"a text of spaces", true, "标题", "   ", "请输入通知内容"},
      {"141 units", true, "标题", repeated("字", 141), "输入字数超出限制"},
      {"an emoji is two units", true, repeated("题", 19) + "😀", "内容", "通知标题不能超过20个字符"},
  };
  // Each case breaks the rule it names and passes those checked before it: class, blank title,
  // title length, blank text, text length. The first leaves everything empty and still gets the
  // class message alone. A refused form must neither send nor file a copy.
  for (const auto& c : cases) {
    if (c.classes) composer->chooseClass({composerClass("11", "一班")});
    fill(*composer, c.title, c.text);
    publish(*composer);
    EXPECT_EQ(notice(), c.shown) << c.name;
    EXPECT_TRUE(service.requestsTo("/02/1/0").empty()) << c.name;
    EXPECT_TRUE(sent().empty()) << c.name;
    // Long enough for the message to go, so the next case does not read this one's text.
    env.advance(3.5);
  }

  // The counter: the remaining number, or the excess in red.
  struct Count {
    int length;
    const char* text;
    bool red;
  } const counts[] = {{0, "还可输入140字", false}, {140, "还可输入0字", false}, {141, "超出1字", true}};
  // The counter shows 140 less the length: 0 gives 140, 140 gives 0 and is still not red, 141
  // gives an excess of 1 in red. The placeholder hides from the first character on.
  for (const auto& c : counts) {
    fill(*composer, "标题", repeated("字", c.length));
    EXPECT_EQ(composer->countLabel()->text(), c.text);
    EXPECT_EQ(composer->countLabel()->textColor() == ui::Color::red(), c.red) << c.text;
    EXPECT_EQ(composer->noftTextPLabel()->isHidden(), c.length > 0);
  }
  // Both fields are exactly at their limits. The refused cases sent nothing, so the one request
  // counted is this one.
  fill(*composer, repeated("题", 20), repeated("字", 140));
  publish(*composer);
  env.advance(1);
  EXPECT_EQ(service.requestsTo("/02/1/0").size(), 1u) << "20 and 140 are accepted";
}

TEST_F(ClassComposer, ChoosingClassesThenPublishing) {
  auto composer = open();
  // Through the choice: 二班 then 一班.
  env.tap(*composer->bookmarkBtn());
  env.advance(1);
  auto choice = std::dynamic_pointer_cast<ZQVNoticeSendObjectTableViewController>(navigation->topViewController());
  ASSERT_TRUE(choice);
  env.tap(*env.findByText("二班"));
  env.tap(*env.findByText("一班"));
  env.tap(*env.findByText("确定"));
  env.advance(1);
  ASSERT_EQ(navigation->topViewController(), composer);
  EXPECT_EQ(composer->noftClassLabel()->text(), "二班,一班");
  // Positions are compared with the neighbour above, not with fixed numbers, so the gaps are
  // checked whatever height the chosen class names take.
  EXPECT_DOUBLE_EQ(composer->titleBgView()->frame().y(), composer->topView()->frame().maxY() + 20);
  EXPECT_DOUBLE_EQ(composer->textBgView()->frame().y(), composer->titleBgView()->frame().maxY() + 20);
  EXPECT_DOUBLE_EQ(composer->countLabel()->frame().y(), composer->textBgView()->frame().maxY() + 10);

  // An empty answer keeps the choice; reopening shows it.
  composer->chooseClass({});
  EXPECT_EQ(composer->selectedArray().size(), 2u);

  // A failure keeps the form and a status "2" copy; the next publish rewrites that one row.
  service.reply("/02/1/0", fake::Reply::result(0, "班级已解散"));
  fill(*composer, "家长会", "周五下午三点");
  // Called directly and not through publish(), whose wait could let the reply in. The second call
  // has to come while isSend() is still true, which is the state that turns it away.
  composer->rightItemAction();
  EXPECT_TRUE(composer->isSend());
  EXPECT_EQ(env.findAllOf<ui::ProgressHUD>().size(), 1u) << "the wait overlay";
  composer->rightItemAction();  // a quick second tap while sending
  env.runUntilIdle();
  // The failure message comes with a delay after the reply, so running until idle is not enough to
  // see it.
  env.advance(1.0);
  EXPECT_FALSE(composer->isSend());
  EXPECT_EQ(service.requestsTo("/02/1/0").size(), 1u) << "one request for a double tap";
  EXPECT_EQ(notice(), "班级已解散");
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0]->status, "2");
  EXPECT_EQ(navigation->topViewController(), composer);
  EXPECT_EQ(postedCount("READSENDTABLEDB"), 1);
  env.advance(3.5);

  struct Failure {
    const char* name;
    fake::Reply reply;
  } const failures[] = {{"not JSON", fake::Reply::text("<html>")}, {"transport", fake::Reply::dropped()}};
  // Neither reply carries a message from the service, so the general network text is shown. The
  // row keeps status "2", ready for another try.
  for (const auto& f : failures) {
    service.reply("/02/1/0", f.reply);
    publish(*composer);
    env.advance(1.0);
    EXPECT_EQ(notice(), "网络异常稍后重试") << f.name;
    EXPECT_EQ(sent()[0]->status, "2") << f.name;
    env.advance(3.5);
  }

  service.reply("/02/1/0", fake::Reply::result(1, ""));
  publish(*composer);
  env.advance(1.0);
  // Earlier failed tries went to the same path; back() picks the one that was accepted. Its ids
  // stand in the order of the taps, 12 before 11, not in the order of the teacher's classes.
  const auto request = service.requestsTo("/02/1/0").back().params;
  EXPECT_EQ(request["objectIds"], Json::array({"12", "11"}));
  EXPECT_EQ(request["title"], "家长会");
  EXPECT_EQ(request["content"], "周五下午三点");
  EXPECT_EQ(request["objectType"], "2");
  EXPECT_EQ(request["noticeType"], "1");
  EXPECT_EQ(request["sendUserId"], "20001");
  // The failed tries and the accepted one share a single row, whose status has gone from "2" to
  // "1". Ids and names are joined by commas in the same order, so they can be matched by position.
  const auto rows = sent();
  ASSERT_EQ(rows.size(), 1u) << "one row for the notice";
  EXPECT_EQ(rows[0]->status, "1");
  EXPECT_EQ(rows[0]->objectIds, "12,11");
  EXPECT_EQ(rows[0]->objectNames, "二班,一班");
  EXPECT_EQ(rows[0]->sendRealName, "张老师");
  EXPECT_EQ(rows[0]->pushType, "1");
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back at the root";
}

TEST_F(ClassComposer, LineBreaksEndEditingAndCancelDiscards) {
  auto composer = open();
  env.tap(*composer->noftTitleField());
  env.type("标题");
  env.type("\n");
  EXPECT_TRUE(composer->tv()->isFirstResponder()) << "return moves to the text";
  env.type("第一行");
  env.type("\n");
  // The line break is taken as the end of editing and is not put into the text.
  EXPECT_EQ(composer->tv()->text(), "第一行");
  EXPECT_FALSE(composer->tv()->isFirstResponder());
  composer->chooseClass({composerClass("11", "一班")});
  const auto path = std::filesystem::current_path() / "screenshots" / "notices" / "compose-notice.png";
  std::filesystem::create_directories(path.parent_path());
  ASSERT_TRUE(env.screenshot(path));
  const auto shot = env.snapshot();
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, test::UiEnvironment::frameInWindow(*composer->noftClassLabel()),
                                             ui::Color::rgb256(99, 163, 9)),
            20)
      << "the chosen class in green";
  // Class, title and text are filled in by now, so the form could be published; cancelling must
  // still send and file nothing.
  env.tap(*env.findByText("取消"));
  env.advance(1);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_TRUE(service.requestsTo("/02/1/0").empty());
  EXPECT_TRUE(sent().empty());
}

TEST_F(ClassComposer, TheErrorShowsSixTenthsOfASecondAfterTheFailure) {
  auto composer = open();
  composer->chooseClass({composerClass("11", "一班")});
  fill(*composer, "家长会", "周五下午三点");
  service.reply("/02/1/0", fake::Reply::result(0, "班级已解散"));
  composer->rightItemAction();
  env.runUntilIdle();  // the reply has come: the overlay is gone
  // The waiting time is measured from here, so the send must be over at this point.
  ASSERT_FALSE(composer->isSend());
  // Brackets the delay of 0.6 seconds: nothing yet at 0.55, the message by 0.65.
  env.advance(0.55);
  EXPECT_EQ(notice(), "");
  env.advance(0.1);
  EXPECT_EQ(notice(), "班级已解散");
}

// The reply comes after a sign-out, or after another parent signed in on the phone: the accepted
// copy is still rewritten in its author's table, and nothing lands in the next user's.
TEST_F(ClassComposer, TheCopyStaysWithItsAuthorWhenTheUserChangesMidSend) {
  struct Change {
    const char* name;
    std::optional<std::string> next;
  } const changes[] = {{"signed out", std::nullopt}, {"another parent", "20002"}};
  // The author's table keeps its rows between rounds, so it holds one after the first and two
  // after the second. The newest comes first, and the content, set to the round's name, proves
  // that row 0 belongs to this round.
  std::size_t published = 0;
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    signInAs("20001");
    auto composer = open();
    composer->chooseClass({composerClass("11", "一班")});
    fill(*composer, "家长会", change.name);
    composer->rightItemAction();
    // Without a request under way the change of user below would come too late to test anything.
    ASSERT_TRUE(composer->isSend());
    ++published;

    // Has to come before the environment runs, since running it delivers the reply.
    signInAs(change.next);
    env.runUntilIdle();
    env.advance(1.0);
    EXPECT_FALSE(composer->isSend());
    EXPECT_TRUE(sent().empty()) << "nothing filed under the user signed in now";
    // From here to the end of the round sent() reads the author's table, so the check on the
    // present user's table has to stand above this line.
    NoticeUser::Scope author("20001");
    const auto rows = sent();
    ASSERT_EQ(rows.size(), published);
    EXPECT_EQ(rows[0]->content, change.name);
    EXPECT_EQ(rows[0]->status, "1");
    EXPECT_EQ(rows[0]->sendUserId, "20001");
  }
}
