#include "ui/WebView.h"

#include <cstdio>
#include <regex>

#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/WebDocument.h"

namespace ui {

namespace {

std::string titleOfHtml(const std::string& html) {
  static const std::regex title("<title[^>]*>([\\s\\S]*?)</title>", std::regex::icase);
  std::smatch m;
  return std::regex_search(html, m, title) ? m[1].str() : std::string();
}

template <class T>
const T* longestMatch(const std::map<std::string, T>& rules, const std::string& text, bool prefix) {
  const T* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& [key, value] : rules) {
    bool hit = prefix ? text.compare(0, key.size(), key) == 0 : text.find(key) != std::string::npos;
    if (hit && (!best || key.size() > bestLength)) {
      best = &value;
      bestLength = key.size();
    }
  }
  return best;
}

}  // namespace

// --- Engine ---

WebEngine& WebEngine::shared() {
  static WebEngine engine;
  return engine;
}

void WebEngine::setOutcome(const std::string& prefix, const WebLoadOutcome& outcome) {
  std::lock_guard lock(mutex_);
  outcomes_[prefix] = outcome;
}

void WebEngine::setScriptResult(const std::string& fragment, const std::string& result) {
  std::lock_guard lock(mutex_);
  scriptResults_[fragment] = result;
}

void WebEngine::setPageSource(PageSource source) {
  std::lock_guard lock(mutex_);
  pageSource_ = std::move(source);
}

WebEngine::PageSource WebEngine::pageSourceFor(const WebLoad& load) const {
  std::lock_guard lock(mutex_);
  if (load.html || !pageSource_ || longestMatch(outcomes_, load.url, true)) return nullptr;
  return pageSource_;
}

std::vector<WebLoad> WebEngine::loads() const {
  std::lock_guard lock(mutex_);
  return loads_;
}

std::vector<std::string> WebEngine::scripts() const {
  std::lock_guard lock(mutex_);
  return scripts_;
}

void WebEngine::reset() {
  std::lock_guard lock(mutex_);
  outcomes_.clear();
  scriptResults_.clear();
  pageSource_ = nullptr;
  loads_.clear();
  scripts_.clear();
}

WebLoadOutcome WebEngine::outcomeFor(const WebLoad& load) {
  std::lock_guard lock(mutex_);
  loads_.push_back(load);
  const std::string& address = load.html ? load.baseURL : load.url;
  const WebLoadOutcome* rule = longestMatch(outcomes_, address, true);
  WebLoadOutcome outcome = rule ? *rule : WebLoadOutcome{};
  if (load.html) outcome.html = load.html;
  if (outcome.title.empty() && outcome.html) outcome.title = titleOfHtml(*outcome.html);
  return outcome;
}

std::string WebEngine::evaluate(const WebView& webView, const std::string& script) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(script);
  if (const std::string* result = longestMatch(scriptResults_, script, false)) return *result;
  if (const auto& document = webView.document())
    return document->evaluate(script, webView.scrollView()->contentSize().height).value_or("");
  // Questions about the page's own measures and title are answered from what the page is.
  if (script.find("document.title") != std::string::npos) return webView.title();
  if (script.find("Height") != std::string::npos) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", webView.scrollView()->contentSize().height);
    return buf;
  }
  return "";
}

// --- View ---

WebView::WebView(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::white());
  scrollView_ = std::make_shared<ScrollView>(bounds());
  scrollView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  pageLabel_ = std::make_shared<Label>();
  pageLabel_->setNumberOfLines(0);
  pageLabel_->setFont(Font::systemFont(13));
  pageLabel_->setTextColor(Color::darkGray());
  pageLabel_->setBackgroundColor(std::nullopt);
}

void WebView::ensureSubviews() {
  if (subviewsAttached_) return;
  subviewsAttached_ = true;
  addSubview(scrollView_);
  scrollView_->addSubview(pageLabel_);
}

WebView::~WebView() { sys::MainLoop::shared().cancelTarget(this); }

void WebView::loadRequest(const WebRequest& request) {
  start(WebLoad{request.url, std::nullopt, ""}, request, WebViewNavigationType::Other);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  WebRequest request;
  request.url = baseURL.empty() ? "about:blank" : baseURL;
  start(WebLoad{"", html, baseURL}, request, WebViewNavigationType::Other);
}

