// Web pages laid out and drawn by the HTML/CSS engine: styles, pictures, links a person taps.
#include <QImage>
#include <algorithm>
#include <map>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "ToolkitFixture.h"
#include "net/HttpEngine.h"
#include "net/URLCache.h"
#include "support/core/Patience.h"
#include "sys/Crypto.h"
#include "tools/service/FakeService.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/ViewController.h"
#include "ui/WebURLOpener.h"
#include "ui/WebDocument.h"
#include "ui/WebPageLayout.h"
#include "ui/Window.h"

namespace web_page_test {

using test::UiEnvironment;

const ui::Color kRed = ui::Color::rgb255(220, 30, 30);
const ui::Color kGreen = ui::Color::rgb255(30, 160, 60);
const ui::Color kLinkBlue = ui::Color::rgb255(0, 0, 238);

std::string twoColourPng(int width, int height) { return UiEnvironment::twoColourPng(width, height, kRed, kGreen); }

// Allows every address but notes how the move came about, which lets a test tell a tapped link
// from a load started in code. The finish count is what the waiting code below watches.
class Watcher : public ui::WebViewDelegate {
 public:
  std::vector<std::pair<std::string, ui::WebViewNavigationType>> asked;
  int finished = 0;
  std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView&, const ui::WebRequest& request,
                                                        ui::WebViewNavigationType type) override {
    asked.emplace_back(request.url, type);
    return true;
  }
  void webViewDidFinishLoad(ui::WebView&) override { ++finished; }
};

class WebPageTest : public ToolkitTest {
 protected:
  // The cache is emptied first so that pictures come from this test's service and not from an
  // earlier answer. The service has to be running before its address is used as the base of a
  // page.
  WebPageTest() {
    net::URLCache::removeAllCachedResponses();
    service.start();
    service.serveFile("/pic.png", twoColourPng(800, 600));
    service.serveFile("/small.png", twoColourPng(120, 60));
    host = std::make_shared<ui::ViewController>();
    env.show(host);
    web = std::make_shared<ui::WebView>(ui::Rect(0, 0, 375, 600));
    host->view()->addSubview(web);
    watcher = std::make_shared<Watcher>();
    web->setDelegate(watcher);
  }
  ~WebPageTest() override {
    net::URLCache::removeAllCachedResponses();
    net::HttpEngine::closeIdleConnections();  // the service stops without waiting out its keep-alive
  }

  // Runs the main loop until `done` holds (pictures come over loopback on other threads).
  void settle(const std::function<bool()>& done = nullptr) {
    if (done) {
      // The result of the wait is not passed on, so a test has to check for itself the thing it
      // waited for.
      test::waitFor(done, [this] { env.runUntilIdle(); });
      return;
    }
    // Without a condition there is nothing to wait for, so the loop runs ten rounds with 5 ms
    // pauses, about 50 ms. This suits tests which expect that nothing happens, or that a picture
    // stays missing.
    for (int i = 0; i < 10; ++i) {
      env.runUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    env.runUntilIdle();
  }
  // Taking the count beforehand makes each call wait for its own page, even when another was
  // loaded earlier in the test. A finished page may still lack its pictures, so tests that measure
  // them wait again for their frames.
  void loadPage(const std::string& html, const std::string& path = "/article.html") {
    const int before = watcher->finished;
    web->loadHTMLString(html, service.url() + path);
    settle([&] { return watcher->finished > before; });
  }
  // Frames from the layout are in page coordinates. Converting them through the scroll view takes
  // the scroll offset into account, as needed for comparing them with pixels of a window snapshot.
  ui::Rect inWindow(const ui::Rect& pageRect) const {
    return web->scrollView()->convertRect(pageRect, env.windowPtr().get());
  }
  // A selector or index without a match gives an empty rectangle, so a width above 0 serves as a
  // test that the element has been laid out.
  ui::Rect frameOf(const std::string& selector, std::size_t index = 0) const {
    auto frames = web->pageLayout()->framesOf(selector);
    return index < frames.size() ? frames[index] : ui::Rect();
  }

  fake::FakeService service;
  std::shared_ptr<ui::ViewController> host;
  std::shared_ptr<ui::WebView> web;
  std::shared_ptr<Watcher> watcher;
};

const char* kArticle = R"(<html><head><title>文章</title></head><body>
<h1>家长学堂</h1>
<p>孩子的学习习惯 reading habits grow at home.</p>
<img src="pic.png">
<p><a href="next.html">下一篇</a></p>
</body></html>)";

