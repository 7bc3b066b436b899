/*
 * Opens the contacts screens for a teacher, a parent and a signed-out user, feeds them canned
 * replies and checks the rows, the embedded screens and where taps lead. One entry screen embeds a
 * single child by who is signed in: the teacher's list, the parent's class address books or the
 * sign-in prompt. The teacher's list is filled from one path that returns classes and a colleague
 * count, and can start from values stored earlier. The parent's books come from the children in
 * the user record, so the tests change that record and let the screen appear again to rebuild
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TeacherFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "contacts/screens/ZQVClassAddressListViewController.h"
#include "contacts/screens/ZQVClassAddressMemberListViewController.h"
#include "contacts/screens/ZQVCommunicationListViewController.h"
#include "contacts/screens/ZQVCommunicationViewController.h"
#include "contacts/screens/ZQVMyClassesListDetailViewController.h"
#include "contacts/screens/ZQVMyClassesListViewController.h"
#include "contacts/screens/ZQVMyColleaguesListViewController.h"
#include "foundation/ZQVNODataErrView.h"
#include "kits/Analytics.h"
#include "server/ZQVUserDefaults.h"
#include "sys/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

using sys::Json;

namespace {

Json classRecord(const char* id, const char* name, const char* count) {
  return {{"classId", id}, {"className", name}, {"userCount", count}};
}

// A null colleagueCount leaves the key out of the reply altogether, unlike a count of 0 sent as
// text.
Json counts(const Json& colleagueCount, const Json& classes) {
  Json data = {{"classes", classes}};
  if (!colleagueCount.is_null()) data["colleagueCount"] = colleagueCount;
  return {{"result", "1"}, {"msg", ""}, {"data", data}};
}

// The teacher's contacts home, as the address book embeds it.
class TeachersHome : public TeacherFixture {
 protected:
  // Sets the reply before showing, because the home fetches when it appears. The entry screen is
  // kept in book and its embedded list returned; that list is null when a parent or nobody is
  // signed in, hence the assertions in the tests.
  std::shared_ptr<ZQVCommunicationListViewController> openHome(const Json& reply) {
    app.service.reply("/001/04/11", reply);
    book = std::make_shared<ZQVCommunicationViewController>();
    show(book);
    return book->communicationListCtrl();
  }
  std::vector<std::string> visibleTexts(const ZQVCommunicationListViewController& home) {
    // Results come in the order of this fixed list and not of the screen, so expected lists must
    // follow it, with 3班 before 1班. A text outside the list is not reported.
    std::vector<std::string> texts;
    for (const char* text : {"我的同事", "我的班级", "开始加入班级", "3班", "1班", "35人", "28人"}) {
      if (app.findByText(text)) texts.emplace_back(text);
    }
    (void)home;
    return texts;
  }
  std::shared_ptr<ZQVCommunicationViewController> book;
};

// A colleague count above zero adds the colleague section and the table header. 0 and abc leave
// just the classes; thirty nines, more than a 64-bit integer holds, must still give both sections.
TEST_F(TeachersHome, TheCountsDecideTheRows) {
  struct Case {
    const char* name;
    Json reply;
    std::size_t sections;
    bool header;
    std::vector<std::string> texts;
  } cases[] = {
      {"12 colleagues", counts("12", Json::array({classRecord("7003", "1班", "28"), classRecord("7001", "3班", "35")})), 2,
       true, {"我的同事", "我的班级", "3班", "1班", "35人", "28人"}},
      {"no colleague, a class without members", counts("0", Json::array({classRecord("7001", "3班", "0")})), 1, false,
       {"我的班级", "3班"}},
      {"a count that is no number", counts("abc", Json::array({classRecord("7001", "3班", "")})), 1, false,
       {"我的班级", "3班"}},
      {"a count of 30 digits", counts(std::string(30, '9'), Json::array({classRecord("7001", "3班", "35")})), 2, true,
       {"我的同事", "我的班级", "3班", "35人"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto home = openHome(c.reply);
    ASSERT_TRUE(home);
    auto sent = app.requestsTo("/001/04/11");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().params, (Json{{"isClassUserCount", "1"}, {"isColleagueCount", "1"}, {"isCurUser", "1"}}));
    EXPECT_EQ(home->dataSource().size(), c.sections);
    EXPECT_EQ(home->tableview()->tableHeaderView() != nullptr, c.header);
    EXPECT_EQ(visibleTexts(*home), c.texts);
    if (c.header) {
      // The folder has to exist before the picture is saved. Two cases have a header and write the
      // same file, so the later one stays.
      std::filesystem::create_directories("screenshots/contacts");
      app.snapshot().save("screenshots/contacts/teacher-home.png");
    }
    // Lets go of this case's navigation and runs what is pending, so that the next case's text
    // search is not met by old rows.
    navigation.reset();
    app.runUntilIdle();
  }
}

TEST_F(TeachersHome, AFirstStartShowsThePlaceholderAndALaterStartTheStoredClasses) {
  app.service.reply("/001/04/11", fake::Reply::withStatus(500));
  auto home = openHome(counts(nullptr, Json::array()));
  ASSERT_TRUE(home);
  EXPECT_TRUE(app.findByText("开始加入班级"));
  EXPECT_TRUE(app.findByText("与同事、学生家长保持联系"));
  // The placeholder opens nothing.
  home->tableViewDidSelectRowAtIndexPath(*home->tableview(), {0, 0});
  settle();
  EXPECT_EQ(navigation->topViewController(), book);

  // The last reply is kept for this teacher: a new screen shows it before the service answers.
  ZQVUserDefaults::setMyColleagueCount(Json("12"));
  // Stored as 10班 then 2班 and expected the other way round: classes are ordered by their number,
  // where plain text order would put 10班 first.
  ZQVUserDefaults::setTeacherClassListWithArray(
      Json::array({classRecord("7010", "10班", "40"), classRecord("7002", "2班", "30")}));
  app.service.reply("/001/04/11", fake::Reply::withStatus(500));
  auto later = std::make_shared<ZQVCommunicationListViewController>();
  // Only loads the view. Nothing is run before the checks, so the rows can have come from the
  // stored values alone.
  later->view();
  ASSERT_EQ(later->classes().size(), 2u);
  EXPECT_EQ(later->classes()[0]->className, "2班");
  EXPECT_EQ(later->myColleagueCount(), "12");
  EXPECT_EQ(later->dataSource().size(), 2u);
}

TEST_F(TeachersHome, RepliesWithoutDataOrFailingKeepTheRows) {
  auto home = openHome(counts("12", Json::array({classRecord("7001", "3班", "35")})));
  ASSERT_TRUE(home);
  // None of these replies brings a usable class list, so the one class and the two sections from
  // the first reply must survive them all.
  struct Case {
    const char* name;
    fake::Reply reply;
    const char* notice;
  } cases[] = {
      {"no data", fake::Reply::result(1, "", nullptr), nullptr},
      {"empty data", fake::Reply::result(1, "", Json::object()), nullptr},
      {"classes not a list", fake::Reply::result(1, "", Json{{"colleagueCount", "12"}, {"classes", "x"}}), nullptr},
      {"HTTP 500", fake::Reply::withStatus(500), "网络异常稍后重试"},
      {"not JSON", fake::Reply{200, "<html>", "text/html"}, "网络异常稍后重试"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.service.reply("/001/04/11", c.reply);
    home->viewWillAppear(true);
    // After 0.7 seconds the reply has been handled and its notice is still up. The 3 seconds at
    // the end of the loop let the notice go, or the one from HTTP 500 could satisfy the next case.
    settle(0.7);
    EXPECT_EQ(home->dataSource().size(), 2u);
    ASSERT_EQ(home->classes().size(), 1u);
    EXPECT_EQ(home->classes()[0]->className, "3班");
    EXPECT_FALSE(app.findByText("加载数据..."));
    if (c.notice) {
      EXPECT_TRUE(app.findByText(c.notice));
    }
    settle(3);
  }
}

TEST_F(TeachersHome, AReplyForAUserWhoLeftIsDropped) {
  auto home = openHome(counts("12", Json::array({classRecord("7001", "3班", "35")})));
  ASSERT_TRUE(home);
  // Differs from the first reply in both count and class, so applying it by mistake would show in
  // the checks below.
  app.service.reply("/001/04/11", counts("30", Json::array({classRecord("7009", "9班", "50")})));
  home->reloadDataSource();
  // Another user signs in before the reply is handled.
  becomeSignedIn(test::AppEnvironment::parent());
  settle();
  EXPECT_EQ(home->myColleagueCount(), "12");
  EXPECT_EQ(home->classes()[0]->className, "3班");
  EXPECT_FALSE(ZQVUserDefaults::myColleagueCount()) << "nothing written under the parent";
  EXPECT_FALSE(ZQVUserDefaults::teacherClassList());
}

TEST_F(TeachersHome, RowsOpenTheColleaguesAndAClassesAddressBook) {
  auto home = openHome(counts("12", Json::array({classRecord("7001", "3班", "35")})));
  ASSERT_TRUE(home);
  app.service.reply("/06/4", {{"result", "1"}, {"data", colleagues()}});
  // With colleagues present, section 0 is theirs and section 1 holds the classes.
  home->tableViewDidSelectRowAtIndexPath(*home->tableview(), {0, 0});
  settle();
  EXPECT_TRUE(topAs<ZQVMyColleaguesListViewController>());
  navigation->popToRootViewControllerAnimated(false);
  settle();
  home->tableViewDidSelectRowAtIndexPath(*home->tableview(), {1, 0});
  settle();
  // This local hides the fixture's book: it is the class address book just pushed. A class opened
  // from the home gets a single page and no tabs.
  auto book = topAs<ZQVMyClassesListViewController>();
  ASSERT_TRUE(book);
  ASSERT_TRUE(book->classPage());
  EXPECT_EQ(book->classPage()->classID(), "7001");
  EXPECT_TRUE(app.findByText("3班通讯录"));
  EXPECT_FALSE(book->tabsSlideView());
}

// The address book's entry screen by who is signed in.
TEST_F(TeachersHome, TheEntryScreenEmbedsOneScreenForWhoeverIsSignedIn) {
  auto home = openHome(counts("12", Json::array({classRecord("7001", "3班", "35")})));
  ASSERT_TRUE(home);
  EXPECT_FALSE(book->classesListCtrl());
  EXPECT_TRUE(app.findByText("班通讯录"));
  // Coming back reloads the same screen.
  book->viewWillAppear(false);
  settle();
  EXPECT_EQ(book->communicationListCtrl(), home);
  // One request comes from opening and one from coming back; MailList is likewise logged once for
  // each appearance.
  EXPECT_EQ(app.requestsTo("/001/04/11").size(), 2u);
  const auto events = app.analytics->events();
  const auto mails = std::count(events.begin(), events.end(), "MailList");
  EXPECT_EQ(mails, 2);

  // A parent signs in: the teacher's screen goes at once, the parent's comes at the next appearance.
  becomeSignedIn(test::AppEnvironment::parent());
  // isReLogin carries the change from this notification to the next viewWillAppear, which embeds
  // the new screen and clears the flag.
  sys::NotificationCenter::defaultCenter().post("COMMUNICATION_LOGINCOMPLETE");
  settle();
  EXPECT_FALSE(book->communicationListCtrl());
  EXPECT_TRUE(book->isReLogin());
  book->viewWillAppear(false);
  settle();
  EXPECT_FALSE(book->communicationListCtrl());
  ASSERT_TRUE(book->classesListCtrl());
  EXPECT_FALSE(book->isReLogin());
  EXPECT_FALSE(app.findByText("我的同事"));

  // Signed out: the prompt and nothing else.
  becomeSignedIn(nullptr);
  settle();
  book->viewWillAppear(false);
  settle();
  EXPECT_FALSE(book->classesListCtrl());
  EXPECT_FALSE(book->communicationListCtrl());
  ASSERT_TRUE(book->promptLoginView());
  EXPECT_TRUE(app.findByText("登录/注册"));
}

// A parent's class address books.
class ParentsBooks : public TeacherFixture {
 protected:
  // The starting user has one child in 3班; the rebuild cases further down are compared against
  // this.
  sys::Json signedIn() const override { return parentWith(Json::array({Json::array({Json{{"classId", "7001"}, {"className", "3班"}}})})); }

  // A parent whose children are in the given classes (one list per child).
  static Json parentWith(const Json& classesPerChild) {
    Json user = test::AppEnvironment::parent();
    user["genearChilds"] = Json::array();
    int n = 0;
    for (const auto& classes : classesPerChild) {
      // Child ids are numbered anew on each call (30001, 30002), so the same position gives the
      // same child and two records differ only in what the test changed.
      Json child = test::AppEnvironment::student("3000" + std::to_string(++n));
      child["status"] = "1";
      child["classes"] = classes;
      user["genearChilds"].push_back(child);
    }
    return user;
  }
  std::shared_ptr<ZQVMyClassesListViewController> openBooks() {
    app.service.reply("/001/04/1", {{"result", "1"}, {"msg", ""}, {"data", {{"teachers", Json::array()}, {"students", Json::array()}}}});
    auto books = std::make_shared<ZQVMyClassesListViewController>();
    show(books);
    // The books push further pages on this navigation controller, where the tests then look for
    // them.
    books->setParentNav(navigation);
    return books;
  }
};

TEST_F(ParentsBooks, OneTabPerClassMadeWhenFirstShown) {
  struct Case {
    const char* name;
    Json classes;
    std::size_t tabs;
    bool noClassView;
  } cases[] = {
      {"no class", Json::array({Json::array()}), 0, true},
      {"one class", Json::array({Json::array({Json{{"classId", "7001"}, {"className", "3班"}}})}), 0, false},
      {"two children, two classes",
       Json::array({Json::array({Json{{"classId", "7001"}, {"className", "3班"}}}),
                    Json::array({Json{{"classId", "7002"}, {"className", "1班"}}})}),
       2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    becomeSignedIn(parentWith(c.classes));
    auto books = openBooks();
    // A single class has an entry but no tab strip. The expected sizes are therefore 0 for no
    // class, 1 for one class with tabs 0, and 2 for two classes with two tabs.
    EXPECT_EQ(books->globalArr().size(), c.tabs == 0 && !c.noClassView ? 1u : c.tabs);
    EXPECT_EQ(books->tabsSlideView() != nullptr, c.tabs > 0);
    EXPECT_EQ(books->dataErrView() != nullptr, c.noClassView);
    EXPECT_EQ(books->classPage() != nullptr, !c.noClassView);
    if (c.tabs == 2) {
      EXPECT_EQ(books->pageListArr().size(), 1u) << "the second page waits for its tab";
      EXPECT_TRUE(app.findByText("1班"));
      // A swipe past the last page settles on the last tab.
      books->pageScrollView()->setContentOffset({books->view()->frame().width() * 5, 0});
      books->scrollViewDidEndDecelerating(*books->pageScrollView());
      EXPECT_EQ(books->showItem(), 1);
      EXPECT_EQ(books->pageListArr().size(), 2u);
      EXPECT_EQ(books->classPage()->classID(), "7001") << "tabs follow the class numbers: 1班, 3班";
      books->isClickItem(0, "");
      EXPECT_EQ(books->pageListArr().size(), 2u) << "pages are kept";
      EXPECT_EQ(books->classPage()->classID(), "7002");
    }
    navigation.reset();
    app.runUntilIdle();
  }
}

TEST_F(ParentsBooks, PagesAreRebuiltWhenTheChildrensClassesChange) {
  auto books = openBooks();
  EXPECT_FALSE(books->needRefresh());
  struct Case {
    const char* name;
    Json classes;
    bool rebuild;
  } cases[] = {
      {"the same", Json::array({Json::array({Json{{"classId", "7001"}, {"className", "3班"}}})}), false},
      {"another class of the same name", Json::array({Json::array({Json{{"classId", "7009"}, {"className", "3班"}}})}), true},
      {"the last class renamed", Json::array({Json::array({Json{{"classId", "7001"}, {"className", "四班"}}})}), true},
      {"a child added", Json::array({Json::array({Json{{"classId", "7001"}, {"className", "3班"}}}), Json::array()}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    becomeSignedIn(parentWith(c.classes));
    // needRefresh compares the signed-in parent's classes with those the pages were built from and
    // rebuilds nothing itself, so each case is measured against the starting user. Class id, class
    // name and number of children all count, even when the added child has no class.
    EXPECT_EQ(books->needRefresh(), c.rebuild);
  }
  // The last case is still signed in, so this appearance rebuilds for it and the comparison then
  // finds no difference.
  books->viewWillAppear(false);
  settle();
  EXPECT_FALSE(books->needRefresh());
}

TEST_F(ParentsBooks, TheNoClassButtonAddsAChildOnlyForAParentWithout) {
  becomeSignedIn(parentWith(Json::array()));
  auto books = openBooks();
  ASSERT_TRUE(books->dataErrView());
  EXPECT_TRUE(app.findByText("加入班级"));
  // The button goes by the user at the time of the tap. With no child it opens the add page; with
  // a child who merely has no class it opens nothing, though the books were not reloaded in
  // between.
  books->goAddClassPage();
  settle();
  auto add = topAs<ZQVAddChildViewController>();
  ASSERT_TRUE(add);
  EXPECT_EQ(add->pageType(), 1);
  // Brings the books back on top; otherwise the last check would meet the add page.
  navigation->popToRootViewControllerAnimated(false);
  becomeSignedIn(parentWith(Json::array({Json::array()})));
  books->goAddClassPage();
  settle();
  EXPECT_EQ(navigation->topViewController(), books);
}

TEST_F(ParentsBooks, TheClassListListsTheChildrensClassesOrTheHint) {
  struct Case {
    const char* name;
    Json classes;
    std::size_t rows;
  } cases[] = {
      {"two classes",
       Json::array({Json::array({Json{{"classId", "7001"}, {"className", "3班"}}, Json{{"classId", "7002"}, {"className", "1班"}}})}),
       2},
      {"none", Json::array({Json::array()}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    becomeSignedIn(parentWith(c.classes));
    auto list = std::make_shared<ZQVClassAddressListViewController>();
    show(list);
    EXPECT_TRUE(app.findByText("班级通讯录"));
    EXPECT_EQ(list->dataSource().size(), c.rows);
    EXPECT_EQ(list->warnView() != nullptr, c.rows == 0);
    if (c.rows == 0) {
      EXPECT_TRUE(app.findByText("赶快让孩子登录"));
      EXPECT_TRUE(app.findByText("岚舟网(www.vavo.example)"));
    } else {
      // Row 1 exists only in the case with two classes, so the tap is kept to this branch; the
      // empty case has the warning view instead of rows.
      list->tableViewDidSelectRowAtIndexPath(*list->tableview(), {0, 1});
      settle();
      auto members = topAs<ZQVClassAddressMemberListViewController>();
      ASSERT_TRUE(members);
      EXPECT_EQ(members->classInfo()->classId, "7001") << "rows follow the class numbers: 1班, 3班";
    }
    navigation.reset();
    app.runUntilIdle();
  }
  // The picture is chosen from the screen height alone, so it can be checked without a view.
  EXPECT_EQ(ZQVHomeworkClassNoStudentsWarnView::pictureForScreenHeight(667), "homework_warn_6_5");
  EXPECT_EQ(ZQVHomeworkClassNoStudentsWarnView::pictureForScreenHeight(480), "homework_warn_4_5");
}

}  // namespace
