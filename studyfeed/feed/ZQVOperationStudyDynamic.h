#pragma once
#include <memory>
#include <string>
#include <vector>

struct ZQVStudyDynamicModel;

// The study feed's store as the rest of the app reaches it; each call needs a signed-in parent.
// The unread count is cached per parent, so one parent never sees another's count.
class ZQVOperationStudyDynamic {
 public:
  // Adds the item, or replaces the stored one with its `noticeId`, which keeps its read mark (the
  // caller's item is left as it is); then recounts the unread sum. False when nothing was written
  // (no parent, no item, the table refused the write, or the look for the stored item failed: then
  // nothing is inserted, as it could be a second row).
  static bool addStudyDynamicModelToDB(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  // The same for `owner`, whoever is signed in by now: a pull stores for the parent it began for.
  static bool addStudyDynamicModelToDB(const std::shared_ptr<ZQVStudyDynamicModel>& item, const std::string& owner);
  static std::vector<std::shared_ptr<ZQVStudyDynamicModel>> getStudyDynamicArrayStartItem(long long offset);
  static std::vector<std::shared_ptr<ZQVStudyDynamicModel>> getArrayStartItem(long long offset, long long count);
  // The signed-in parent's unread sum, counted once and then kept; 0 without a parent.
  static long long getStudyDynamicUnreadCount();
  // Marks every item read.
  static void updateStudyDynamicCount();
  static void updateDataServerDomain(const std::string& domain);
  static void updateDataServerDomain(const std::string& domain, const std::string& owner);
};