TEST_F(WebPageTest, AnArticleIsDrawnWithItsHeadingPictureAndLink) {
  loadPage(kArticle);
  ASSERT_TRUE(web->pageLayout());
  settle([&] { return frameOf("img").width() > 0; });
  const ui::Rect picture = frameOf("img");
  EXPECT_EQ(picture.width(), 800) << "a picture without a size takes its own";
  EXPECT_EQ(picture.height(), 600);
  EXPECT_GE(web->scrollView()->contentSize().height, picture.maxY()) << "the page is as high as its content";

  const QImage shot = env.snapshot();
  env.screenshot("screenshots/web/article.png");
  // The picture's own pixels at its place: red on its left, green on its right, no grey box.
  const ui::Rect shown = inWindow(picture).intersection(env.window().bounds());
  ASSERT_GT(shown.height(), 10) << "the picture starts on the first screen";
  // The red half of the picture is 400 wide, more than the screen can show. The area checked
  // therefore has to be red with no green at all; a picture squeezed to the width of the page
  // would bring green closer.
  const ui::Rect left(shown.x(), shown.y(), std::min(shown.width(), 375.0) / 2 - 2, shown.height());
  EXPECT_GT(UiEnvironment::pixelsNear(shot, left, kRed), 100);
  EXPECT_EQ(UiEnvironment::pixelsNear(shot, left, kGreen), 0);
  EXPECT_EQ(UiEnvironment::pixelsNear(shot, shown, ui::Color::rgb256(204, 204, 204), 2, 0.02), 0);

  // The heading is drawn larger than the body text.
  const ui::Rect heading = frameOf("h1"), body = frameOf("p");
  EXPECT_GT(heading.height(), body.height() * 1.4);
  EXPECT_GT(UiEnvironment::pixelsNear(shot, inWindow(heading), ui::Color::black()), 
            UiEnvironment::pixelsNear(shot, inWindow(body), ui::Color::black()) / 3);
}

TEST_F(WebPageTest, ALinkIsDrawnInTheLinkColourAndATapFollowsItAndBackReturns) {
  ui::WebLoadOutcome next;
  next.html = "<h2>第二篇</h2><p>正文</p>";
  // The linked page comes from the engine's outcome, so the service needs no file for it.
  ui::WebEngine::shared().setOutcome(service.url() + "/next.html", next);
  const std::string short_article = R"(<h1>家长学堂</h1><p><a href="next.html">下一篇</a></p>)";
  loadPage(short_article);
  const ui::Rect link = inWindow(frameOf("a"));
  ASSERT_GT(link.width(), 0);
  EXPECT_GT(UiEnvironment::pixelsNear(env.snapshot(), link, kLinkBlue), 10) << "links are blue";

  // Forgets the question asked for the first load, so that the single entry expected below is the
  // tap.
  watcher->asked.clear();
  env.tapAt(link.center());
  // The first page was finish number 1, so the linked page is number 2; going back makes it 3,
  // since a return counts as a load that finishes too.
  settle([&] { return watcher->finished >= 2; });
  ASSERT_EQ(watcher->asked.size(), 1u);
  EXPECT_EQ(watcher->asked[0].first, service.url() + "/next.html");
  EXPECT_EQ(watcher->asked[0].second, ui::WebViewNavigationType::LinkClicked);
  EXPECT_EQ(web->currentAddress(), service.url() + "/next.html");
  // The linked page has no title element, and that gives an empty title and not an error.
  EXPECT_EQ(web->document()->title(), "");
  EXPECT_EQ(frameOf("h2").width() > 0, true) << "the linked page is drawn";
  ASSERT_TRUE(web->canGoBack());

  web->goBack();
  settle([&] { return watcher->finished >= 3; });
  EXPECT_EQ(web->currentAddress(), service.url() + "/article.html");
  EXPECT_GT(frameOf("a").width(), 0);
  EXPECT_TRUE(web->canGoForward());

  // A tap beside every link goes nowhere.
  watcher->asked.clear();
  env.tapAt({link.maxX() + 60, link.center().y});
  // No condition can be named for something that must not happen, so this waits the fixed time
  // before looking.
  settle();
  EXPECT_TRUE(watcher->asked.empty());
}

