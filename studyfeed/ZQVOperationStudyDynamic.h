#pragma once
#include <memory>
#include <string>

struct ZQVStudyDynamicModel;

// The study feed's store as the rest of the app reaches it.
class ZQVOperationStudyDynamic {
 public:
  // Stores the item (a stored item with its id is replaced) (the unread sum is read from the table).
  static void addStudyDynamicModelToDB(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  static void updateDataServerDomain(const std::string& domain);
  static long long studyDynamicUnreadCount();
};
