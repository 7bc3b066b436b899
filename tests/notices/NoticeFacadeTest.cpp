#include <gtest/gtest.h>

#include "NoticeFixture.h"
#include "notices/NoticeUser.h"
#include "notices/ZQVNotificationReceiveDB.h"

using Op = ZQVOperationNotificatio;

class NoticeFacade : public NoticeFixture {};

TEST_F(NoticeFacade, AStoredUnreadNoticeStaysUnread) {
  store("1", "1");
  auto opened = Op::getNewItem();
  opened->unreadCount = "0";
  opened->status = "4";
  Op::addReceiveModelToDB(opened);
  auto again = Op::getNewItem();
  EXPECT_EQ(again->status, "4");
  EXPECT_EQ(again->unreadCount, "1");
  EXPECT_EQ(Op::countReceiveSession(), 1);

  // A read notice pulled again stays read.
  Op::updateClassNotificationCount();
  store("1", "1");
  EXPECT_EQ(Op::getNewItem()->unreadCount, "0");
  EXPECT_EQ(Op::countReceiveSession(), 0);
}

TEST_F(NoticeFacade, OneWelcomeNotice) {
  Op::welcomeApp();
  auto welcome = Op::getSysNewItem();
  ASSERT_TRUE(welcome);
  EXPECT_EQ(welcome->notieId, "0");
  EXPECT_EQ(welcome->status, "-1");
  EXPECT_EQ(welcome->sendUserId, "20001");
  EXPECT_EQ(welcome->title, Op::kWelcomeText);
  EXPECT_EQ(welcome->sendTime, "2026-03-02 08:00:00");
  EXPECT_EQ(Op::countSysinReceiveSession(), 1);
  Op::updateSysNotificationCount();
  env.advance(60);
  Op::welcomeApp();
  EXPECT_EQ(Op::getArraySysinStartItem(0).size(), 1u);
  EXPECT_EQ(Op::getSysNewItem()->unreadCount, "0") << "keeps its read state";
  EXPECT_EQ(Op::getSysNewItem()->sendTime, "2026-03-02 08:01:00") << "and takes the new fields";
}

TEST_F(NoticeFacade, SumsBelongToTheirUser) {
  store("1", "1");
  store("2", "4");
  EXPECT_EQ(Op::countReceiveSession(), 1);
  user = "20002";
  EXPECT_EQ(Op::countReceiveSession(), 0) << "another user never sees the first one's sums";
  EXPECT_EQ(Op::homeWorkNotificationCount(), 0);
  store("3", "4");
  store("4", "4");
  EXPECT_EQ(Op::homeWorkNotificationCount(), 2);
  user = "20001";
  EXPECT_EQ(Op::homeWorkNotificationCount(), 1);
  user.reset();
  EXPECT_EQ(Op::homeWorkNotificationCount(), 0);
  store("5", "4");
  EXPECT_FALSE(Op::getHomeWorkNewItem());
  EXPECT_TRUE(Op::getReceiveClassNotificatioDB(0).empty());
}

// Work begun for one user (a publish, a pull) stores and counts in that user's table while
// another is signed in; a batch of stores works the sums out once, at its end.
TEST_F(NoticeFacade, WorkNamedForAUserFilesAndCountsUnderThatUser) {
  store("1", "1");
  ASSERT_EQ(Op::countReceiveSession(), 1);
  user = "20002";
  {
    NoticeUser::Scope author("20001");
    Op::addReceiveModelToDB(notice("2", "1"));
    EXPECT_EQ(Op::countReceiveSession(), 2);
  }
  EXPECT_EQ(Op::countReceiveSession(), 0);
  EXPECT_FALSE(Op::getNewItem()) << "nothing in the signed-in user's table";
  user.reset();
  {
    NoticeUser::Scope author("20001");
    Op::addReceiveModelToDB(notice("3", "1"));
  }
  user = "20001";
  EXPECT_EQ(Op::countReceiveSession(), 3);

  {
    Op::Batch batch;
    store("4", "1");
    store("5", "4");
    EXPECT_EQ(Op::countReceiveSession(), 3) << "the sums wait for the batch's end";
  }
  EXPECT_EQ(Op::countReceiveSession(), 4);
  EXPECT_EQ(Op::homeWorkNotificationCount(), 1);
}

TEST_F(NoticeFacade, DeletingAnUnreadNoticeLowersItsSum) {
  auto n = store("1", "8");
  store("2", "8");
  EXPECT_EQ(Op::getAllSchoolNotificationCount(), 2);
  Op::deleteReceiveItem(n);
  EXPECT_EQ(Op::getAllSchoolNotificationCount(), 1);
  EXPECT_FALSE(ZQVNotificationReceiveDB::getItem("1", ""));
}

TEST_F(NoticeFacade, SampleSystemNotice) {
  Op::testDataReceive();
  auto sample = Op::getSysNewItem();
  ASSERT_TRUE(sample);
  EXPECT_EQ(sample->className, "809班");
  EXPECT_EQ(sample->classId, "111111");
}