TEST_F(WebPageTest, ThePagesOwnAndLinkedStylesheetsApply) {
  ui::WebLoadOutcome sheet;
  // This sheet is reached through the link in the head: css/site.css resolves against
  // /article.html to the address the outcome is set for.
  sheet.html = ".note { color: rgb(220, 30, 30); font-size: 30px; }";
  ui::WebEngine::shared().setOutcome(service.url() + "/css/site.css", sheet);
  loadPage(R"(<html><head><link rel="stylesheet" href="css/site.css">
<style>.band { background-color: rgb(30, 160, 60); height: 40px; } img { max-width: 100%; }</style></head>
<body><div class="band"></div><p class="note">红色的字</p><p>黑色的字</p><img src="pic.png"></body></html>)");
  settle([&] { return frameOf("img").height() > 0; });
  // The body keeps a margin of 8 on both sides, leaving 359. At 800 by 600 the height follows as
  // 359 * 0.75 = 269.25.
  EXPECT_EQ(frameOf("img").width(), 375 - 16) << "the page's style fits the picture to the page";
  EXPECT_NEAR(frameOf("img").height(), 269, 1);
  const QImage shot = env.snapshot();
  // The band is 40 high and as wide as the text, over 14000 pixels, so the bound of 1000 leaves
  // ample room.
  EXPECT_GT(UiEnvironment::pixelsNear(shot, inWindow(frameOf(".band")), kGreen), 1000) << "<style> block";
  EXPECT_GT(UiEnvironment::pixelsNear(shot, inWindow(frameOf(".note")), kRed), 20) << "linked stylesheet";
  EXPECT_GT(frameOf(".note").height(), frameOf("p", 1).height() * 1.4);
}

TEST_F(WebPageTest, AMissingPictureShowsItsAltTextOrNothing) {
  // The service has neither picture. The first states a size and an alternative text, so it keeps
  // its box; the second states nothing and must take no space.
  loadPage(R"(<p>前</p><img src="gone.png" width="200" height="100" alt="图片不见了"><img src="gone2.png"><p>后</p>)");
  settle();
  const QImage shot = env.snapshot();
  const ui::Rect box = inWindow(frameOf("img"));
  // Only the edges of the text's letters come near the grey a placeholder box would be.
  EXPECT_LT(UiEnvironment::pixelsNear(shot, box, ui::Color::rgb256(204, 204, 204), 2, 0.02), 200) << "no grey box";
  EXPECT_GT(UiEnvironment::pixelsNear(shot, box, ui::Color::darkGray(), 2, 0.2), 10) << "the alt text";
  EXPECT_EQ(frameOf("img", 1).width(), 0) << "no size and no picture: nothing";
}

// Alternative text is drawn from the top of the picture's box: a line whose glyphs would fit but
// whose line box would not is left out, as its lower part would show below the box.
TEST_F(WebPageTest, AMissingPicturesAltTextStaysWithinItsBox) {
  const double line = ui::measureText("图", ui::Font::systemFont(14), {1000, 1000}).height;
  // With a line of 20, for example, the height is ceil(34) + 1 = 35: the second line's box would
  // end at 40 and stick out, though its 14 high glyphs would end sooner.
  const int height = int(std::ceil(line + 14)) + 1;  // room for the second line's glyphs, not its box
  // The test means something only while two line boxes do not fit. If the font's line were too low
  // for that, this stops the test instead of letting it pass for the wrong reason.
  ASSERT_LT(height, 2 * line);
  // A width of 70 holds five characters of 14, so the fifteen characters want three lines, more
  // than the box has room for. The margin of 40 keeps the next paragraph clear of the strip
  // checked below the box.
  loadPage(R"(<img src="gone.png" width="70" height=")" + std::to_string(height) +
           R"(" alt="图片不见了图片不见了图片不见了"><p style="margin-top: 40px">后</p>)");
  settle();
  const ui::Rect box = inWindow(frameOf("img"));
  ASSERT_EQ(box.height(), height);
  const QImage shot = env.snapshot();
  EXPECT_GT(UiEnvironment::pixelsNear(shot, box, ui::Color::darkGray(), 2, 0.2), 10) << "the alt text";
  // Looks at the 12 pixels directly under the box, where the lower part of a second line would
  // appear.
  EXPECT_EQ(UiEnvironment::pixelsNear(shot, {box.x(), box.maxY(), box.width(), 12}, ui::Color::darkGray(), 2, 0.45), 0)
      << "nothing of it below the box";
}

