#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/BMNetWorkBase.h"

struct ZQVContentTypeModel;
struct ZQVNewsModel;

// The discovery requests: content types ("/001/02/2") and articles ("/001/02/1"), both with the
// reply cache on. A stored reply and the fresh one both reach the success closure.
class ZQVDiscoveryRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVDiscoveryRequest> discoveryNetWork();
  void getContentTypeAction(Success success, ErrorOnly error, Cache cache);
  void getDiscoveryArticlesAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// The parents' school's discovery data: content types for the article lists, and whether the tab
// bar's dot announces newer articles. Each call runs on a queue of its own; its block runs on the
// main loop with a list or an error (the list possibly empty), once per reply (a stored reply
// first, then the fresh one).
class ZQVDiscoveryManager {
 public:
  using TypesBlock = std::function<void(std::optional<std::vector<std::shared_ptr<ZQVContentTypeModel>>> types,
                                        std::optional<sys::Error> error)>;
  using ArticlesBlock = std::function<void(std::optional<std::vector<std::shared_ptr<ZQVNewsModel>>> articles,
                                           std::optional<sys::Error> error)>;

  static void discoveryGetContentTypeBlock(TypesBlock block);
  // Empty texts are left out of the request.
  static void getDiscoveryArticlesBlock(ArticlesBlock block, const std::string& contentTypeId,
                                        const std::string& pageSize, const std::string& ageArea,
                                        const std::string& maxId, const std::string& lastId);
  // Asks for the newest articles and shows the tab's dot when the candidate (the larger id of the
  // first two; the second on a tie) is above the newest category id the tab has seen.
  static void discoveryStatistical();
  // The dot's decision for a list of articles; nothing for an empty list.
  static std::optional<bool> redPointForArticles(const std::vector<std::shared_ptr<ZQVNewsModel>>& articles);

  // Who shows the dot (the main tab bar, once it exists), and showing or hiding it through that.
  static void setRedPointHandler(std::function<void(bool show)> handler);
  static void discoveryRedPointShow(bool show);
};
