/*
 * Checks that the process-wide settings behind sys::Config load from JSON, read back as text by
 * key, and outlast a failed load. Most cases write a settings.json under the environment's root
 * and load it. The values are static, so the fixture clears them after each test or they would
 * leak into the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/core/Environment.h"
#include "sys/Config.h"

namespace {

namespace fs = std::filesystem;
using sys::Config;

class ConfigTest : public ::testing::Test {
 protected:
  test::Environment env;
  void TearDown() override { Config::clear(); }

  // The stream is a temporary, closed at the end of its statement, so the file is complete before
  // its path is returned. A second call overwrites the first file.
  fs::path write(const std::string& content) {
    const fs::path path = env.root() / "settings.json";
    std::ofstream(path) << content;
    return path;
  }
};

TEST_F(ConfigTest, TheCommittedExampleLoads) {
  ASSERT_TRUE(Config::load(test::Environment::sourceDir() / "config" / "settings.example.json"));
  for (const char* key : {"apiScheme", "apiHost", "requestSalt", "desKey"}) {
    EXPECT_TRUE(Config::has(key)) << key;
    EXPECT_FALSE(Config::string(key).empty()) << key;
  }
}

TEST_F(ConfigTest, ValuesReadAsTextWithAFallback) {
  // Numbers come back as their digits and true as "1"; null counts as absent, so the fallback
  // applies.
  ASSERT_TRUE(Config::load(write(R"({"apiHost": "example.test", "port": 8080, "debug": true, "none": null})")));
  EXPECT_EQ(Config::string("apiHost"), "example.test");
  EXPECT_EQ(Config::string("port"), "8080");
  EXPECT_EQ(Config::string("debug"), "1");
  EXPECT_EQ(Config::string("none", "fallback"), "fallback");
  EXPECT_EQ(Config::string("missing", "fallback"), "fallback");
  EXPECT_FALSE(Config::has("none"));
  EXPECT_FALSE(Config::has("missing"));

  Config::set("apiHost", "127.0.0.1:9000");
  EXPECT_EQ(Config::string("apiHost"), "127.0.0.1:9000");
  Config::remove("apiHost");
  EXPECT_FALSE(Config::has("apiHost"));
}

TEST_F(ConfigTest, ABadFileKeepsTheValuesAndItsErrorShowsNoSecret) {
  Config::set("desKey", "kept");
  struct Case {
    std::string content;
    // Code 2 is text that does not parse, 3 is valid JSON whose top level is not an object.
    long code;
  } cases[] = {
      {R"({"desKey": "topSecretValue" "requestSalt": 1})", 2},
      {R"({"desKey": "topSecretValue)", 2},
      {R"(["topSecretValue"])", 3},
  };
  for (const auto& c : cases) {
    sys::Error error;
    EXPECT_FALSE(Config::load(write(c.content), &error));
    EXPECT_EQ(error.code, c.code);
    // Looking for the prefix also catches a message that quotes only part of the value.
    EXPECT_EQ(error.localizedDescription().find("topSecret"), std::string::npos) << error.localizedDescription();
    EXPECT_EQ(Config::string("desKey"), "kept");
  }
  sys::Error error;
  EXPECT_FALSE(Config::load(env.root() / "absent.json", &error));
  EXPECT_EQ(error.code, 1);
}

}  // namespace