TEST_F(WebPageTest, APictureFittingScriptActsOnWhatIsDrawn) {
  loadPage(R"(<p>图</p><img src="pic.png"><img src="small.png">)");
  settle([&] { return frameOf("img").width() == 800; });
  // Stops here if the picture never arrived, since a missing picture would make the fitting below
  // meaningless.
  ASSERT_EQ(frameOf("img").width(), 800);
  // The loop in this function is empty, so the fitting cannot come from running it: the limit is
  // read from the text as maxwidth, and the pictures are changed when the function is called by
  // name.
  web->stringByEvaluatingJavaScriptFromString(
      "var script = document.createElement('script');script.text = \"function ResizeImages() { var maxwidth=335;"
      "for(i=0;i <document.images.length;i++){}}\";document.getElementsByTagName('head')[0].appendChild(script);");
  web->stringByEvaluatingJavaScriptFromString("ResizeImages();");
  settle([&] { return frameOf("img").width() == 335; });
  EXPECT_EQ(frameOf("img").width(), 335);
  // 600 * 335 / 800 is 251.25, which the tolerance of 1 covers whether or not the layout rounds
  // it.
  EXPECT_NEAR(frameOf("img").height(), 251, 1) << "proportions kept";
  EXPECT_EQ(frameOf("img", 1).width(), 120) << "a narrower picture keeps its size";
  const QImage shot = env.snapshot();
  EXPECT_GT(UiEnvironment::pixelsNear(shot, inWindow(frameOf("img")), kGreen), 1000);
}

TEST_F(WebPageTest, ScrollingDrawsOnlyWhatIsOnScreenAndLaysOutOnlyOnAWidthChange) {
  std::string html;
  for (int i = 0; i < 200; ++i) html += "<p>第" + std::to_string(i) + "段 some words of a long article, long enough to wrap on a phone.</p>";
  loadPage(html);
  auto* layout = web->pageLayout();
  ASSERT_TRUE(layout);
  // The count is taken after the page has settled, so the layouts needed for loading are not
  // blamed on scrolling.
  const int layouts = layout->layoutCount();
  const double height = web->scrollView()->contentSize().height;
  ASSERT_GT(height, 5000);

  ui::Canvas whole, screen;
  layout->draw(whole, {0, 0, 375, height});
  layout->draw(screen, {0, 2000, 375, 600});
  // The strip is 600 high out of more than 5000. Drawing it must take less than a tenth of the
  // commands, which fails if paragraphs off the screen are sent to the canvas as well.
  EXPECT_LT(screen.commands().size() * 10, whole.commands().size());

  web->scrollView()->setContentOffset({0, 3000});
  env.snapshot();
  web->scrollView()->setContentOffset({0, 1000});
  env.snapshot();
  EXPECT_EQ(layout->layoutCount(), layouts) << "scrolling lays nothing out";

  // Narrowing the view from 375 to 200 makes the lines wrap anew. Exactly one more layout is
  // allowed, although both the window's layout and the snapshot follow.
  web->setFrame({0, 0, 200, 600});
  env.window().layoutIfNeeded();
  env.snapshot();
  EXPECT_EQ(layout->layoutCount(), layouts + 1);
  EXPECT_GT(web->scrollView()->contentSize().height, height) << "narrower: taller";
}

