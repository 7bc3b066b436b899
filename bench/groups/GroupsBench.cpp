// Per-row costs of the member lists: the letter sort of 10,000 rows against 100 rows sorted 100
// times, writing 2,000 members against 20 members written 100 times, and looking users up in a
// group of 5,000 against the same number of look-ups in a group of 50.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "server/ServerHooks.h"
#include "support/Ratio.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"

namespace {

namespace fs = std::filesystem;

const char* const kNames[] = {"张伟", "王芳", "李娜", "zhang", "Anna", "9号", "刘洋", "陈静", "bob", "😀笑", "杨", "黄磊"};

sys::Json rows(int count) {
  sys::Json list = sys::Json::array();
  for (int i = 0; i < count; ++i) {
    list.push_back({{"name", std::string(kNames[i % 12]) + std::to_string(i)}, {"userId", std::to_string(20000 + i)}});
  }
  return list;
}

ZQVChatGroupMembers members(const std::string& groupId, int count) {
  ZQVChatGroupMembers list;
  for (int i = 0; i < count; ++i) {
    auto m = std::make_shared<ZQVChatGroupMember>();
    m->groupId = groupId;
    m->userId = std::to_string(20000 + i);
    m->realName = kNames[i % 12];
    m->userType = i % 10 == 0 ? "T" : "G";
    list.push_back(std::move(m));
  }
  return list;
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("vavo-bench-groups-" + std::to_string(::getpid()));
  sys::Sandbox::setUp(root / "sandbox", {});
  sys::MainLoop::shared().bindToCurrentThread();
  setServerHooks({[] { return std::optional<std::string>("20001"); }, [] { return std::optional<std::string>("20001"); },
                  [] {}});

  const sys::Json many = rows(10000);
  const sys::Json few = rows(100);
  bench::ratio(
      "letter sort per row, 10,000 rows vs 100",
      [&] { benchmark::DoNotOptimize(ZQVChatGroupMembersModel::nameSortWithMembers(many)); },
      [&] {
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(ZQVChatGroupMembersModel::nameSortWithMembers(few));
      },
      1.5);

  const auto bigList = members("g-big", 2000);
  const auto smallList = members("g-small", 20);
  bench::ratio(
      "member write per member, 2,000 vs 20", [&] { ZQVChatGroupMemberDB::replaceGroupMembers(bigList, "g-big"); },
      [&] {
        for (int i = 0; i < 100; ++i) ZQVChatGroupMemberDB::replaceGroupMembers(smallList, "g-small");
      },
      2.0);

  ZQVChatGroupMemberDB::replaceGroupMembers(members("g-5000", 5000), "g-5000");
  ZQVChatGroupMemberDB::replaceGroupMembers(members("g-50", 50), "g-50");
  bench::ratio(
      "userId look-up, 5,000 members vs 50",
      [&] {
        for (int i = 0; i < 200; ++i) {
          const std::string userId = std::to_string(20000 + i * 24);
          benchmark::DoNotOptimize(ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(userId, "g-5000"));
        }
      },
      [&] {
        for (int i = 0; i < 200; ++i) {
          const std::string userId = std::to_string(20000 + i % 50);
          benchmark::DoNotOptimize(ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(userId, "g-50"));
        }
      },
      2.0);

  setServerHooks({});
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
