/*
 * Fetches content types and discovery articles from the server and decides whether the discovery
 * red point shows. A fetch starts on a serial queue, its reply is turned into models in the
 * request's callback, and the result is handed to the caller's block on the main queue. The block
 * gets either a list or an error, the other being empty. discoveryStatistical joins the two
 * halves: it fetches articles, compares their ids with the stored maximum and passes the answer to
 * the registered handler.
 */
#include "studyfeed/parentschool/ZQVDiscoveryManager.h"

#include <mutex>

#include "server/ZQVUserDefaults.h"
#include "studyfeed/parentschool/ZQVContentTypeModel.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace discovery_manager_detail {

// Guards gRedPoint, which may be set on one thread while another reads it.
std::mutex gMutex;
std::function<void(bool)> gRedPoint;

using Types = std::vector<std::shared_ptr<ZQVContentTypeModel>>;
using Articles = std::vector<std::shared_ptr<ZQVNewsModel>>;

// A reply without a "data" array gives an empty list, which callers cannot tell from a server with
// no types. An item that is not an object still adds a model with empty texts.
Types typesOf(const sys::Json& reply) {
  Types types;
  if (reply.is_object() && reply.contains("data") && reply["data"].is_array())
    for (const auto& item : reply["data"]) types.push_back(ZQVContentTypeModel::initWithDictionary(item));
  return types;
}

// Articles sit one level deeper than types, in data.contents. Items that are not objects are
// skipped here, so this list can be shorter than the reply's.
Articles articlesOf(const sys::Json& reply) {
  Articles articles;
  const sys::Json* data = reply.is_object() && reply.contains("data") ? &reply["data"] : nullptr;
  if (data && data->is_object() && data->contains("contents") && (*data)["contents"].is_array())
    for (const auto& item : (*data)["contents"])
      if (item.is_object()) articles.push_back(ZQVNewsModel::initNSDictionary(item));
  return articles;
}

}  // namespace discovery_manager_detail

std::shared_ptr<ZQVDiscoveryRequest> ZQVDiscoveryRequest::discoveryNetWork() { return std::make_shared<ZQVDiscoveryRequest>(); }

// The caller's own cache callback is ignored. The success callback is copied for stored replies
// before it is moved into the call, as a moved-from function can no longer be relied on. A block
// must therefore cope with being called for a stored reply as well as a fresh one.
void ZQVDiscoveryRequest::getContentTypeAction(Success success, ErrorOnly error, Cache) {
  // A stored reply counts as a reply.
  Cache stored = success;
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(stored), "/001/02/2", nullptr, true);
}

void ZQVDiscoveryRequest::getDiscoveryArticlesAction(Success success, ErrorOnly error, Cache, const sys::Json& params) {
  Cache stored = success;
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(stored), "/001/02/1", params, true);
}

void ZQVDiscoveryManager::discoveryGetContentTypeBlock(TypesBlock block) {
  auto queue = sys::DispatchQueue::serial("GETCONTENTTYPE_QUE");
  queue->async([block] {
    auto request = ZQVDiscoveryRequest::discoveryNetWork();
    // The request is a local of this task, so both callbacks capture it to keep it alive until the
    // answer arrives.
    request->getContentTypeAction(
        [request, block](const sys::Json& reply) {
          auto types = discovery_manager_detail::typesOf(reply);
          sys::mainQueue().async([block, types] {
            if (block) block(types, std::nullopt);
          });
        },
        [request, block](const sys::Error& error) {
          sys::mainQueue().async([block, error] {
            if (block) block(std::nullopt, error);
          });
        },
        nullptr);
  });
}

void ZQVDiscoveryManager::getDiscoveryArticlesBlock(ArticlesBlock block, const std::string& contentTypeId,
                                                    const std::string& pageSize, const std::string& ageArea,
                                                    const std::string& maxId, const std::string& lastId) {
  sys::Json params = sys::Json::object();
  const std::pair<const char*, const std::string*> given[] = {
      {"contentTypeId", &contentTypeId}, {"pageSize", &pageSize}, {"ageArea", &ageArea}, {"maxId", &maxId}, {"lastId", &lastId}};
  // Empty values are left out of the request: discoveryStatistical sends just contentTypeId "0".
  // The parameters are built before the task is queued because these pointers refer to the
  // caller's strings, which may be gone by the time it runs.
  for (const auto& [key, value] : given)
    if (!value->empty()) params[key] = *value;
  auto queue = sys::DispatchQueue::serial("GETDISCOVERYARTICLES_QUE");
  queue->async([block, params] {
    auto request = ZQVDiscoveryRequest::discoveryNetWork();
    request->getDiscoveryArticlesAction(
        [request, block](const sys::Json& reply) {
          auto articles = discovery_manager_detail::articlesOf(reply);
          sys::mainQueue().async([block, articles] {
            if (block) block(articles, std::nullopt);
          });
        },
        [request, block](const sys::Error& error) {
          sys::mainQueue().async([block, error] {
            if (block) block(std::nullopt, error);
          });
        },
        nullptr, params);
  });
}

// Looks at the first two articles only and takes the larger id, or the second when they are equal.
// With ids 8 and 12 and a stored maximum of 10, 12 is compared and the answer is true; with a
// maximum of 12 it is false. An empty list or a null first article gives no answer, while a null
// second one is passed over.
std::optional<bool> ZQVDiscoveryManager::redPointForArticles(const std::vector<std::shared_ptr<ZQVNewsModel>>& articles) {
  if (articles.empty() || !articles[0]) return std::nullopt;
  auto candidate = articles[0];
  if (articles.size() > 1 && articles[1] && !(articles[0]->contentIdValue() > articles[1]->contentIdValue()))
    candidate = articles[1];
  return candidate->contentIdValue() > ZQVUserDefaults::newTypeMaxId();
}

void ZQVDiscoveryManager::discoveryStatistical() {
  getDiscoveryArticlesBlock(
      [](std::optional<std::vector<std::shared_ptr<ZQVNewsModel>>> articles, std::optional<sys::Error> error) {
        // After an error, or without an answer from redPointForArticles, the handler is not called
        // and the red point stays as it is.
        if (error || !articles) return;
        if (auto show = redPointForArticles(*articles)) discoveryRedPointShow(*show);
      },
      "0", "", "", "", "");
}

// Replaces the former handler; an empty function turns the notices off.
void ZQVDiscoveryManager::setRedPointHandler(std::function<void(bool)> handler) {
  std::lock_guard lock(discovery_manager_detail::gMutex);
  discovery_manager_detail::gRedPoint = std::move(handler);
}

void ZQVDiscoveryManager::discoveryRedPointShow(bool show) {
  std::function<void(bool)> handler;
  {
    std::lock_guard lock(discovery_manager_detail::gMutex);
    // Copied under the lock and called after its release, so a handler may itself call
    // setRedPointHandler; with the lock held that would deadlock, as std::mutex is not recursive.
    handler = discovery_manager_detail::gRedPoint;
  }
  if (handler) handler(show);
}