// Chinese text breaks between any two characters, as a browser breaks it, but a line never starts
// with closing punctuation nor ends with opening punctuation; Latin words stay whole.
TEST_F(WebPageTest, LinesBreakBetweenChineseCharactersButNotBeforeClosingPunctuation) {
  const std::string sentence = "阅读习惯不是一天养成的。每天固定二十分钟，关掉电视（和孩子）一起读一本书“好书”！reading habits";
  const std::vector<std::string> closing = {"，", "。", "）", "”", "！"}, opening = {"（", "“"};
  // A blank at the end of a line may be dropped when the line breaks, so blanks are taken out of
  // both texts before they are compared.
  auto withoutBlanks = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  // Steps of 3 from 60 to 330 give 91 widths, which moves the line ends through the sentence so
  // that breaks fall near the various marks.
  for (int width = 60; width <= 330; width += 3) {
    SCOPED_TRACE(width);
    ui::WebPageLayout page("<p>" + sentence + "</p>", "", {}, nullptr);
    page.layout(width, 600);
    ui::Canvas canvas;
    page.draw(canvas, {0, 0, double(width), page.height()});
    // One line may be drawn as several pieces of text. Collecting them by their y joins the
    // pieces, and the map's order then gives the lines from top to bottom.
    std::map<double, std::string> lines;
    for (const auto& command : canvas.commands())
      if (const auto* text = std::get_if<ui::Canvas::Text>(&command)) lines[text->rect.y()] += text->text.string();
    std::string all;
    for (const auto& [y, line] : lines) {
      // The marks are several bytes long in UTF-8, so they are compared as strings, not as single
      // characters. rfind with position 0 gives 0 only if the line begins with the mark.
      for (const auto& mark : closing) EXPECT_NE(line.rfind(mark, 0), 0u) << line;
      for (const auto& mark : opening)
        EXPECT_FALSE(line.size() >= mark.size() && line.compare(line.size() - mark.size(), mark.size(), mark) == 0) << line;
      // Both searches give the same place when the word is whole, and both give npos when the line
      // does not hold it. A line ending in "read" would find the first and not the second.
      EXPECT_EQ(line.find("read"), line.find("reading")) << "a word is not split: " << line;
      all += line;
    }
    EXPECT_EQ(withoutBlanks(all), withoutBlanks(sentence)) << "nothing lost";
    // Makes sure that the narrow widths really break the sentence into three lines or more; on a
    // single line the checks above would prove little.
    if (width < 200) {
      EXPECT_GT(lines.size(), 2u);
    }
  }
}

TEST_F(WebPageTest, ScriptsStillAnswerFromTheDocument) {
  loadPage(R"(<html><head><title>标题</title></head><body><div class="zjxt-title"><b>标</b>题</div>
<div class="contents"><p>一</p><p>二</p></div></body></html>)");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("$('.zjxt-title').html()"), "<b>标</b>题");
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "标题");
  // The script's answer is the height of the laid-out page, cut to a whole number, so a script and
  // the scroll view agree on it.
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"),
            std::to_string(int(web->scrollView()->contentSize().height)));
}

