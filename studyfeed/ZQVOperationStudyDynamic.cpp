/*
 * Passes study feed calls on to the database class; only adding an item has conditions of its own.
 */
#include "studyfeed/ZQVOperationStudyDynamic.h"

#include "server/ServerHooks.h"
#include "studyfeed/ZQVStudyDynamicDB.h"
#include "studyfeed/ZQVStudyDynamicModel.h"

void ZQVOperationStudyDynamic::addStudyDynamicModelToDB(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  auto userId = signedInUserId();
  // Without a signed-in user id nothing is stored, and the caller isn't told.
  if (!userId || userId->empty() || !item) return;
  ZQVStudyDynamicDB::addOrUpdateItem(item);
}

void ZQVOperationStudyDynamic::updateDataServerDomain(const std::string& domain) {
  ZQVStudyDynamicDB::updateDataServerDomain(domain);
}

long long ZQVOperationStudyDynamic::studyDynamicUnreadCount() { return ZQVStudyDynamicDB::unreadCount(); }
