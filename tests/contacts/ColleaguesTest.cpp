/*
 * Drives the colleague list, its row cell and the colleague's card against scripted service
 * replies, then checks the requests sent, the texts on screen and the frames of views. List tests
 * script a reply, show the controller and let the main loop settle before looking, since answers
 * and searches arrive later than the call that caused them. Card tests build the user by hand, so
 * no list request comes first. Where one cell or one list serves several cases, its state carries
 * over from case to case, and the order of the cases matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "QueueGate.h"
#include "SectionKeys.h"
#include "TeacherFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "contacts/screens/ZQVColleagueDetailViewController.h"
#include "contacts/screens/ZQVColleaguesCell.h"
#include "contacts/screens/ZQVCommunicationUserContactView.h"
#include "contacts/screens/ZQVMyColleaguesDB.h"
#include "contacts/screens/ZQVMyColleaguesListViewController.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "messaging/ChatViewController.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

using sys::Json;

namespace {

// The reply for "/06/4" has to be scripted before the list is shown, because showing the list is
// what sends the request. The overload without arguments wraps colleagues() in a successful
// answer, and tests use it when the content of the reply is not their subject.
class Colleagues : public TeacherFixture {
 protected:
  std::shared_ptr<ZQVMyColleaguesListViewController> openList(const Json& reply) {
    app.service.reply("/06/4", reply);
    auto list = std::make_shared<ZQVMyColleaguesListViewController>();
    show(list);
    settle();
    return list;
  }
  std::shared_ptr<ZQVMyColleaguesListViewController> openList() {
    return openList({{"result", "1"}, {"msg", ""}, {"data", colleagues()}});
  }
  // Selects the row of a colleague by name in the list.
  void tapRow(ZQVMyColleaguesListViewController& list, const std::string& name) {
    // Each section is an object with a single key, the letter, whose value is the array of rows.
    // begin().value() therefore reaches the rows without knowing the letter.
    const Json& sections = list.dataSource();
    for (std::size_t s = 0; s < sections.size(); ++s) {
      const Json& rows = sections[s].begin().value();
      for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r]["name"] == name) {
          // The row is brought into view and the loop run first, so the selection acts on a list
          // that is already laid out. The delegate method is then called directly instead of
          // simulating a touch.
          list.tableview()->scrollToRowAtIndexPath({int(s), int(r)}, ui::TableViewScrollPosition::Top, false);
          app.runUntilIdle();
          list.tableViewDidSelectRowAtIndexPath(*list.tableview(), {int(s), int(r)});
          settle();
          return;
        }
      }
    }
    // This records a failure but does not stop the calling test, so a misspelt name shows up here
    // first and then in the checks that follow.
    ADD_FAILURE() << "no row " << name;
  }
};

// The right side depends on who the row is before it depends on the number: the teacher's own row
// says 本人 although it has a mobile, and a colleague on the app shows no button at all. For the
// others, an empty mobile and the text "(null)" count alike as no number.
TEST_F(Colleagues, TheRowsRightSideFollowsWhoTheColleagueIs) {
  struct Case {
    const char* name;
    Json row;
    const char* title;
    bool hidden;
    bool enabled;
  } cases[] = {
      {"the teacher himself, on the app", {{"userId", "20009"}, {"isImUser", "1"}, {"mobile", "13900139000"}}, "本人", false, false},
      {"on the app", {{"userId", "20010"}, {"isImUser", "1"}, {"mobile", ""}}, "", true, false},
      {"a number to invite", {{"userId", "20011"}, {"isImUser", "0"}, {"mobile", "13812345678"}}, "邀请", false, true},
      {"no number", {{"userId", "20012"}, {"isImUser", "0"}, {"mobile", ""}}, "无联系方式", false, false},
      {"number \"(null)\"", {{"userId", "20013"}, {"isImUser", ""}, {"mobile", "(null)"}}, "无联系方式", false, false},
  };
  // One cell takes all five rows in turn, as a reused table cell would. The second case hides the
  // button, so the third also proves that filling the cell shows it again.
  auto cell = ZQVColleaguesCell::initWithStyle(ui::TableViewCellStyle::Value1, "identifier");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cell->setInviteBtnStatueWithDataSource(c.row);
    EXPECT_EQ(cell->rightButtonTitle(), c.title);
    EXPECT_EQ(cell->inviteBtn()->isHidden(), c.hidden);
    // The enabled state is compared for visible buttons only, so the value given for the hidden
    // case has no effect.
    if (!c.hidden) {
      EXPECT_EQ(cell->inviteBtn()->isEnabled(), c.enabled);
    }
  }
}

// The right-hand button sits by the screen's width, also in rows the list lays out narrower once
// it shows its side index.
TEST_F(Colleagues, TheRightHandButtonKeepsItsPlaceBesideTheIndex) {
  auto list = openList();
  const double W = sys::Device::screenWidth();
  // The first pass reads the rows as they came up, the second after a reload with the side index
  // already present, which is when rows get the narrower width.
  for (const bool reloaded : {false, true}) {
    SCOPED_TRACE(reloaded ? "rows laid out again" : "rows as first shown");
    if (reloaded) {
      list->tableview()->reloadData();
      app.runUntilIdle();
    }
    // Without an index bar in the view tree the rows would keep their full width and the position
    // check would prove nothing, so the test stops here.
    ASSERT_TRUE(list->tableview()->indexBar() && list->tableview()->indexBar()->superview());
    std::map<std::string, double> xs;
    for (const auto& view : list->tableview()->visibleCells()) {
      auto cell = std::dynamic_pointer_cast<ZQVColleaguesCell>(view);
      // Rows with an empty title, those of colleagues on the app, are skipped. Rows sharing a
      // title share one entry, and the last one read wins.
      if (cell && !cell->rightButtonTitle().empty()) xs[cell->rightButtonTitle()] = cell->inviteBtn()->frame().minX();
    }
    // Comparing whole maps also demands that all three titles are among the visible rows. With a
    // screen 320 wide the expected positions are 236, 236 and 216; the longer 无联系方式 starts 20
    // further left.
    EXPECT_EQ(xs, (std::map<std::string, double>{{"本人", W - 84}, {"邀请", W - 84}, {"无联系方式", W - 104}}));
  }
}

// The typed text decides whether the number is visible, and the match decides how it is split.
// "234" cuts 13812345678 into 1381, 234 and 5678; "999" matches nothing and leaves one piece. For
// "王" the label is hidden yet still holds the full number, and an empty mobile reads 暂无号码.
TEST_F(Colleagues, SearchResultsShowTheNumberOnlyForDigitsWithTheDigitsMarked) {
  auto cell = ZQVColleaguesCell::initWithStyle(ui::TableViewCellStyle::Default, "ColleaguesCell");
  const Json results = Json::array({{{"name", "王老师"}, {"mobile", "13812345678"}, {"isImUser", "0"}},
                                    {{"name", "王二"}, {"mobile", ""}, {"isImUser", "0"}}});
  struct Case {
    const char* search;
    int row;
    bool shown;
    std::vector<std::string> runs;  // the number's pieces; the middle one is the green match
  } cases[] = {
      {"234", 0, true, {"1381", "234", "5678"}},
      {"999", 0, true, {"13812345678"}},
      {"王", 0, false, {"13812345678"}},
      {"138", 1, true, {"暂无号码"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    cell->showCellWithSearchDataSource(results, {0, c.row}, c.search);
    EXPECT_EQ(cell->mobileLabel()->isHidden(), !c.shown);
    ASSERT_TRUE(cell->mobileLabel()->attributedText());
    std::vector<std::string> runs;
    for (const auto& run : cell->mobileLabel()->attributedText()->runs) {
      // Empty pieces are ignored, so the expectation lists just the text a reader would see.
      if (!run.text.empty()) runs.push_back(run.text);
    }
    EXPECT_EQ(runs, c.runs);
    // Three pieces mean that a match was found with text on both sides, so runs[1] is the matched
    // part.
    if (c.runs.size() == 3) {
      const auto& green = cell->mobileLabel()->attributedText()->runs[1].color;
      ASSERT_TRUE(green);
      EXPECT_EQ(*green, ui::Color::rgb256(99, 163, 9));
    }
    // The name moves up to 4 to make room for the number below it, and sits at 15 when the number
    // is hidden.
    EXPECT_EQ(cell->nameLabel()->frame().minY(), c.shown ? 4 : 15);
  }
  // The last result draws its line across the whole row, others from 72.
  EXPECT_EQ(cell->lineView()->frame().minX(), 0);
  cell->showCellWithSearchDataSource(results, {0, 0}, "1");
  EXPECT_EQ(cell->lineView()->frame().minX(), 72);
  // Section 3 lies beyond the single section given, and the answer is no header instead of an
  // out-of-range read.
  EXPECT_FALSE(ZQVColleaguesCell::viewForHeaderInSection(3, Json::array({{{"A", Json::array()}}})));
}

TEST_F(Colleagues, TheListShowsTheServicesColleaguesInLetterSections) {
  // (A reply holding a null is never kept, so this one spells the missing number as text.)
  Json entries = colleagues();
  entries[4]["mobile"] = "(null)";
  auto list = openList({{"result", "1"}, {"msg", ""}, {"data", entries}});
  // Opening the list costs exactly one request; the later counts in this test build on this
  // number.
  EXPECT_EQ(app.requestsTo("/06/4").size(), 1u);
  EXPECT_EQ(sectionKeysOf(list->dataSource()), (std::vector<std::string>{"C", "L", "W", "Z"}));
  EXPECT_EQ(list->allKeysArray(), (std::vector<std::string>{"C", "L", "W", "Z"}));
  EXPECT_TRUE(app.findByText("我的同事"));
  EXPECT_TRUE(app.findByText("一键邀请"));
  EXPECT_TRUE(app.findByText("王老师"));
  EXPECT_TRUE(app.findByText("邀请"));
  EXPECT_FALSE(app.findByText("加载数据..."));
  EXPECT_FALSE(app.findByText("更新数据...100%"));
  // The sections stand in the order C, L, W, Z, so "W" gives 2. The star leads to the first
  // section, and a letter without colleagues, such as "Q", gives -1.
  struct Index {
    const char* title;
    std::optional<int> section;
  } index[] = {{"★", 0}, {"W", 2}, {"Q", -1}};
  for (const auto& c : index) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(list->tableViewSectionForSectionIndexTitle(*list->tableview(), c.title, 0), c.section);
  }
  std::filesystem::create_directories("screenshots/contacts");
  app.snapshot().save("screenshots/contacts/colleagues.png");

  // A second visit within 150 days asks nothing; a pull-down asks again.
  navigation->popToRootViewControllerAnimated(false);
  // A new controller is used, so the four sections found below cannot be left over from the first
  // object. They come from what the first visit kept, as the request count stays at 1.
  auto again = std::make_shared<ZQVMyColleaguesListViewController>();
  show(again);
  settle();
  EXPECT_EQ(app.requestsTo("/06/4").size(), 1u);
  EXPECT_EQ(again->dataSource().size(), 4u);
  // The explicit refresh goes to the service in spite of the kept data, raising the count to 2,
  // and must clear the reloading flag once the answer is in.
  again->refreshView();
  settle();
  EXPECT_EQ(app.requestsTo("/06/4").size(), 2u);
  EXPECT_FALSE(again->reloading());
}

// Progress updates reuse the overlay they find. The pointer is compared, not just the text,
// because a second overlay stacked over the first would show the right text too. Reaching "100%"
// is what marks everything as loaded.
TEST_F(Colleagues, ProgressShowsInOneOverlay) {
  auto list = openList();
  list->updateProgress("0%");
  auto first = list->HUD();
  ASSERT_TRUE(first);
  EXPECT_TRUE(app.findByText("更新数据...0%"));
  list->updateProgress("33%");
  EXPECT_EQ(list->HUD(), first);
  EXPECT_TRUE(app.findByText("更新数据...33%"));
  list->updateProgress("100%");
  EXPECT_TRUE(list->allLoad());
}

// The pull-down has to end on each outcome, not just on a filled answer; otherwise the list would
// stay in its reloading state after an HTTP error or an empty array.
TEST_F(Colleagues, AFailedOrEmptyRefreshStillEndsThePullDown) {
  struct Case {
    const char* name;
    fake::Reply reply;
  } cases[] = {
      {"HTTP 500", fake::Reply::withStatus(500)},
      {"no colleagues", fake::Reply::result(1, "", Json::array())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = openList();
    // The bad reply replaces the good one after openList() has finished, so the list starts out
    // filled and it is the refresh that meets the failure.
    app.service.reply("/06/4", c.reply);
    list->refreshView();
    settle();
    EXPECT_FALSE(list->reloading());
    // The list is popped so that the next case opens its own list from the root.
    navigation->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// A single "1" finds nobody although it occurs in the numbers, while "138" finds two colleagues by
// number and "王" finds one by name. Starting to edit moves the bar to 20 and turns search mode on;
// cancelling undoes both and clears the text.
TEST_F(Colleagues, SearchingFindsNamesAndNumbersAndOnlyTheLastTextShows) {
  auto list = openList();
  auto bar = list->searchBar();
  list->searchBarShouldBeginEditing(*bar);
  EXPECT_TRUE(list->isSearch());
  EXPECT_EQ(bar->frame().minY(), 20);
  struct Case {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {{"1", {}}, {"138", {"李老师", "王老师"}}, {"王", {"王老师"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    list->searchBarTextDidChange(*bar, c.text);
    // The search runs on its own queue and delivers through the main loop, so the results are not
    // there yet when the text change returns.
    settle(0.1);
    std::vector<std::string> names;
    for (const auto& row : list->searchController()->resultsSource()) names.push_back(row["name"]);
    // Sorting leaves the order of the results out of the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
  }
  // "赵" found its colleague, and "陈" is typed before that answer reaches the main loop: the
  // answer for "赵" is dropped, and only "陈"'s shows.
  auto shownNames = [&] {
    std::vector<std::string> names;
    for (const auto& row : list->searchController()->resultsSource()) names.push_back(row["name"]);
    return names;
  };
  list->searchBarTextDidChange(*bar, "赵");
  {
    // The block limits the gate's life: the check for a stale answer runs while the gate exists,
    // and the final check after it is gone.
    QueueGate gate(*list->searchQueue());
    list->searchBarTextDidChange(*bar, "陈");
    // Anything already due on the main loop runs now, so an answer for "赵" that had been posted
    // gets its chance to show and must be discarded.
    sys::MainLoop::shared().runDue();
    const auto stale = shownNames();
    // Only the absence of 赵老师 is required here, because the answer for "陈" may still be on its
    // way.
    EXPECT_EQ(std::count(stale.begin(), stale.end(), "赵老师"), 0) << "an older text's answer";
  }
  settle(0.1);
  EXPECT_EQ(shownNames(), std::vector<std::string>{"陈老师"});
  list->searchBarCancelButtonClicked(*bar);
  EXPECT_FALSE(list->isSearch());
  EXPECT_EQ(bar->frame().minY(), 0);
  EXPECT_EQ(list->searchText(), "");
}

TEST_F(Colleagues, ARowOpensTheColleaguesCardWithTheClassesTheyTeach) {
  // The handler answers for 20011 alone and refuses other ids. It lists class 7005 before 7002 and
  // gives 7002 no subjects, which tests both the sorting and the tolerance for a class without
  // subjects.
  app.service.handle("/001/04/11", [](const fake::Request& request) {
    if (request.params.value("userId", "") != "20011") return fake::Reply::result(0, "无此用户", nullptr);
    return fake::Reply::result(
        1, "", Json{{"classes", Json::array({{{"classId", "7005"}, {"className", "5班"}, {"subjects", {{"1", "数学"}}}},
                                             {{"classId", "7002"}, {"className", "2班"}}})}});
  });
  auto list = openList();
  struct Case {
    const char* name;
    bool opens;
  } cases[] = {{"张老师", false}, {"赵老师", false}, {"王老师", true}};
  // 王老师 comes last because his card covers the list; the two rows before him must leave the list
  // on top.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tapRow(*list, c.name);
    auto card = topAs<ZQVColleagueDetailViewController>();
    EXPECT_EQ(card != nullptr, c.opens);
  }
  auto sent = app.requestsTo("/001/04/11");
  // A single request after three taps shows that the rows which open nothing do not ask the
  // service either.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params, (Json{{"userId", "20011"}, {"isCurUser", "0"}}));
  auto card = topAs<ZQVColleagueDetailViewController>();
  ASSERT_TRUE(card);
  EXPECT_EQ(str(card->model()->realName), "王老师");
  ASSERT_EQ(card->model()->classes.size(), 2u);
  EXPECT_EQ(card->model()->classes[0]->className, "2班") << "ordered by class number";
  EXPECT_TRUE(app.findByText("任教信息"));
  EXPECT_TRUE(app.findByText("邀请安装App"));
  std::filesystem::create_directories("screenshots/contacts");
  app.snapshot().save("screenshots/contacts/colleague.png");
}

// The result code is 1, yet the data holds no classes. A success code alone is not enough to open
// the card: the wait closes, the list stays on top and the service's message is shown.
TEST_F(Colleagues, AColleagueWhoseClassesCannotBeReadKeepsTheListWithTheMessage) {
  app.service.reply("/001/04/11", fake::Reply::result(1, "没有任教信息", Json::object()));
  auto list = openList();
  tapRow(*list, "王老师");
  EXPECT_EQ(navigation->topViewController(), list);
  EXPECT_FALSE(app.findByText("加载数据..."));
  settle();
  EXPECT_TRUE(app.findByText("没有任教信息"));
}

// Button 0 of the alert cancels and button 1 sends. Each case presses both, so three requests
// after six presses prove that cancelling sends nothing. A refusal shows the service's own words,
// while an HTTP error has none to show and gets the app's network message.
TEST_F(Colleagues, InvitingEveryoneReportsWhatTheServiceAnswered) {
  struct Case {
    const char* name;
    fake::Reply reply;
    const char* notice;
  } cases[] = {
      {"accepted", fake::Reply::result(1, "", nullptr), "已发送邀请"},
      {"refused", fake::Reply::result(0, "今天已邀请过", nullptr), "今天已邀请过"},
      {"HTTP 500", fake::Reply::withStatus(500), "网络异常稍后重试"},
  };
  auto list = openList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.service.reply("/001/08/2", c.reply);
    list->alertViewClickedButtonAtIndex(ZQVMyColleaguesListViewController::kInviteAllAlertTag, 0);
    settle();
    list->alertViewClickedButtonAtIndex(ZQVMyColleaguesListViewController::kInviteAllAlertTag, 1);
    settle(0.7);
    EXPECT_TRUE(app.findByText(c.notice));
    // The notice gets time to leave before the next case looks for its own.
    settle(3);
  }
  EXPECT_EQ(app.requestsTo("/001/08/2").size(), 3u) << "cancel sends nothing";
}

// The sign-out notification has to take down both the wait with a message and the progress
// overlay, which are opened separately here.
TEST_F(Colleagues, ASignOutClosesTheWaits) {
  auto list = openList();
  list->showWaitWithMessage("加载数据...");
  list->updateProgress("45%");
  settle(0.1);
  // The wait must really be visible first, or finding it gone afterwards would mean nothing.
  ASSERT_TRUE(app.findByText("加载数据..."));
  sys::NotificationCenter::defaultCenter().post(ZQVUserInformation::kLoginLogout);
  settle();
  EXPECT_FALSE(app.findByText("加载数据..."));
  EXPECT_FALSE(app.findByText("更新数据...45%"));
}

// An empty mobile is caught before the service is asked: the user sees the reason and no request
// leaves. With a number, the request carries the user id alone; mobile and name stay behind.
TEST_F(Colleagues, InvitingOneColleagueAsksTheServiceWhenTheyHaveANumber) {
  app.service.reply("/001/08/1", fake::Reply::result(1, "", nullptr));
  auto list = openList();
  list->inviteBtnClick({{"userId", "20012"}, {"mobile", ""}, {"name", "赵老师"}});
  settle(0.1);
  EXPECT_TRUE(app.findByText("该用户没有关联手机号码，不能邀请"));
  EXPECT_TRUE(app.requestsTo("/001/08/1").empty());
  settle(3);
  list->inviteBtnClick({{"userId", "20011"}, {"mobile", "13812345678"}, {"name", "王老师"}});
  settle(0.1);
  auto sent = app.requestsTo("/001/08/1");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params, (Json{{"beInviteUserId", "20011"}}));
  EXPECT_TRUE(app.findByText("邀请成功"));
}

// The colleague's card.
class ColleagueCard : public TeacherFixture {
 protected:
  // Builds the user in memory and shows the card at once. Passing false for withClasses leaves the
  // class list empty, which gives the card no subject view and so changes its layout.
  std::shared_ptr<ZQVColleagueDetailViewController> open(const std::string& isImUser, const std::string& mobile,
                                                          bool withClasses) {
    auto user = std::make_shared<ZQVUserInfoModel>();
    user->userId = "20011";
    user->userType = "T";
    user->realName = "王老师";
    user->isImUser = isImUser;
    user->mobile = mobile;
    if (withClasses) {
      auto cls = std::make_shared<ZQVClassInfoModel>();
      cls->classId = "7002";
      cls->className = "2班";
      user->classes.push_back(cls);
    }
    auto card = ZQVColleagueDetailViewController::initWithUserInfoModel(user);
    show(card);
    return card;
  }
};

// Only "1" counts as being on the app; "0" and an empty text both lead to the invitation. The tag
// follows the title, 1 for chat and 2 for inviting. The views hang below one another: the contact
// view starts where the subject view ends, or at 95 without one, and the button follows 25 below
// it.
TEST_F(ColleagueCard, TheButtonChatsWithAColleagueOnTheAppElseInvites) {
  struct Case {
    const char* isImUser;
    bool withClasses;
    const char* title;
    long tag;
  } cases[] = {{"1", true, "发消息", 1}, {"0", false, "邀请安装App", 2}, {"", true, "邀请安装App", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.isImUser);
    auto card = open(c.isImUser, "13812345678", c.withClasses);
    EXPECT_EQ(card->inviteOrChatBtn()->currentTitle(), c.title);
    EXPECT_EQ(card->inviteOrChatBtn()->tag(), c.tag);
    EXPECT_EQ(card->userContactViewForSubject() != nullptr, c.withClasses);
    const double contactTop = card->userContactView()->frame().minY();
    if (c.withClasses) {
      EXPECT_EQ(contactTop, card->userContactViewForSubject()->frame().maxY());
    } else {
      EXPECT_EQ(contactTop, 95);
    }
    EXPECT_EQ(card->inviteOrChatBtn()->frame().minY(), card->userContactView()->frame().maxY() + 25);
  }
}

// The tap goes through the real button, so this covers the whole way from the card to the chat
// screen. The chat partner is identified by the user id, not by name or number.
TEST_F(ColleagueCard, ChatOpensTheOneToOneChatThroughTheAppsWiring) {
  auto card = open("1", "13812345678", true);
  app.tap(*card->inviteOrChatBtn());
  settle();
  auto chat = topAs<ChatViewController>();
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->chatter(), "20011");
  EXPECT_FALSE(chat->isChatGroup());
}

// The text "(null)" counts as no number here as well. The scripted refusal is in place from the
// start, so a request wrongly sent by the first card would be counted; the second card has a
// number, sends one request and shows the refusal.
TEST_F(ColleagueCard, InvitingWithoutANumberSendsNothing) {
  app.service.reply("/001/08/1", fake::Reply::result(0, "邀请太频繁", nullptr));
  auto card = open("0", "(null)", false);
  card->inviteMember();
  settle(0.1);
  EXPECT_TRUE(app.findByText("该用户没有关联手机号码，不能邀请"));
  EXPECT_TRUE(app.requestsTo("/001/08/1").empty());
  auto withNumber = open("0", "13812345678", false);
  withNumber->inviteMember();
  settle(0.7);
  EXPECT_EQ(app.requestsTo("/001/08/1").size(), 1u);
  EXPECT_TRUE(app.findByText("邀请太频繁"));
}

TEST_F(ColleagueCard, AnInvitationAnsweredAfterTheCardWasLeftStillShowsItsOutcome) {
  app.service.reply("/001/08/1", fake::Reply::result(1, "", nullptr).delayed(0.2));
  auto card = open("0", "13812345678", false);
  card->inviteMember();
  // A weak pointer watches the card without keeping it alive. The test's own strong pointer must
  // go as well, or the card could never expire.
  std::weak_ptr<ZQVColleagueDetailViewController> left = card;
  card.reset();
  show(std::make_shared<ui::ViewController>());  // the card is left before the service answers
  // The wait outlasts the 0.2 seconds by which the answer is delayed.
  settle(0.7);
  EXPECT_EQ(app.requestsTo("/001/08/1").size(), 1u);
  EXPECT_TRUE(app.findByText("邀请成功"));
  EXPECT_TRUE(left.expired()) << "the card is let go once answered";
}

// Hyphens and spaces are dropped and a leading plus is kept, so "+86 138 0013 8000" becomes
// tel:+8613800138000. A text containing * or # is refused as a whole, not stripped down to its
// digits, and the user is told that the number is invalid.
TEST_F(ColleagueCard, CallsDialOnlyAPersonsNumber) {
  struct Case {
    const char* mobile;
    std::vector<std::string> dialled;
  } cases[] = {{"138-0013-8000", {"tel:13800138000"}},
               {"+86 138 0013 8000", {"tel:+8613800138000"}},
               {"10086*#21#", {}},
               {"(null)", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mobile);
    auto card = open("0", c.mobile, false);
    // Each case gets a fresh recorder, installed before the call, so openedURLs() holds nothing
    // from earlier cases.
    telephony = std::make_shared<kits::LocalTelephony>();
    kits::Telephony::setShared(telephony);
    card->contactCallWithUser(card->model());
    EXPECT_EQ(telephony->openedURLs(), c.dialled);
    if (c.dialled.empty()) {
      settle(0.1);
      EXPECT_TRUE(app.findByText("该成员电话号码无效"));
    }
    settle(3.5);
  }
}

}  // namespace