// The rule needs two addresses and no view, so this runs without the fixture.
TEST(WebResources, WebPagesTakeNoLocalFilesTheAppsOwnPagesDo) {
  struct Case {
    const char* page;
    const char* resource;
    bool allowed;
  };
  // A file: resource is allowed just for a page that is itself a file:, and an empty or
  // about:blank address does not count as one. Schemes are compared without regard to case. A name
  // without a scheme is refused, so addresses have to be resolved before they are asked about.
  const Case cases[] = {
      {"https://site.example/a.html", "https://site.example/p.png", true},
      {"http://site.example/a.html", "HTTP://cdn.example/s.css", true},
      {"http://site.example/a.html", "data:image/png;base64,AAAA", true},
      {"http://site.example/a.html", "file:///etc/passwd", false},
      {"https://site.example/a.html", "FILE:///data/p.png", false},
      {"", "file:///data/p.png", false},
      {"about:blank", "file:///data/p.png", false},
      {"http://site.example/a.html", "ftp://site.example/p.png", false},
      {"http://site.example/a.html", "p.png", false},
      {"file:///app/pages/a.html", "file:///app/pages/p.png", true},
      {"FILE:///app/pages/a.html", "https://site.example/p.png", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::WebView::mayLoadResource(c.page, c.resource), c.allowed) << c.page << " " << c.resource;
}

TEST_F(WebPageTest, AWebsitesPageDrawsNoLocalFileButTheAppsLocalPageDoes) {
  const auto folder = env.root() / "pages";
  std::filesystem::create_directories(folder);
  const std::string png = twoColourPng(120, 60);
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a page asks for it. The same holds for the sheet below.
  std::ofstream(folder / "local.png", std::ios::binary).write(png.data(), std::streamsize(png.size()));
  std::ofstream(folder / "site.css") << ".note { color: rgb(220, 30, 30); font-size: 30px; }";
  const std::string fileURL = "file://" + (folder / "local.png").string();
  const std::string sheetURL = "file://" + (folder / "site.css").string();
  const std::string dataPicture = "data:image/png;base64," + sys::base64Encode(twoColourPng(80, 40));
  // One page mixes both kinds of source: the sheet for .note and the first picture are local
  // files, while the sheet for .band and the second picture are carried inside data: addresses.
  // Just the address it is loaded under differs between the two cases.
  const std::string page = "<html><head><link rel=\"stylesheet\" href=\"" + sheetURL +
                           "\"><link rel=\"stylesheet\" href=\"data:text/css,.band%20%7B%20background-color%3A%20"
                           "rgb(30%2C%20160%2C%2060)%3B%20height%3A%2030px%3B%20%7D\"></head><body>"
                           "<div class=\"band\"></div><p class=\"note\">红色的字</p><img id=\"file\" src=\"" +
                           fileURL + "\" width=\"120\" height=\"60\"><img id=\"data\" src=\"" + dataPicture +
                           "\"></body></html>";
  struct Case {
    const char* name;
    std::string address;
    bool fileShown;
  };
  const Case cases[] = {{"website", service.url() + "/article.html", false},
                        {"the app's own page", "file://" + (folder / "page.html").string(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = watcher->finished;
    web->loadHTMLString(page, c.address);
    // Waits for the data: picture in both cases, as that one must always appear.
    settle([&] { return watcher->finished > before && frameOf("#data").width() > 0; });
    // For the website the condition holds at once, because there is no local picture to wait for.
    settle([&] { return !c.fileShown || frameOf("#file").width() > 0; });
    env.window().layoutIfNeeded();
    const QImage shot = env.snapshot();
    EXPECT_EQ(frameOf("#data").width(), 80) << "a data: picture is drawn";
    EXPECT_GT(UiEnvironment::pixelsNear(shot, inWindow(frameOf("#data")), kRed), 100);
    EXPECT_GT(UiEnvironment::pixelsNear(shot, inWindow(frameOf(".band")), kGreen), 1000) << "a data: stylesheet";
    // The markup gives this picture a size, so its frame alone does not tell whether it was
    // loaded. Its red half would cover 60 by 60 pixels, 3600 in all, far above the bound of 100.
    EXPECT_EQ(UiEnvironment::pixelsNear(shot, inWindow(frameOf("#file")), kRed) > 100, c.fileShown);
    EXPECT_EQ(UiEnvironment::pixelsNear(shot, inWindow(frameOf(".note")), kRed) > 20, c.fileShown)
        << "the local stylesheet";
  }
}

// A mail link opens the mail program when a person taps it, and then with the fields a person reads
// only; a move to a mail address nobody tapped (a redirect, the page loading one by itself) opens
// nothing, and the page stays.
TEST_F(WebPageTest, AMailOpensOnlyFromALinkAPersonTaps) {
  std::vector<std::string> mailed;
  // The opener is set for the whole program and holds the local list by reference, so it has to be
  // cleared before the test ends.
  ui::setMailURLOpener([&](const std::string& url) {
    mailed.push_back(url);
    return true;
  });
  loadPage(R"(<h1>帮助</h1><p><a href="mailto:help@vavo.example?subject=%E5%8F%8D%E9%A6%88&attach=/etc/passwd">写信给我们</a></p>)");
  // Loading the address from code stands for a move that no person asked for. The delegate agrees
  // to it, so its consent alone must not open the mail program, in whichever case the scheme is
  // written.
  for (const char* moved : {"mailto:help@vavo.example?subject=x", "MAILTO:help@vavo.example?attach=/etc/passwd"}) {
    ui::WebRequest request;
    request.url = moved;
    web->loadRequest(request);
    settle();
    EXPECT_TRUE(mailed.empty()) << moved;
  }
  EXPECT_EQ(web->currentAddress(), service.url() + "/article.html");
  EXPECT_GT(frameOf("h1").width(), 0) << "the page stays";

  const ui::Rect link = inWindow(frameOf("a"));
  ASSERT_GT(link.width(), 0);
  // Drops the questions from the loads above, leaving room for the tap's own entry.
  watcher->asked.clear();
  env.tapAt(link.center());
  settle();
  ui::setMailURLOpener(nullptr);
  // The attach field is gone, and the subject is handed on still percent-encoded, exactly as the
  // link had it.
  EXPECT_EQ(mailed, std::vector<std::string>{"mailto:help@vavo.example?subject=%E5%8F%8D%E9%A6%88"});
  // The delegate is asked once for the tap, with the address marked as a clicked link, and the
  // article remains the current page afterwards.
  ASSERT_EQ(watcher->asked.size(), 1u);
  EXPECT_EQ(watcher->asked[0].second, ui::WebViewNavigationType::LinkClicked);
  EXPECT_EQ(web->currentAddress(), service.url() + "/article.html");
}

}  // namespace web_page_test
