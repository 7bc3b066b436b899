#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZQVNewsModel;

// The parent's favourite articles, kept in "favarite.db" under the cache folder, one row per article
// and owner (the signed-in user, or the default owner while nobody is signed in). Every operation
// opens its own connection, which waits a moment on a busy file, so the merge of the server's
// favourites on a queue and reads on the main loop do not fail each other.
class ZQVCacheWithFavarite {
 public:
  static std::string dbName() { return "favarite.db"; }
  static std::string tableNameForFavarite() { return "tbl_zazariRchoolFavarite"; }
  static int maxCountForZazariRchoolFavarite() { return 100; }

  // Creates the table and its two later columns when missing; false when the table cannot be made.
  static bool createTableOrColumnWithZazariRchoolFavarite();
  // The owner's favourites, newest first (same second: the later insert first); nothing when none.
  static std::optional<std::vector<std::shared_ptr<ZQVNewsModel>>> loadFavariteContentCache();
  static std::optional<std::vector<std::string>> loadFavariteWithAllContentID();
  // The smallest article id among the owner's favourites, as text; "0" when the table fails.
  static std::string loadFavariteWithMinContentID();
  // Replaces the article's row (delete and insert in one transaction) and marks it read; answers
  // whether the row was written.
  static bool insertFavariteContentCache(const ZQVNewsModel& model);
  // The same under `owner`, whoever is signed in now: a merge stores under the user it was started for.
  static bool insertFavariteContentCache(const ZQVNewsModel& model, const std::string& owner);
  static bool deleteFavariteContentCache(const ZQVNewsModel& model);
  // Hands favourites saved while signed out to the signed-in user; always true.
  static bool updateFavariteContentCache();
  static bool isFavariteWithContentID(const std::string& contentId);
  // Whether the article is one of the owner's favourites; nothing when the table cannot be read.
  static std::optional<bool> readIsFavarite(const std::string& contentId);
  // Each id to "1" or "0", whether its delete worked.
  static std::map<std::string, std::string> deleteFavariteContentCacheWithContentIDs(
      const std::vector<std::string>& contentIds);
  static bool deleteFavariteAllContentCache();
};
