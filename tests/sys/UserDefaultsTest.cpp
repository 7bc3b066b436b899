/*
 * Exercises a store of keyed values against real files and a virtual clock. A write shows at once
 * in the store's memory and reaches the JSON file either through synchronize() or through a save
 * that falls due kSaveDelay later, once the test advances the clock and lets the loop run. To tell
 * the file from the memory, the tests open a second store on the same path, often through
 * onDisk(), or call reload(). Beside the main file, ".bak" keeps an earlier good state to fall
 * back on, and ".tmp" belongs to a save under way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/core/Environment.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"
#include "sys/UserDefaults.h"

namespace {

namespace fs = std::filesystem;
using sys::Json;
using sys::UserDefaults;

// Reads in binary mode, so the bytes come back unchanged. A file that cannot be opened gives an
// empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes are in the file by the time a test calls reload().
void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

class UserDefaultsTest : public ::testing::Test {
 protected:
  // Has to stay above path: members are built in this order, and path's initializer already asks
  // the sandbox for its library directory.
  test::Environment env;
  fs::path path = sys::Sandbox::library() / "Preferences" / "test.json";

  // What a later launch would read.
  std::optional<Json> onDisk(const std::string& key) { return UserDefaults(path).objectForKey(key); }
};

TEST_F(UserDefaultsTest, EveryKindOfValueSurvivesAReload) {
  // The length is given because the text begins with a zero byte; without it the string would end
  // there and be empty.
  const std::string bytes("\x00\xff\x80 binary", 10);
  const Json array = Json::array({7, Json{{"contentID", 8}, {"isRead", true}}});
  const Json dictionary = Json{{"userId", "42"}, {"classes", Json::array({"一班", "二班"})}};
  {
    UserDefaults store(path);
    store.setObject("张三", "text");
    store.setInteger(-9000000000LL, "integer");
    store.setDouble(1.5, "double");
    store.setBool(true, "flag");
    store.setObject(array, "array");
    store.setObject(dictionary, "dictionary");
    store.setData(bytes, "bytes");
    ASSERT_TRUE(store.synchronize());
  }
  // The first store is gone by now, so what this one returns was read from the file.
  UserDefaults store(path);
  EXPECT_EQ(store.stringForKey("text"), "张三");
  EXPECT_EQ(store.integerForKey("integer"), -9000000000LL);
  EXPECT_EQ(store.doubleForKey("double"), 1.5);
  // The getters convert between kinds, so the stored kind is checked separately: a double must not
  // return as a text, nor a flag as the number 1.
  EXPECT_TRUE(store.objectForKey("double")->is_number_float());
  EXPECT_TRUE(store.boolForKey("flag"));
  EXPECT_TRUE(store.objectForKey("flag")->is_boolean());
  EXPECT_EQ(store.arrayForKey("array"), array);
  EXPECT_EQ(store.dictionaryForKey("dictionary"), dictionary);
  EXPECT_EQ(store.dictionaryForKey("dictionary")->begin().key(), "userId");  // order kept
  EXPECT_EQ(store.dataForKey("bytes"), bytes);
  EXPECT_EQ(store.keys().size(), 7u);
}

TEST_F(UserDefaultsTest, MissingKeysAndOtherKindsReadAsNothingZeroOrFalse) {
  UserDefaults store(path);
  store.setObject(Json::array({1}), "array");
  // "array" is present but is neither a text, a dictionary, data nor a scalar, so these getters
  // must treat it just like a missing key. The checks after the loop hold for "missing" alone.
  for (const char* key : {"missing", "array"}) {
    EXPECT_FALSE(store.stringForKey(key)) << key;
    EXPECT_FALSE(store.dictionaryForKey(key)) << key;
    EXPECT_FALSE(store.dataForKey(key)) << key;
    EXPECT_EQ(store.integerForKey(key), 0) << key;
    EXPECT_EQ(store.doubleForKey(key), 0.0) << key;
    EXPECT_FALSE(store.boolForKey(key)) << key;
  }
  EXPECT_FALSE(store.objectForKey("missing"));
  EXPECT_FALSE(store.arrayForKey("missing"));
  EXPECT_FALSE(store.hasKey("missing"));
}

TEST_F(UserDefaultsTest, ScalarGettersConvertBetweenTextsAndNumbers) {
  UserDefaults store(path);
  // The same stored value is read through four getters. "YES" shows that they judge separately: it
  // has no leading number, so it reads as 0 and 0.0, yet its flag is true.
  struct Case {
    Json value;
    std::optional<std::string> text;
    long long integer;
    double number;
    bool flag;
  } cases[] = {
      {Json("12abc"), "12abc", 12, 12.0, true},
      {Json("YES"), "YES", 0, 0.0, true},
      {Json("0"), "0", 0, 0.0, false},
      {Json(" 2.75"), " 2.75", 2, 2.75, true},
      {Json(3), "3", 3, 3.0, true},
      {Json(2.9), "2.9", 2, 2.9, true},
      {Json(0.0), "0", 0, 0.0, false},
      {Json(true), "1", 1, 1.0, true},
      {Json(1e300), "1e+300", 0, 1e300, true},  // beyond the integer range
  };
  for (const auto& c : cases) {
    store.setObject(c.value, "key");
    EXPECT_EQ(store.stringForKey("key"), c.text) << c.value.dump();
    EXPECT_EQ(store.integerForKey("key"), c.integer) << c.value.dump();
    EXPECT_DOUBLE_EQ(store.doubleForKey("key"), c.number) << c.value.dump();
    EXPECT_EQ(store.boolForKey("key"), c.flag) << c.value.dump();
  }
}

TEST_F(UserDefaultsTest, StoringNothingOrRemovingDropsTheKey) {
  UserDefaults store(path);
  store.setObject("a", "one");
  store.setObject("b", "two");
  // Storing null counts as a removal, and removing a key that was not there does no harm.
  store.setObject(nullptr, "one");
  store.removeObject("two");
  store.removeObject("never there");
  EXPECT_FALSE(store.hasKey("one"));
  EXPECT_FALSE(store.hasKey("two"));
  ASSERT_TRUE(store.synchronize());
  EXPECT_FALSE(onDisk("one"));
  EXPECT_FALSE(onDisk("two"));
}

TEST_F(UserDefaultsTest, WritesAreSavedTogetherAMomentLaterOnTheVirtualClock) {
  UserDefaults store(path);
  store.setObject("first", "a");
  env.advance(0.4);
  store.setObject("second", "b");  // joins the save the first write scheduled
  // The clock now stands at 0.4 + kSaveDelay - 0.5, which is 0.1 short of the save the first write
  // scheduled.
  env.advance(UserDefaults::kSaveDelay - 0.5);
  env.runUntilIdle();
  EXPECT_FALSE(fs::exists(path));  // nothing written yet, although both values are visible
  EXPECT_EQ(store.stringForKey("b"), "second");

  // This reaches kSaveDelay after the first write. Had the second write restarted the delay, the
  // save would still be 0.4 away.
  env.advance(0.1);
  env.runUntilIdle();
  EXPECT_EQ(onDisk("a"), "first");
  EXPECT_EQ(onDisk("b"), "second");
  // One save: a second would have kept the first file's content as the backup.
  EXPECT_FALSE(fs::exists(path.string() + ".bak"));

  // A write after a finished save has to schedule a save of its own.
  store.setObject("third", "c");
  env.advance(UserDefaults::kSaveDelay);
  env.runUntilIdle();
  EXPECT_EQ(onDisk("c"), "third");
}

TEST_F(UserDefaultsTest, SynchronizeSavesAtOnceAndTheLaterDeferredSaveFindsNothingToDo) {
  UserDefaults store(path);
  store.setInteger(5, "count");
  ASSERT_TRUE(store.synchronize());
  // The clock has not moved since the write, so the value can only have come from synchronize().
  EXPECT_EQ(onDisk("count"), 5);
  env.advance(UserDefaults::kSaveDelay);
  env.runUntilIdle();
  EXPECT_FALSE(fs::exists(path.string() + ".bak"));  // no second write of the same content
}

TEST_F(UserDefaultsTest, ReloadDropsUnsavedChanges) {
  UserDefaults store(path);
  store.setObject("kept", "a");
  ASSERT_TRUE(store.synchronize());
  store.setObject("lost", "b");
  store.reload();
  EXPECT_EQ(store.stringForKey("a"), "kept");
  EXPECT_FALSE(store.hasKey("b"));
}

TEST_F(UserDefaultsTest, ADamagedFileFallsBackToThePreviousGoodState) {
  UserDefaults store(path);
  store.setObject("old", "a");
  ASSERT_TRUE(store.synchronize());
  // The second save turns the first state into the backup: the file then holds "new" and "added",
  // the backup only "old".
  store.setObject("new", "a");
  store.setObject("added", "b");
  ASSERT_TRUE(store.synchronize());

  const std::string full = readFile(path);
  // The file is cut in half, emptied, filled with zero bytes, and replaced by valid JSON whose
  // "values" is not an object. The last one shows that parsing alone does not make a file usable.
  for (const std::string& damaged : {full.substr(0, full.size() / 2), std::string(), std::string("\0\0\0", 3),
                                     std::string("{\"values\": 3}")}) {
    writeFile(path, damaged);
    store.reload();
    EXPECT_EQ(store.stringForKey("a"), "old");
    EXPECT_FALSE(store.hasKey("b"));
  }

  // Saving over the damaged file must not replace the good backup with it.
  store.setObject("newer", "c");
  ASSERT_TRUE(store.synchronize());
  // With the main file gone, reload() has only the backup to read, so "old" proves that the save
  // left it alone.
  fs::remove(path);
  store.reload();
  EXPECT_EQ(store.stringForKey("a"), "old");
}

TEST_F(UserDefaultsTest, AnUnfinishedSaveLeavesTheFileAsItWas) {
  UserDefaults store(path);
  store.setObject("saved", "a");
  ASSERT_TRUE(store.synchronize());
  // The half-written text must neither be loaded in place of the main file nor stop the next save.
  writeFile(path.string() + ".tmp", "{\"values\": {\"a\": \"half");  // a crash mid-save
  store.reload();
  EXPECT_EQ(store.stringForKey("a"), "saved");
  store.setObject("next", "a");
  ASSERT_TRUE(store.synchronize());
  EXPECT_EQ(onDisk("a"), "next");
}

TEST_F(UserDefaultsTest, NothingUsableOnDiskStartsEmpty) {
  // There is no backup here either, so the store starts without keys, and it must still be able to
  // save.
  writeFile(path, "not json");
  UserDefaults store(path);
  EXPECT_TRUE(store.keys().empty());
  store.setObject("fresh", "a");
  ASSERT_TRUE(store.synchronize());
  EXPECT_EQ(onDisk("a"), "fresh");
}

TEST_F(UserDefaultsTest, TextsThatAreNotUtf8StillSave) {
  UserDefaults store(path);
  store.setObject(std::string("bad \xff byte"), "text");
  store.setObject("fine", "other");
  ASSERT_TRUE(store.synchronize());
  EXPECT_EQ(onDisk("other"), "fine");
  // Only the key's presence is checked, not how the bad byte comes back. One such text must not
  // keep the other keys from being saved.
  EXPECT_TRUE(onDisk("text"));
}

TEST_F(UserDefaultsTest, WritesFromManyThreadsAreAllKept) {
  UserDefaults store(path);
  constexpr int kThreads = 8;
  constexpr int kWrites = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, since t changes while the threads run.
    threads.emplace_back([&store, t] {
      for (int i = 0; i < kWrites; ++i) {
        store.setInteger(i, "thread" + std::to_string(t) + "_" + std::to_string(i));
        store.setInteger(t, "shared");
        if (i == kWrites / 2) store.synchronize();  // saves race the other threads' writes
        (void)store.integerForKey("shared");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Each thread writes 200 keys of its own, and all of them write "shared": 8 * 200 + 1 = 1601.
  // Which thread writes "shared" last is open, so its value is not checked.
  EXPECT_EQ(store.keys().size(), static_cast<std::size_t>(kThreads * kWrites + 1));
  // Each thread synchronizes halfway, at i = 100, so its later writes may still be waiting for the
  // deferred save.
  env.advance(UserDefaults::kSaveDelay);
  env.runUntilIdle();
  UserDefaults later(path);
  EXPECT_EQ(later.keys().size(), static_cast<std::size_t>(kThreads * kWrites + 1));
  EXPECT_EQ(later.integerForKey("thread7_199"), 199);
}

TEST_F(UserDefaultsTest, StandardStoreLivesInTheSandboxPreferences) {
  auto& store = UserDefaults::standard();
  EXPECT_EQ(store.filePath(), sys::Sandbox::library() / "Preferences" / "com.vavo.parents.json");
  EXPECT_TRUE(store.keys().empty());  // nothing carried over from another test's sandbox
  store.setObject("value", "key");
  ASSERT_TRUE(store.synchronize());
  store.reload();
  EXPECT_EQ(UserDefaults::standard().stringForKey("key"), "value");

  sys::Sandbox::wipeAppData();  // the app is deleted and installed again
  // After the wipe, reload() must find neither the file nor a backup from which the key could come
  // back.
  UserDefaults::standard().reload();
  EXPECT_FALSE(UserDefaults::standard().hasKey("key"));
}

TEST_F(UserDefaultsTest, StandardStoreWritesAreSavedByTheDeferredSave) {
  UserDefaults::standard().setBool(true, "flag");
  env.advance(UserDefaults::kSaveDelay);
  env.runUntilIdle();
  // A second store on the same file is asked, so the answer comes from disk and not from the
  // standard store's memory.
  EXPECT_EQ(UserDefaults(UserDefaults::standard().filePath()).boolForKey("flag"), true);
}

}  // namespace
