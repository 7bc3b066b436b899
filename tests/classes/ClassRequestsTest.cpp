/*
 * Sends class and reference-data requests to the fake service and counts what comes back through
 * their closures. A table pairs each path with its parameters, whether a cached answer is
 * expected, and a lambda that makes the call; one loop sends every row twice, so the second round
 * can show the cache at work. The remaining tests cover the area tree, which answers from a stored
 * reply, and replies that count as failures. Network replies are delivered while
 * env.runUntilIdle() runs, so checks follow such a run unless they concern an answer given within
 * the call.
 */
#include <functional>

#include "ClassesFixture.h"
#include "accounts/requests/ZQVClassInitRequest.h"
#include "classes/ZQVModifyPhaseStudyingRequest.h"

namespace {

using sys::Json;

// Each request is kept alive by the test until its closures have run.
std::vector<std::shared_ptr<BMNetWorkBase>> keep;

// Returns the concrete type so that the action can be chained on the result, while the list holds
// a base pointer. Without that entry the test's own pointer would go at the end of the statement,
// before the reply arrives.
template <class R>
std::shared_ptr<R> kept(std::shared_ptr<R> request) {
  keep.push_back(request);
  return request;
}

class ClassRequests : public ClassesFixture {
 protected:
  // The list is shared by the whole namespace, so it is emptied here to keep one test's requests
  // from outliving its fixture.
  void TearDown() override { keep.clear(); }
};

// What one action was given and what reached its closures.
struct Heard {
  int successes = 0;
  int errors = 0;
  int cached = 0;
};

struct RequestCase {
  const char* path;
  bool cached;  // the reply cache is on for the path
  // A null here means the action is given null parameters, and the service must see null as well.
  Json params;
  std::function<void(Heard&, const Json&)> send;
};

// The closure holds heard by reference, so the Heard must outlive the last callback; the tests run
// the loop to idle before theirs goes out of scope.
BMNetWorkBase::Success countSuccess(Heard& heard) {
  return [&heard](const Json&) { ++heard.successes; };
}
BMNetWorkBase::ErrorOnly countError(Heard& heard) {
  return [&heard](const sys::Error&) { ++heard.errors; };
}
BMNetWorkBase::Cache countCache(Heard& heard) {
  return [&heard](const Json&) { ++heard.cached; };
}

TEST_F(ClassRequests, EachActionPostsItsPathAndParametersAndUsesTheCacheOnlyWhereItShould) {
  const Json code{{"classCode", "100200"}};
  const RequestCase cases[] = {
      {"/05/5", true, nullptr,
       [](Heard& h, const Json& p) {
         kept(ZQVSubjectListRequest::subjectListRequestNetWork())
             ->subjectListAction(countSuccess(h), countError(h), countCache(h), p);
       }},
      {"/03/12", false, Json{{"userId", "20001"}, {"schoolStage", "2"}},
       [](Heard& h, const Json& p) {
         kept(ZQVModifyPhaseStudyingRequest::modifyPhaseStudyingRequestNetWork())
             ->modifyPhaseStudyingAction(countSuccess(h), countError(h), p);
       }},
      {"/03/13", true, nullptr,
       [](Heard& h, const Json& p) {
         kept(ZQVPhaseStudyingListRequest::phaseStudyingListRequestNetWork())
             ->phaseStudyingListAction(countSuccess(h), countError(h), countCache(h), p);
       }},
      {"/05/8", true, nullptr,
       [](Heard& h, const Json& p) {
         kept(ZQVGradeListRequest::gradeListRequestNetWork())
             ->gradeListAction(countSuccess(h), countError(h), countCache(h), p);
       }},
      {"/001/03/7/0", false, nullptr,
       [](Heard& h, const Json& p) {
         kept(ZQVClassListRequest::classListRequestNetWork())
             ->classListAction(countSuccess(h), countError(h), countCache(h), p);
       }},
      {"/001/04/3", false, code,
       [](Heard& h, const Json& p) {
         kept(ZQVClassInfoRequest::classInfoRequestNetWork())->classInfoAction(countSuccess(h), countError(h), p);
       }},
      {"/001/04/4/0", false, Json{{"userId", "20001"}, {"classCode", "100200"}, {"studentIds", {"30001"}}},
       [](Heard& h, const Json& p) {
         kept(ZQVAddChildToClassRequest::addChildToClassRequestNetWork())
             ->addChildToClassAction(countSuccess(h), countError(h), p);
       }},
      {"/001/04/10", false, nullptr,
       [](Heard& h, const Json& p) {
         kept(ZQVClassInitRequest::classInitRequestNetWork())
             ->classInitAction(countSuccess(h), countError(h), countCache(h), p);
       }},
      {"/00/8", false, nullptr,
       [](Heard& h, const Json& p) {
         kept(CityListRequest::cityListRequestNetWork())->cityListAction(countSuccess(h), countError(h), countCache(h), p);
       }},
      {"/05/7", true, nullptr,
       [](Heard& h, const Json& p) {
         kept(ZQVSchoolListRequest::schoolListRequestNetWork())
             ->schoolListAction(countSuccess(h), countError(h), countCache(h), p);
       }},
      {"/001/03/7", false, Json{{"areaCode", "330106"}},
       [](Heard& h, const Json& p) {
         kept(ZQVSchoolListRequest::schoolListRequestNetWork())
             ->schoolCityListAction(countSuccess(h), countError(h), countCache(h), p);
       }},
      {"/05/3", false, code,
       [](Heard& h, const Json& p) {
         kept(ZQVChildAddClassRequest::childAddRequestNetWork())
             ->childAddAction(countSuccess(h), countError(h), countCache(h), p);
       }},
      {"/05/2", false, Json{{"userId", "20001"}, {"classCode", "100200"}, {"subjects", {"1"}}},
       [](Heard& h, const Json& p) {
         kept(ZQVTeacherAddClassRequest::teacherAddRequestNetWork())
             ->teacherAddAction(countSuccess(h), countError(h), countCache(h), p);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    service.reply(c.path, ok({{"1", "一"}}));
    Heard first, second;
    c.send(first, c.params);
    env.runUntilIdle();
    // Nothing was stored before the first send, so its cached count stays 0. With the cache on,
    // this second send hears the stored reply and still goes to the service: one cached, one
    // success. With it off, only the success counts.
    c.send(second, c.params);
    env.runUntilIdle();
    ASSERT_EQ(service.requestsTo(c.path).size(), 2u) << "sent every time";
    // paramsTo picks the first request by default, so this checks the parameters of round one.
    EXPECT_EQ(paramsTo(c.path), c.params);
    EXPECT_EQ(first.successes, 1);
    EXPECT_EQ(second.successes, 1);
    EXPECT_EQ(first.cached, 0);
    EXPECT_EQ(second.cached, c.cached ? 1 : 0);
    EXPECT_EQ(first.errors + second.errors, 0);
  }
}

TEST_F(ClassRequests, TheAreaTreeIsAskedOnceThenAnsweredFromTheStoredReplyWithinTheCall) {
  service.reply("/00/8/0", ok({{"浙江", Json::array()}}));
  auto request = CityListRequest::cityListRequestNetWork();
  int answers = 0;
  request->cityAreaListAction([&](const Json&) { ++answers; }, [](const sys::Error&) {}, nullptr);
  env.runUntilIdle();
  EXPECT_EQ(answers, 1);
  // Unlike the cached paths in the table, the stored reply goes to the success closure here and
  // takes the place of a request, so the service still counts 1 after the loop has run.
  request->cityAreaListAction([&](const Json&) { ++answers; }, [](const sys::Error&) {}, nullptr);
  EXPECT_EQ(answers, 2) << "the stored reply comes before the call returns";
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/00/8/0").size(), 1u);
}

TEST_F(ClassRequests, FailuresReachOnlyTheErrorClosure) {
  struct Failure {
    const char* name;
    fake::Reply reply;
  };
  // Three layers that can fail: a well-formed reply that refuses, a body that does not parse, and
  // an HTTP status. Each must end in exactly one error.
  const Failure failures[] = {
      {"refused", fake::Reply::result(4, "班级不存在")},
      {"not JSON", fake::Reply::text("<html>")},
      {"HTTP 500", fake::Reply::withStatus(500)},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    service.reply("/001/04/3", f.reply);
    // The local pointer keeps the request alive through the loop run, so it need not go through
    // kept().
    auto request = ZQVClassInfoRequest::classInfoRequestNetWork();
    Heard heard;
    request->classInfoAction(countSuccess(heard), countError(heard), {{"classCode", "1"}});
    env.runUntilIdle();
    EXPECT_EQ(heard.successes, 0);
    EXPECT_EQ(heard.errors, 1);
  }
}

}  // namespace