void WebView::reload() {
  if (!current_) return;
  WebRequest request = lastRequest_.value_or(WebRequest{});
  start(*current_, request, WebViewNavigationType::Reload);
}

void WebView::clickLink(const std::string& url) {
  WebRequest request;
  request.url = resolveURL(currentAddress(), url);
  start(WebLoad{request.url, std::nullopt, ""}, request, WebViewNavigationType::LinkClicked);
}

bool WebView::clickLinkWithText(const std::string& text) {
  auto href = document_ ? document_->hrefOfLinkWithText(text) : std::nullopt;
  if (!href) return false;
  clickLink(*href);
  return true;
}

void WebView::goBack() {
  if (!canGoBack()) return;
  const HistoryEntry entry = history_[historyIndex_ - 1];
  const std::uint64_t before = generation_;
  start(entry.load, entry.request, WebViewNavigationType::BackForward);
  if (generation_ != before) --historyIndex_;
}

void WebView::goForward() {
  if (!canGoForward()) return;
  const HistoryEntry entry = history_[historyIndex_ + 1];
  const std::uint64_t before = generation_;
  start(entry.load, entry.request, WebViewNavigationType::BackForward);
  if (generation_ != before) ++historyIndex_;
}

std::string WebView::currentAddress() const {
  if (!current_) return "";
  return current_->html ? current_->baseURL : current_->url;
}

std::string WebView::resolveURL(const std::string& base, const std::string& href) {
  static const std::regex scheme("^[A-Za-z][A-Za-z0-9+.-]*:");
  if (href.empty()) return base;
  if (std::regex_search(href, scheme) || base.empty()) return href;
  const std::size_t schemeEnd = base.find("://");
  if (schemeEnd == std::string::npos) return href;
  if (href.rfind("//", 0) == 0) return base.substr(0, schemeEnd + 1) + href;
  const std::size_t pathStart = base.find('/', schemeEnd + 3);
  const std::string origin = pathStart == std::string::npos ? base : base.substr(0, pathStart);
  if (href[0] == '/') return origin + href;
  std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
  if (href[0] == '?') return origin + path.substr(0, path.find('?')) + href;
  if (href[0] == '#') return origin + path.substr(0, path.find('#')) + href;
  path = path.substr(0, path.find_first_of("?#"));
  path = path.substr(0, path.rfind('/') + 1);
  // Walk "./" and "../" steps.
  std::string rest = href;
  while (true) {
    if (rest.rfind("./", 0) == 0) {
      rest = rest.substr(2);
    } else if (rest.rfind("../", 0) == 0) {
      rest = rest.substr(3);
      if (path.size() > 1) path = path.substr(0, path.rfind('/', path.size() - 2) + 1);
    } else {
      break;
    }
  }
  return origin + path + rest;
}

void WebView::start(const WebLoad& load, const WebRequest& request, WebViewNavigationType type) {
  if (auto d = delegate())
    if (!d->webViewShouldStartLoadWithRequest(*this, request, type).value_or(true)) return;
  cancelRunning();
  current_ = load;
  lastRequest_ = request;
  currentType_ = type;
  loading_ = true;
  auto& engine = WebEngine::shared();
  auto source = engine.pageSourceFor(load);
  WebLoadOutcome outcome = engine.outcomeFor(load);
  std::uint64_t generation = ++generation_;
  std::weak_ptr<WebView> weak = self<WebView>();
  auto& loop = sys::MainLoop::shared();
  loop.post([weak, generation] {
    auto w = weak.lock();
    if (!w || w->generation_ != generation) return;
    if (auto d = w->delegate()) d->webViewDidStartLoad(*w);
  });
  if (source) {
    // The page comes when the source answers; a failed fetch fails the load.
    source(load.url, [weak, outcome, generation](std::optional<std::string> html, std::optional<sys::Error> error) {
      sys::mainQueue().async([weak, outcome, generation, html = std::move(html), error = std::move(error)] {
        auto w = weak.lock();
        if (!w) return;
        WebLoadOutcome fetched = outcome;
        if (error || !html) {
          fetched.succeeds = false;
          fetched.error = error.value_or(sys::Error{sys::url_error::kDomain, sys::url_error::kBadServerResponse, {}});
        } else {
          fetched.html = html;
          if (fetched.title.empty()) fetched.title = titleOfHtml(*html);
        }
        w->finish(fetched, generation);
      });
    });
    return;
  }
  auto end = [weak, outcome, generation] {
    if (auto w = weak.lock()) w->finish(outcome, generation);
  };
  // The end always comes after the start; a load that takes no time ends on the same turn.
  if (outcome.duration > 0) {
    loop.postDelayed(outcome.duration, end, this);
  } else {
    loop.post(end);
  }
}

