/*
 * Runs the child request classes against a scripted service and checks what each posts and which
 * callback answers. Most of it is one table: a row gives a path, the parameters and a lambda that
 * sends them, and a single loop sends every row twice and inspects the log. Requests sent from the
 * table are parked in a shared vector, because a reply is awaited only after the sending lambda
 * has returned. Two separate tests cover the password digest in a bind and the message that comes
 * with a refused upload.
 */
#include <functional>

#include "ChildrenFixture.h"
#include "children/ZQVChildRequests.h"
#include "sys/Text.h"

namespace {

using sys::Json;

// Owns the table's requests until TearDown. The pointer inside a sending lambda is a temporary, so
// without this nothing in the test would keep the request alive while runUntilIdle waits for its
// reply.
std::vector<std::shared_ptr<BMNetWorkBase>> held;
template <class R>
std::shared_ptr<R> hold(std::shared_ptr<R> request) {
  held.push_back(request);
  return request;
}

class ChildRequests : public ChildrenFixture {
 protected:
  void TearDown() override { held.clear(); }
};

// Counts the callbacks of one send. The callbacks hold it by reference, so it has to outlive the
// wait for the reply; the loop runs the app until idle after each send for that reason.
struct Heard {
  int successes = 0;
  int errors = 0;
};

// One row of the table. Null params also demand that the envelope has no "params" key, and a null
// uploadedFile skips the file checks.
struct RequestCase {
  const char* path;
  Json params;
  const char* uploadedFile;  // the file part's name, for uploads
  std::function<void(Heard&, const Json&)> send;
};

BMNetWorkBase::Success heardSuccess(Heard& h) {
  return [&h](const Json&) { ++h.successes; };
}
BMNetWorkBase::ErrorOnly heardError(Heard& h) {
  return [&h](const sys::Error&) { ++h.errors; };
}
// Fills the cache callback that most actions require and doubles as a check: a request that
// answered from a cache would fail the test here.
BMNetWorkBase::Cache neverCached() {
  return [](const Json&) { ADD_FAILURE() << "child requests are never cached"; };
}

TEST_F(ChildRequests, EachActionPostsItsPathWithTheCallersParameters) {
  const Json childForm{{"realName", "王小明"}, {"relation", "1"}, {"grade", "3"}, {"sex", "1"},
                       {"schoolName", "第一小学"}, {"areaCode", "330106"}, {"childId", "30001"}};
  const RequestCase cases[] = {
      {"/03/8", Json{{"userId", "30001"}, {"sex", "2"}, {"isCurUser", "0"}}, nullptr,
       [](Heard& h, const Json& p) {
         hold(ZQVModificationSexRequest::modificationSexRequestNetWork())
             ->modificationSexAction(heardSuccess(h), heardError(h), neverCached(), p);
       }},
      {"/03/9", Json{{"userId", "20001"}, {"childUserId", "30001"}, {"relation", "2"}}, nullptr,
       [](Heard& h, const Json& p) {
         hold(ZQVModificationKinshipRequest::modificationKinshipRequestNetWork())
             ->modificationKinshipAction(heardSuccess(h), heardError(h), neverCached(), p);
       }},
      {"/03/20", Json{{"userId", "30001"}, {"birthday", "2018-05-01"}}, nullptr,
       [](Heard& h, const Json& p) {
         hold(ZQVModificationBirthdayRequest::modificationBirthdayRequestNetWork())
             ->modificationBirthdayAction(heardSuccess(h), heardError(h), neverCached(), p);
       }},
      {"/03/14/0", childForm, "childphone.png",
       [](Heard& h, const Json& p) {
         // "PNG" stands in for the picture's bytes and is compared with the uploaded part below.
         // The caller passes no file name, so "childphone.png" has to come from the request
         // itself.
         hold(ZQVAddChildRequest::addChildRequestNetWork())->addChildRequestAction(heardSuccess(h), heardError(h), p, "PNG");
       }},
      {"/001/04/4", Json{{"classCode", "100200"}, {"studentName", "王小明"}, {"userId", "20001"}, {"relation", "1"}},
       nullptr,
       [](Heard& h, const Json& p) {
         hold(ZQVAddChildRequest::addChildRequestNetWork())->addChildClassRequestAction(heardSuccess(h), heardError(h), p);
       }},
      {"/03/15", childForm, nullptr,
       [](Heard& h, const Json& p) {
         hold(ZQVModificationChildRequest::modificationChildRequestNetWork())
             ->modificationChildAction(heardSuccess(h), heardError(h), neverCached(), p);
       }},
      {"/03/16", Json{{"childId", "30001"}}, nullptr,
       [](Heard& h, const Json& p) {
         hold(ZQVDeleteChildRequest::deleteChildRequestNetWork())
             ->deleteChildAction(heardSuccess(h), heardError(h), neverCached(), p);
       }},
      {"/03/6/0", Json{{"userId", "20001"}, {"students", {{"30001", "1"}, {"30002", "2"}}}}, nullptr,
       [](Heard& h, const Json& p) {
         // Binds several children in one call: students maps a child's id to a relation id. The
         // similarly named bangdingChildAction, used further down, posts a single account to
         // "/03/6" instead.
         hold(ZQVBangdingChildRequest::bangdingChildRequestNetWork())
             ->bangdingChildAction1(heardSuccess(h), heardError(h), neverCached(), p);
       }},
      {"/03/10", Json{{"userId", "20001"}, {"childUserId", "30001"}, {"relation", "1"}}, nullptr,
       [](Heard& h, const Json& p) {
         hold(ZQVRemoveChildRequest::removeChildRequestNetWork())
             ->removeChildAction(heardSuccess(h), heardError(h), neverCached(), p);
       }},
      {"/04/4", nullptr, nullptr,
       [](Heard& h, const Json& p) {
         hold(ZQVKinshipListRequest::kinshipListRequestNetWork())
             ->kinshipListAction(heardSuccess(h), heardError(h), neverCached(), p);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    service.reply(c.path, ok(Json::object()));
    Heard first, second;
    c.send(first, c.params);
    app.runUntilIdle();
    // The same parameters go out a second time on a fresh request object. A cached answer would
    // leave one entry in the log instead of two.
    c.send(second, c.params);
    app.runUntilIdle();
    const auto requests = service.requestsTo(c.path);
    // Stops the test on a wrong count, because the checks below index into the list.
    ASSERT_EQ(requests.size(), 2u) << "nothing is cached";
    EXPECT_EQ(requests[0].params, c.params);
    // Comparing null with null can't tell a missing object from one sent as null, so the envelope
    // is searched for the key as well.
    if (c.params.is_null()) {
      EXPECT_FALSE(requests[0].envelope.contains("params")) << "no parameter object";
    }
    if (c.uploadedFile) {
      const auto* file = requests[0].file("file");
      ASSERT_TRUE(file);
      EXPECT_EQ(file->fileName, c.uploadedFile);
      EXPECT_EQ(file->bytes, "PNG");
    }
    // The counts are summed over both sends: two successes and no errors mean that every reply was
    // heard as a success.
    EXPECT_EQ(first.successes + second.successes, 2);
    EXPECT_EQ(first.errors + second.errors, 0);
  }
}

TEST_F(ChildRequests, ABindCarriesOnlyThePasswordsDigest) {
  service.reply("/03/6", ok({{"userId", "30001"}}));
  auto request = ZQVBangdingChildRequest::bangdingChildRequestNetWork();
  request->bangdingChildAction([](const Json&) {}, [](const sys::Error&) {}, [](const Json&) {},
                               ZQVBangdingChildRequest::bindParams("xm30001", "abc123", "2", "20001"));
  app.runUntilIdle();
  const auto requests = service.requestsTo("/03/6");
  ASSERT_EQ(requests.size(), 1u);
  // bindParams receives the typed password, and the parameters must already hold its MD5 in hex,
  // which is 32 characters long.
  EXPECT_EQ(requests[0].params["password"], sys::md5Hex("abc123"));
  EXPECT_EQ(requests[0].params["password"].get<std::string>().size(), 32u);
  // Searches the whole posted text and not just one field, so the typed password would also be
  // found under another key.
  EXPECT_EQ(requests[0].moJson.find("abc123"), std::string::npos) << "the typed password never leaves";
  EXPECT_EQ(requests[0].params["account"], "xm30001");
  EXPECT_EQ(requests[0].params["relation"], "2");
  EXPECT_EQ(requests[0].params["userId"], "20001");
}

TEST_F(ChildRequests, AnUploadRefusedByTheServiceCarriesItsMessage) {
  service.reply("/03/15", fake::Reply::result(3, "图片太大"));
  auto request = ZQVModificationChildRequest::modificationChildRequestNetWork();
  std::string message;
  // This variant takes picture bytes, unlike modificationChildAction in the table, yet uses the
  // same path. The message starts empty, so the comparison at the end also proves that the error
  // callback ran.
  request->modificationChildRequestAction([](const Json&) { ADD_FAILURE(); },
                                          [&](const sys::Error& error) { message = error.userInfo.at("ZQVMsg"); },
                                          {{"childId", "30001"}}, "JPEG");
  app.runUntilIdle();
  EXPECT_EQ(message, "图片太大");
}

}  // namespace
