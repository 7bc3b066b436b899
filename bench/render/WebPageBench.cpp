// A web page scrolled frame by frame: a 200-paragraph article with 20 pictures against a
// 10-paragraph page, both drawn at 2× through the web view (target: within 2×, since only what is
// on screen is drawn and nothing is laid out again while scrolling). Also prints the time of the
// long article's first layout.
#include "WebPageBench.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include "render/Renderer.h"
#include "support/Ratio.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "tools/service/FakeService.h"
#include "ui/Image.h"
#include "ui/ScrollView.h"
#include "ui/WebPageLayout.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace web_page_bench {

std::string article(int paragraphs, int pictures, const std::string& host) {
  std::string html = "<html><head><style>p { line-height: 1.6; } h1 { color: #333; }</style></head><body><h1>家长学堂</h1>";
  for (int i = 0; i < paragraphs; ++i) {
    html += "<p>第" + std::to_string(i) + "段：孩子的阅读习惯 is built at home, a few pages every evening, "
            "<a href=\"detail?id=" + std::to_string(i) + "\">下一篇</a> and a word of praise.</p>";
    if (pictures > 0 && i % (paragraphs / pictures) == 0)
      html += "<img src=\"" + host + "/p" + std::to_string(i % 4) + ".png\">";
  }
  return html + "</body></html>";
}

std::string png(int width, int height, const ui::Color& color) {
  auto bytes = ui::Image::withColor(color, {double(width), double(height)})->pngData();
  return std::string(bytes.begin(), bytes.end());
}

// Loads `html` into a fresh web view in `window` and waits for its pictures.
std::shared_ptr<ui::WebView> show(ui::Window& window, const std::string& html, int pictures) {
  auto web = std::make_shared<ui::WebView>(window.bounds());
  window.addSubview(web);
  web->loadHTMLString(html, "http://127.0.0.1/article");
  auto& loop = sys::MainLoop::shared();
  for (int i = 0; i < 2000; ++i) {
    loop.runUntilIdle();
    auto* layout = web->pageLayout();
    if (layout) {
      int loaded = 0;
      for (const auto& frame : layout->framesOf("img")) loaded += frame.width() > 0;
      if (loaded >= pictures) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  loop.runUntilIdle();
  web->layoutIfNeeded();
  return web;
}

}  // namespace web_page_bench

void runWebPageBench() {
  using namespace web_page_bench;
  // The picture loader keeps its disk cache in a sandbox of the bench's own.
  const auto root = std::filesystem::temp_directory_path() / "vavo-web-page-bench";
  std::filesystem::remove_all(root);
  sys::Sandbox::setUp(root / "sandbox", {});
  fake::FakeService service;
  if (!service.start()) {
    std::printf("web page: no loopback service (%s)\n", service.startError().c_str());
    return;
  }
  const ui::Color colours[] = {ui::Color::rgb255(200, 60, 60), ui::Color::rgb255(60, 160, 80),
                               ui::Color::rgb255(60, 90, 200), ui::Color::rgb255(220, 180, 40)};
  for (int i = 0; i < 4; ++i) service.serveFile("/p" + std::to_string(i) + ".png", png(800, 600, colours[i]));

  const std::string longPage = article(200, 20, service.url());
  const std::string shortPage = article(10, 0, service.url());

  // The first layout of the long article (its pictures at hand).
  std::map<std::string, ui::ImagePtr> decoded;
  for (int i = 0; i < 4; ++i) decoded[service.url() + "/p" + std::to_string(i) + ".png"] =
      ui::Image::withColor(colours[i], {800, 600});
  const double firstLayout = bench::medianSeconds(
      [&] {
        ui::WebPageLayout layout(longPage, "http://127.0.0.1/article", {},
                                 [&](const std::string& url, std::function<void(ui::ImagePtr)> done) {
                                   auto found = decoded.find(url);
                                   done(found == decoded.end() ? nullptr : found->second);
                                 });
        layout.layout(375, 667);
      },
      5);

  auto longWindow = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
  auto shortWindow = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
  auto longWeb = show(*longWindow, longPage, 20);
  auto shortWeb = show(*shortWindow, shortPage, 0);
  std::printf("web page: long article %.0f pt high, short page %.0f pt high\n",
              longWeb->scrollView()->contentSize().height, shortWeb->scrollView()->contentSize().height);

  render::Renderer renderer(render::RenderOptions{2, false});
  QImage frame(750, 1334, QImage::Format_ARGB32_Premultiplied);
  // Ten frames of a finger's scroll, 37 points a frame, through the page's scrollable length.
  auto scroller = [&](ui::WebView& web) {
    return [&web, &renderer, &frame, offset = 0.0]() mutable {
      const double room = std::max(1.0, web.scrollView()->contentSize().height - 667);
      for (int i = 0; i < 10; ++i) {
        offset = std::fmod(offset + 37, room);
        web.scrollView()->setContentOffset({0, offset});
        frame.fill(Qt::white);
        renderer.renderInto(*web.window(), frame);
      }
    };
  };
  const int layoutsBefore = longWeb->pageLayout()->layoutCount();
  const double ratio = bench::ratio("web page: scrolling a 200-paragraph, 20-picture article vs a 10-paragraph page",
                                    scroller(*longWeb), scroller(*shortWeb), 2.0, 9);
  std::printf("web page: first layout of the long article %.1f ms; %d layouts while scrolling; ratio %.2fx\n",
              firstLayout * 1000, longWeb->pageLayout()->layoutCount() - layoutsBefore, ratio);
  std::filesystem::remove_all(root);
}
