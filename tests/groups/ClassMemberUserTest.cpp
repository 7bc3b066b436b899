/*
 * Checks that a class member is copied field by field into the shared user record, with
 * isChargeUser derived from isMaster and relationName looked up from the relation number.
 */
#include <gtest/gtest.h>

#include "accounts/ZQVUserInfoModel.h"
#include "groups/ZQVClassMemberModel.h"

TEST(ClassMemberUser, AMemberBecomesTheSharedUserRecord) {
  struct Case {
    bool master;
    std::string relation, chargeUser;
  } cases[] = {{true, "1", "1"}, {false, "2", "0"}, {false, "", "0"}};
  // The master flag becomes text: true gives "1", false gives "0".
  for (const auto& c : cases) {
    auto member = std::make_shared<ZQVClassMember>();
    member->userID = "20009";
    member->avatar = "http://pic/li.png";
    member->sex = "2";
    member->userType = "T";
    member->isImUser = "1";
    member->isMaster = c.master;
    member->realName = "李老师";
    member->mobile = "13900000009";
    member->relation = c.relation;
    auto user = ZQVClassMemberModel::userInfoFromClassMember(member);
    ASSERT_TRUE(user);
    EXPECT_EQ(str(user->userId), "20009");
    EXPECT_EQ(str(user->avatar), "http://pic/li.png");
    EXPECT_EQ(str(user->sex), "2");
    EXPECT_EQ(str(user->userType), "T");
    EXPECT_EQ(str(user->isImUser), "1");
    EXPECT_EQ(str(user->isChargeUser), c.chargeUser);
    EXPECT_EQ(str(user->realName), "李老师");
    EXPECT_EQ(str(user->mobile), "13900000009");
    EXPECT_EQ(str(user->relationid), c.relation);
    // An empty relation is looked up as 0; it is tested first because std::stoi throws on empty
    // text.
    EXPECT_EQ(str(user->relationName), ZQVUserInfoModel::relationWithRelationID(c.relation.empty() ? 0 : std::stoi(c.relation)));
  }
  // No member gives no user, not an empty record.
  EXPECT_FALSE(ZQVClassMemberModel::userInfoFromClassMember(nullptr));
}
