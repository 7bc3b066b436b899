// The web stand-in's page: parsed by the HTML5 parser, read by the app's scripts, laid out as text
// and grey picture boxes, with history and link following.
#include <fstream>
#include <optional>
#include <sstream>

#include "ToolkitFixture.h"
#include "support/core/Environment.h"
#include "ui/ScrollView.h"
#include "ui/WebDocument.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace web_document_test {

// The stream buffer is copied whole, so line breaks in a fixture reach the parser as they stand. A
// name that cannot be opened gives an empty string, which then shows up as wrong answers in the
// test that asked for it.
std::string fixture(const std::string& name) {
  std::ifstream in(test::Environment::sourceDir() / "tests" / "data" / "web" / name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Puts both ways a load can end into one ordered list, so a test can look at the last entry to
// learn how the latest load ended.
class WebLoadRecorder : public ui::WebViewDelegate {
 public:
  std::vector<std::string> calls;
  void webViewDidFinishLoad(ui::WebView& w) override { calls.push_back("finish:" + w.currentAddress()); }
  void webViewDidFailLoadWithError(ui::WebView&, const sys::Error& e) override {
    calls.push_back("fail:" + std::to_string(e.code));
  }
};

}  // namespace web_document_test

using WebDocumentTest = ToolkitTest;

TEST_F(WebDocumentTest, ScriptsReadThePage) {
  auto page = ui::WebDocument::parse(web_document_test::fixture("article.html"));
  struct Case {
    std::string script;
    std::string answer;
  };
  // Three elements carry the contents class; two of them lie inside .article and two are divs, so
  // the three length cases tell a plain class, a descendant and a tag-with-class selector apart.
  // An index past the end, such as [7], and a selector that matches nothing both answer with an
  // empty string.
  const Case cases[] = {
      {"document.title", "孩子的阅读习惯"},
      {"$('.zjxt-title').html()", "孩子的<em>阅读</em>习惯"},
      {"$('.zjxt-title').text()", "孩子的阅读习惯"},
      {"$('.contents').length", "3"},
      {"$('.article .contents').length", "2"},
      {"$('div.contents').length", "2"},
      {"$('.contents')[0].innerText", "第一段：每天读二十分钟。\n第二段 有 空格。"},
      {"$('.contents')[1].innerHTML", "<p>另一块</p>"},
      {"$('.contents')[7].innerText", ""},
      {"$('.missing').html()", ""},
      {"document.getElementsByTagName('p').length", "4"},
      {"document.getElementsByTagName('P')[3].textContent", "不在文章里"},
      {"document.getElementsByTagName('script')[0].innerHTML", "var shown = \"<b>not text</b>\";"},
      {"document.images.length", "2"},
      {"document.body.scrollHeight", "640"},
      {"var a = 1; document.title", "孩子的阅读习惯"},
  };
  // The second argument is the page height the caller supplies: the parsed page has no layout of
  // its own, so document.body.scrollHeight simply answers 640 here.
  for (const auto& c : cases) EXPECT_EQ(page->evaluate(c.script, 640), c.answer) << c.script;
  // A script the page does not understand gives no answer, which is different from the empty
  // string given for a missing element.
  EXPECT_FALSE(page->evaluate("window.alert('x')", 0));
  EXPECT_EQ(page->hrefOfLinkWithText("下一篇"), "detail2.html?id=456");

  auto bare = ui::WebDocument::parse(web_document_test::fixture("plain.html"));
  EXPECT_EQ(bare->evaluate("$('.zjxt-title').html()", 0), "");
  EXPECT_EQ(bare->evaluate("$('.contents')[0].innerText", 0), "");
}

TEST_F(WebDocumentTest, AFittingFunctionShrinksOnlyWidePictures) {
  auto page = ui::WebDocument::parse(web_document_test::fixture("article.html"));
  // The function arrives as text inside a script that adds a script element. Evaluating it changes
  // no picture yet; it records the name with its maxwidth, here 335.
  const std::string define =
      "var script = document.createElement('script');script.type = 'text/javascript';script.text = \"function "
      "ResizeImages() { var myimg,oldwidth;var maxwidth=335.000000;for(i=0;i <document.images.length;i++){myimg = "
      "document.images[i];if(myimg.width > maxwidth){oldwidth = myimg.width;myimg.width = maxwidth;myimg.height = "
      "myimg.height * (maxwidth/oldwidth);}}}\";document.getElementsByTagName('head')[0].appendChild(script);";
  EXPECT_EQ(page->evaluate(define, 0), "");
  EXPECT_EQ(page->fittingFunctions().at("ResizeImages"), 335);
  EXPECT_EQ(page->evaluate("ResizeImages();", 0), "");
  auto images = page->images();
  // The wide picture is 800 by 600, so its height becomes 600 * 335 / 800 = 251.25. The second
  // one, at 200, is already below 335 and keeps its width.
  EXPECT_EQ(images[0]->attribute("width"), "335");
  EXPECT_EQ(images[0]->attribute("height"), "251.25");
  EXPECT_EQ(images[1]->attribute("width"), "200");
  // Calling a function that was never defined gives no answer, while the defined one above
  // answered with an empty string.
  EXPECT_FALSE(page->evaluate("Unknown();", 0));
}

TEST_F(WebDocumentTest, NodesKeepTheirPageAndTakeNewAttributes) {
  // These are declared outside the block so that they outlive the page object; the nodes must keep
  // whatever they need of the page's storage alive themselves.
  ui::WebNodePtr first, second, paragraph;
  {
    auto page = ui::WebDocument::parse("<body><img width='10'><img src='b.png' width='20'><p class='x'>正文</p></body>");
    auto images = page->images();
    first = images.at(0);
    second = images.at(1);
    paragraph = page->querySelectorAll("p.x").at(0);
    // A new attribute on a node whose attributes are not the last ones read; then one more on each.
    first->setAttribute("alt", "一");
    // Replaces the value 10 that came from the markup, so the check below must find 5 and not both
    // or the old one.
    first->setAttribute("width", "5");
    second->setAttribute("height", "7");
  }
  // Another page parsed (and dropped) while the first page's nodes are still held.
  std::string html = "<body>";
  // Two thousand paragraphs allocate a lot of memory. Had the first page's storage been released
  // along with the page, this would be likely to overwrite it and spoil the values checked below.
  for (int i = 0; i < 2000; ++i) html += "<p>段" + std::to_string(i) + "</p>";
  auto other = ui::WebDocument::parse(html + "</body>");
  EXPECT_EQ(other->evaluate("$('p').length", 0), "2000");
  EXPECT_EQ(other->evaluate("$('p')[1999].innerText", 0), "段1999");
  other.reset();

  struct Case {
    const ui::WebNodePtr* node;
    std::string name;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {&first, "alt", "一"},     {&first, "width", "5"},       {&first, "src", std::nullopt},
      {&second, "src", "b.png"}, {&second, "height", "7"},     {&second, "width", "20"},
      {&paragraph, "class", "x"}, {&paragraph, "id", std::nullopt},
  };
  // An attribute that is absent compares equal to nullopt, not to an empty string.
  for (const auto& c : cases) EXPECT_EQ((*c.node)->attribute(c.name), c.value) << c.name;
  EXPECT_EQ(ui::WebDocument::innerText(*paragraph), "正文");
  EXPECT_TRUE(paragraph->hasClass("x"));
}

TEST_F(WebDocumentTest, PagesLayOutWalkTheirHistoryAndFailWhenTheSourceFails) {
  auto& engine = ui::WebEngine::shared();
  // The engine is shared, so outcomes left by another test could answer for these addresses; it is
  // reset here and again at the end.
  engine.reset();
  ui::WebLoadOutcome second;
  second.html = "<html><body><p>第二页</p><a href='../home/three'>三</a></body></html>";
  // The outcome is set without a query, yet it also answers for detail2.html?id=456, the address
  // the link below leads to.
  engine.setOutcome("http://site.example/news/detail2.html", second);
  // Addresses no rule names come from the page source.
  std::vector<std::string> fetched;
  // The lambda holds the list by reference, so the engine must not call it once the test has
  // returned. It calls done before returning, with either a page or an error.
  engine.setPageSource([&](const std::string& url, ui::WebEngine::PageDone done) {
    fetched.push_back(url);
    if (url.find("/missing") != std::string::npos)
      done(std::nullopt, sys::Error{sys::url_error::kDomain, sys::url_error::kBadServerResponse, {}});
    else
      done("<p>来自服务</p>", std::nullopt);
  });

  auto web = std::make_shared<ui::WebView>(ui::Rect(0, 0, 375, 400));
  auto recorder = std::make_shared<web_document_test::WebLoadRecorder>();
  web->setDelegate(recorder);
  env.window().addSubview(web);
  web->loadHTMLString(web_document_test::fixture("article.html"), "http://site.example/news/a.html");
  env.runUntilIdle();
  ASSERT_TRUE(web->document());
  // Text, the two pictures at their sizes, more text: taller than the view.
  const double height = web->scrollView()->contentSize().height;
  EXPECT_GT(height, 600 + 100);
  web->stringByEvaluatingJavaScriptFromString("function Fit() {var maxwidth=300;}");
  web->stringByEvaluatingJavaScriptFromString("Fit();");
  // The limit of 300 turns the 800 by 600 picture into 300 by 225, so the content loses 600 and
  // gains 225. The second picture is narrower than the limit and adds no change.
  EXPECT_NEAR(web->scrollView()->contentSize().height, height - 600 + 225, 0.01);
  EXPECT_FALSE(web->canGoBack());

  ASSERT_TRUE(web->clickLinkWithText("下一篇"));
  env.runUntilIdle();
  EXPECT_EQ(web->currentAddress(), "http://site.example/news/detail2.html?id=456");
  // Seen from /news/detail2.html, ../home/three is /home/three. No outcome covers it, so it is the
  // one address the page source is asked for.
  ASSERT_TRUE(web->clickLinkWithText("三"));
  env.runUntilIdle();
  EXPECT_EQ(fetched, std::vector<std::string>{"http://site.example/home/three"});
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('p')[0].innerText"), "来自服务");
  EXPECT_TRUE(web->canGoBack());
  web->goBack();
  env.runUntilIdle();
  EXPECT_EQ(web->currentAddress(), "http://site.example/news/detail2.html?id=456");
  // The second step back reaches the first entry, a page loaded from a string, which shows that
  // such a page takes its place in the history under its base address.
  web->goBack();
  env.runUntilIdle();
  EXPECT_EQ(web->currentAddress(), "http://site.example/news/a.html");
  EXPECT_FALSE(web->canGoBack());
  EXPECT_TRUE(web->canGoForward());
  web->goForward();
  env.runUntilIdle();
  EXPECT_EQ(web->currentAddress(), "http://site.example/news/detail2.html?id=456");

  web->clickLink("/missing");
  env.runUntilIdle();
  EXPECT_EQ(recorder->calls.back(), "fail:" + std::to_string(sys::url_error::kBadServerResponse));
  engine.reset();
}

TEST_F(WebDocumentTest, RelativeAddressesResolveAgainstThePage) {
  struct Case {
    std::string base, href, resolved;
  };
  // A query alone keeps the path and replaces the old query, two slashes keep just the scheme, and
  // a base without a path gains a slash. An address with its own scheme, such as javascript:,
  // comes back unchanged.
  const Case cases[] = {
      {"http://a.example/x/y.html?q=1", "z.html", "http://a.example/x/z.html"},
      {"http://a.example/x/y.html", "../z.html", "http://a.example/z.html"},
      {"http://a.example/x/y.html", "/root?id=1", "http://a.example/root?id=1"},
      {"https://a.example/x/y.html", "//b.example/p", "https://b.example/p"},
      {"http://a.example/x/y.html?q=1", "?q=2", "http://a.example/x/y.html?q=2"},
      {"http://a.example", "p.html", "http://a.example/p.html"},
      {"http://a.example/x/", "javascript:void(0)", "javascript:void(0)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::WebView::resolveURL(c.base, c.href), c.resolved) << c.href;
}
