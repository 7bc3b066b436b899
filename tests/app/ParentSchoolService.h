#pragma once
// What the service and the website answer for the parents' school in the app's tests.
#include <string>
#include <vector>

#include "sys/Config.h"
#include "sys/Json.h"
#include "tools/service/FakeService.h"
#include "ui/WebView.h"

namespace parent_school_service {

// An article list as the service gives it: each id with its title "文章<id>".
inline sys::Json articleList(const std::vector<long long>& ids) {
  sys::Json list = sys::Json::array();
  for (long long id : ids)
    list.push_back({{"contentId", id}, {"title", "文章" + std::to_string(id)}, {"summary", "摘要"}, {"typeId", "1"},
                    {"image", ""}, {"viewCount", 3}});
  return {{"contents", list}};
}

// One category, "家庭", listing the articles 60 and 59; every article's website page has a title
// and a body.
inline void serve(fake::FakeService& service) {
  service.reply("/001/02/8", fake::Reply::result(1, "", sys::Json::array({{{"typeId", "1"}, {"typeName", "家庭教育"},
                                                                          {"contentId", 50}, {"count", 2}}})));
  service.reply("/001/02/2", fake::Reply::result(1, "", sys::Json::array({{{"typeId", "1"}, {"typeName", "家庭"}}})));
  service.reply("/001/02/1", fake::Reply::result(1, "", articleList({60, 59})));
  ui::WebEngine::shared().reset();
  ui::WebLoadOutcome page;
  page.html = "<h1 class='zjxt-title'>网页标题</h1><div class='contents'><p>网页正文</p></div>";
  ui::WebEngine::shared().setOutcome(sys::Config::string("websiteURL") + "/home/push/detail", page);
}

// The notices pull brings one study-feed item: the child's own composition 88, "我的妈妈".
inline void serveOwnComposition(fake::FakeService& service) {
  const sys::Json own = {{"studentUserId", "320001"}, {"studentRealName", "李小明"}, {"learningDynaType", "5"},
                         {"compositionId", "88"}, {"homeworkName", "我的妈妈"}, {"summary", "妈妈很好"}};
  service.reply("/02/5/0", fake::Reply::result(1, "", sys::Json::array({{{"noticeId", "301"}, {"noticeType", "9"},
                                                                         {"sendTime", "2026-03-01 09:00:00"},
                                                                         {"content", "作文"},
                                                                         {"learningDynaType", "5"},
                                                                         {"learningDynaContent", own.dump()}}})));
}

}  // namespace parent_school_service
