/*
 * Drives the app's location lookup over a local map kit and checks what its closure is handed on
 * success, on failure and after a stop. The fixture installs the kit as the shared location
 * service, resets the lookup's shared state and records each closure call as an Answer. locate()
 * starts a search and runs the environment until idle, so a test can read the answers as soon as
 * it returns. Both the kit and the lookup are process-wide, which is why TearDown clears them
 * again.
 */
#include <gtest/gtest.h>

#include "app/ZQVLocationServices.h"
#include "kits/LocationService.h"
#include "support/core/Environment.h"
#include "sys/Config.h"

namespace {

// One closure call, kept by value so that it can be checked after the closure has returned; a null
// detail pointer becomes an empty optional.
struct Answer {
  std::optional<ZQVLocationAddressDetail> detail;
  std::optional<std::string> address;
  std::optional<sys::Error> error;
  kits::Coordinate coordinate;
};

// The location service over a local map kit that answers with a set position and address.
class Location : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    kits::LocationService::setShared(kit);
    ZQVLocationServices::resetShared();
    kit->setPosition({30.2741, 120.1551});
  }
  void TearDown() override {
    ZQVLocationServices::resetShared();
    kits::LocationService::setShared(nullptr);
  }
  void locate() {
    ZQVLocationServices::startLocationServicesWithBlock(
        [this](const ZQVLocationAddressDetail* detail, const std::optional<std::string>& address,
               const std::optional<sys::Error>& error, const kits::Coordinate& coordinate) {
          answers.push_back({detail ? std::optional(*detail) : std::nullopt, address, error, coordinate});
        });
    env.runUntilIdle();
  }

  test::Environment env;
  std::shared_ptr<kits::LocalLocationService> kit = std::make_shared<kits::LocalLocationService>();
  std::vector<Answer> answers;
};

TEST_F(Location, OnePositionAndItsAddress) {
  // The fields run from the house number up to the province, and the address text reads the last
  // three backwards, joined by spaces. Street and number appear only in the detail.
  kit->setAddress({"18号", "文三路", "西湖区", "杭州市", "浙江省"});
  locate();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].error);
  EXPECT_EQ(answers[0].address, "浙江省 杭州市 西湖区");
  EXPECT_EQ(answers[0].coordinate, (kits::Coordinate{30.2741, 120.1551}));
  ASSERT_TRUE(answers[0].detail);
  EXPECT_EQ(answers[0].detail->streetName, "文三路");
  EXPECT_EQ(answers[0].detail->streetNumber, "18号");
  EXPECT_EQ(answers[0].detail->description(),
            "\n地址信息:\n省:浙江省\n市:杭州市\n县/区:西湖区\n街道名:文三路\n街道号/门牌号:18号\n");
  EXPECT_FALSE(kit->isLocating()) << "one position is enough";
  EXPECT_EQ(kit->log().callsNamed("start").size(), 1u) << "the map manager starts once, with the map key";
  EXPECT_EQ(kit->log().callsNamed("start")[0].arguments[0], "<key>");
}

TEST_F(Location, AnAddressWithoutAllThreePartsGivesAnEmptyText) {
  // An empty district and the literal texts "null" and "(null)" all count as missing. One missing
  // part empties the whole text, so the result is "" and not "江苏省 南京市", while the detail still
  // arrives without an error.
  for (const char* district : {"", "null", "(null)"}) {
    answers.clear();
    kit->setAddress({"1号", "中山路", district, "南京市", "江苏省"});
    locate();
    ASSERT_EQ(answers.size(), 1u) << district;
    EXPECT_EQ(answers[0].address, "") << district;
    ASSERT_TRUE(answers[0].detail);
    EXPECT_EQ(answers[0].detail->city, "南京市");
    EXPECT_FALSE(answers[0].error);
  }
}

TEST_F(Location, FailuresGiveTheirMessageAndNoPosition) {
  struct Case {
    std::function<void(kits::LocalLocationService&)> setUp;
    const char* message;
  };
  // The position search fails, the address look-up reports an error code, or the look-up is
  // refused outright; the last two share one message.
  const Case cases[] = {
      {[](kits::LocalLocationService& k) { k.setLocationError(sys::Error{"map", 1, {}}); }, "定位失败"},
      {[](kits::LocalLocationService& k) { k.setGeoCodeErrorCode(4); }, "地理位置反索引失败"},
      {[](kits::LocalLocationService& k) { k.setRefusesGeoCode(true); }, "地理位置反索引失败"},
  };
  for (const auto& c : cases) {
    // The case functions only switch a failure on, so each case gets a new kit. A location error
    // left over from the first case would hide the look-up failures after it.
    kit = std::make_shared<kits::LocalLocationService>();
    kits::LocationService::setShared(kit);
    ZQVLocationServices::resetShared();
    answers.clear();
    c.setUp(*kit);
    locate();
    ASSERT_EQ(answers.size(), 1u) << c.message;
    ASSERT_TRUE(answers[0].error);
    EXPECT_EQ(answers[0].error->domain, ZQVLocationServices::kErrorDomain);
    EXPECT_EQ(answers[0].error->code, 0);
    EXPECT_EQ(answers[0].error->userInfo.at("ZQVMsg"), c.message);
    EXPECT_FALSE(answers[0].detail);
    EXPECT_FALSE(answers[0].address);
    EXPECT_EQ(answers[0].coordinate, (kits::Coordinate{0, 0}));
  }
}

TEST_F(Location, StoppingSilencesASearchAndANewStartReplacesTheClosure) {
  // The stop comes before the environment runs, so an answer still queued for this search would
  // show up in the answers below.
  ZQVLocationServices::startLocationServicesWithBlock([this](auto&&...) { answers.push_back({}); });
  ZQVLocationServices::stopLocationServices();
  env.runUntilIdle();
  EXPECT_TRUE(answers.empty());

  int first = 0;
  // This search is still pending when locate() starts the next one. The single answer must go to
  // the newer closure, leaving the counter at 0.
  ZQVLocationServices::startLocationServicesWithBlock([&first](auto&&...) { ++first; });
  locate();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