void WebView::finish(WebLoadOutcome outcome, std::uint64_t generation) {
  if (generation != generation_ || !loading_) return;
  loading_ = false;
  if (!outcome.succeeds) {
    if (auto d = delegate()) d->webViewDidFailLoadWithError(*this, outcome.error);
    return;
  }
  title_ = outcome.title;
  if (current_ && currentType_ != WebViewNavigationType::BackForward) {
    if (!history_.empty()) history_.resize(historyIndex_ + 1);
    history_.push_back({*current_, lastRequest_.value_or(WebRequest{})});
    historyIndex_ = history_.size() - 1;
  }
  document_ = outcome.html ? WebDocument::parse(*outcome.html) : nullptr;
  std::string address = currentAddress();
  pageLabel_->setText(title_.empty() ? address : title_ + "\n" + address);
  layoutDocument(outcome.contentHeight);
  setNeedsLayout();
  if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::cancelRunning() {
  if (!loading_) return;
  loading_ = false;
  ++generation_;
  sys::MainLoop::shared().cancelTarget(this);
  sys::Error cancelled{sys::url_error::kDomain, sys::url_error::kCancelled, {}};
  if (auto d = delegate()) d->webViewDidFailLoadWithError(*this, cancelled);
}

void WebView::stopLoading() {
  if (!loading_) return;
  loading_ = false;
  ++generation_;
  sys::MainLoop::shared().cancelTarget(this);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  std::string answer = WebEngine::shared().evaluate(*this, script);
  // A script may have refitted the pictures.
  if (document_) layoutDocument(ruleHeight_);
  return answer;
}

void WebView::layoutDocument(double ruleHeight) {
  ensureSubviews();
  ruleHeight_ = ruleHeight;
  if (pageContent_) pageContent_->removeFromSuperview();
  pageContent_ = nullptr;
  const auto blocks = document_ ? document_->readingOrder() : std::vector<WebDocument::Block>{};
  pageLabel_->setHidden(!blocks.empty());
  double height = ruleHeight > 0 ? ruleHeight : bounds().height();
  if (!blocks.empty()) {
    const double width = bounds().width();
    pageContent_ = std::make_shared<View>(Rect(0, 0, width, 0));
    pageContent_->setBackgroundColor(std::nullopt);
    scrollView_->addSubview(pageContent_);
    double y = 8;
    for (const auto& block : blocks) {
      if (block.kind == WebDocument::Block::Kind::Picture) {
        if (block.width <= 0 || block.height <= 0) continue;
        auto box = std::make_shared<View>(Rect(8, y, block.width, block.height));
        box->setBackgroundColor(Color::rgb256(204, 204, 204));
        pageContent_->addSubview(box);
        y += block.height + 8;
        continue;
      }
      auto text = std::make_shared<Label>(Rect(8, y, std::max(0.0, width - 16), 0));
      text->setNumberOfLines(0);
      text->setFont(Font::systemFont(15));
      text->setTextColor(Color::black());
      text->setBackgroundColor(std::nullopt);
      text->setText(block.text);
      const Size fitted = text->sizeThatFits({std::max(0.0, width - 16), 100000});
      text->setFrame({8, y, std::max(0.0, width - 16), fitted.height});
      pageContent_->addSubview(text);
      y += fitted.height + 8;
    }
    pageContent_->setFrame({0, 0, width, y});
    if (ruleHeight <= 0) height = y;
  }
  scrollView_->setContentSize({bounds().width(), height});
}

void WebView::layoutSubviews() {
  ensureSubviews();
  Rect b = bounds();
  scrollView_->setFrame(b);
  pageLabel_->setFrame({8, 8, std::max(0.0, b.width() - 16), 40});
}

}  // namespace ui
