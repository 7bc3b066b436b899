#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// The requests of the parents' school, one class per server path. Each action posts its path with the
// caller's parameters; the success closure gets the reply, the failure closure the error alone. Where
// stored replies are used the stored reply of the same parameters goes to the cache closure first and
// a request always follows; elsewhere the cache closure is never called.
class ZQVSchoolRequest : public BMNetWorkBase {
 protected:
  void send(const char* path, bool useCache, Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// The article list of the parents' school. ("/001/02/1", stored replies used).
class CategoryRequest : public ZQVSchoolRequest {
 public:
  static constexpr const char* kPath = "/001/02/1";
  static std::shared_ptr<CategoryRequest> categoryRequestNetWork();
  void categoryAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// The article categories of the subscribed age bands. ("/001/02/8", stored replies used).
class CategoryListRequest : public ZQVSchoolRequest {
 public:
  static constexpr const char* kPath = "/001/02/8";
  static std::shared_ptr<CategoryListRequest> categoryListRequestNetWork();
  void categoryListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Recommended articles (nothing sends it yet). ("/10002/002/06", stored replies used).
class NewRecommendRequest : public ZQVSchoolRequest {
 public:
  static constexpr const char* kPath = "/10002/002/06";
  static std::shared_ptr<NewRecommendRequest> newRecommendRequestNetWork();
  void newRecommendAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// One article's detail. ("/001/02/7", stored replies used).
class CategoryDetailRequest : public ZQVSchoolRequest {
 public:
  static constexpr const char* kPath = "/001/02/7";
  static std::shared_ptr<CategoryDetailRequest> categoryDetailRequestNetWork();
  void categoryDetailAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Adds favourites on the server. ("/001/02/3", stored replies not used).
class ConnectionRequest : public ZQVSchoolRequest {
 public:
  static constexpr const char* kPath = "/001/02/3";
  static std::shared_ptr<ConnectionRequest> connectionRequestNetWork();
  void connectionAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Removes favourites on the server. ("/001/02/5", stored replies not used).
class CancelConnectionRequest : public ZQVSchoolRequest {
 public:
  static constexpr const char* kPath = "/001/02/5";
  static std::shared_ptr<CancelConnectionRequest> cancelConnectionRequestNetWork();
  void cancelConnectionAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// The server's favourites list. ("/001/02/4", stored replies not used).
class ConnectionListRequest : public ZQVSchoolRequest {
 public:
  static constexpr const char* kPath = "/001/02/4";
  static std::shared_ptr<ConnectionListRequest> connectionListRequestNetWork();
  void connectionListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Reports a finished share. ("/001/02/6", stored replies not used).
class NewSocialRequest : public ZQVSchoolRequest {
 public:
  static constexpr const char* kPath = "/001/02/6";
  static std::shared_ptr<NewSocialRequest> newSocialRequestNetWork();
  void newSocialAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Reports the subscribed age bands. ("/03/11", stored replies not used).
class ZQVScreenNewsRequest : public ZQVSchoolRequest {
 public:
  static constexpr const char* kPath = "/03/11";
  static std::shared_ptr<ZQVScreenNewsRequest> screenNewsRequestNetWork();
  void screenNewsAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Banner advertisements (nothing sends it yet). ("/00/9", stored replies used).
class ZQVAdvertisementListRequest : public ZQVSchoolRequest {
 public:
  static constexpr const char* kPath = "/00/9";
  static std::shared_ptr<ZQVAdvertisementListRequest> advertisementListRequestNetWork();
  void advertisementListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};
