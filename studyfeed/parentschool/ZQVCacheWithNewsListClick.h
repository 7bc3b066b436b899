#pragma once
#include <optional>
#include <string>

struct ZQVNewsModel;

// Read marks of the article lists, kept in "zazariRchool.db" under the cache folder: one mark per
// article and owner, at most 100 per owner (the oldest go first; marks of the same second by row).
class ZQVCacheWithNewsListClick {
 public:
  static std::string dbName() { return "zazariRchool.db"; }
  static std::string tableNameForZazariRchoolContentList_Click() { return "tbl_zazariRchoolContentListClick"; }
  static int maxCountForZazariRchoolContentList_Click() { return 100; }

  static bool createTableOrColumnWithZazariRchoolContentListClick();
  // The table step, remembered once it worked.
  static bool checkTable();
  // Sets the model's read flag from its mark; true when it is read.
  static bool loadContentListClickCacheWithContentList(ZQVNewsModel* model);
  // Replaces the article's mark and trims the owner's marks to the newest 100; answers the insert.
  static bool insertCacheWithContentListClick(const std::string& contentId, const std::string& contentTypeId);
  // The same for the marks of `owner`, whoever is signed in now.
  static bool insertCacheWithContentListClick(const std::string& contentId, const std::string& contentTypeId,
                                              const std::string& owner);
  // The article's mark, or with nothing every mark of the owner.
  static bool deleteContentListClickCacheWithContentID(const std::optional<std::string>& contentId);
  // How many of the owner's marks belong to the content type, as text.
  static std::string allReadCountWithContentTypeId(const std::string& contentTypeId);
};
