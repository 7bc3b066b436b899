#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "classes/ZQVClassInfoDB.h"
#include "classes/ZQVModifyPhaseStudyingRequest.h"
#include "server/ZQVUserInfoOperation.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"

namespace {

using ListRequest = std::shared_ptr<ZQVPhaseOfStudyingListRequest>;

// Stage-list requests kept until they have answered.
std::vector<ListRequest>& inFlight() {
  static std::vector<ListRequest> requests;
  return requests;
}

void forget(const ListRequest& request) {
  // Later on the main loop: the request is still delivering its reply when this is decided.
  sys::mainQueue().async([request] {
    auto& requests = inFlight();
    requests.erase(std::remove(requests.begin(), requests.end(), request), requests.end());
  });
}

std::shared_ptr<sys::DispatchQueue> refreshQueue() {
  static auto queue = sys::DispatchQueue::serial("MSG_LIST_QUEUE2");
  return queue;
}

void storeStages(const sys::Json& data) {
  ZQVPhaseOfStudyingDB::create();
  auto db = ZQVUserInfoOperation::openDatabase();
  if (!db || !data.is_object()) return;
  try {
    SQLite::Transaction transaction(*db);
    for (const auto& [id, name] : data.items()) {
      SQLite::Statement remove(*db, "DELETE FROM PHASEOFSTUDYING_TABLE WHERE phaseId = ?");
      remove.bind(1, id);
      remove.exec();
      SQLite::Statement insert(*db, "INSERT INTO PHASEOFSTUDYING_TABLE (phaseId, phaseName) VALUES (?, ?)");
      insert.bind(1, id);
      insert.bind(2, name.is_string() ? name.get<std::string>() : std::string());
      insert.exec();
    }
    transaction.commit();
  } catch (const std::exception&) {
  }
}

void refresh(std::function<void()> loadBlock) {
  auto request = ZQVPhaseOfStudyingListRequest::phaseOfStudyingListRequestNetWork();
  inFlight().push_back(request);
  std::weak_ptr<ZQVPhaseOfStudyingListRequest> weak = request;
  request->phaseOfStudyingListAction(
      [weak, loadBlock](const sys::Json& reply) {
        const sys::Json data = reply.contains("data") ? reply["data"] : sys::Json();
        refreshQueue()->async([data, loadBlock] {
          storeStages(data);
          sys::mainQueue().async(loadBlock);
        });
        if (auto request = weak.lock()) forget(request);
      },
      [weak](const sys::Error&) {
        if (auto request = weak.lock()) forget(request);
      });
}

}  // namespace

std::optional<ZQVPhaseOfStudyingModel> ZQVPhaseOfStudyingDB::getItem(const std::string& phaseId,
                                                                    std::function<void()> loadBlock) {
  create();
  if (auto db = ZQVUserInfoOperation::openDatabase()) {
    try {
      SQLite::Statement query(*db, "SELECT phaseName FROM PHASEOFSTUDYING_TABLE WHERE phaseId = ?");
      query.bind(1, phaseId);
      if (query.executeStep()) return ZQVPhaseOfStudyingModel{phaseId, query.getColumn(0).getString()};
    } catch (const std::exception&) {
    }
  }
  if (!phaseId.empty() && loadBlock) refresh(std::move(loadBlock));
  return std::nullopt;
}
