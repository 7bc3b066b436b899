#include "ui/WebView.h"

#include <cstdio>
#include <regex>

#include "sys/MainLoop.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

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
  loads_.clear();
  scripts_.clear();
}

WebLoadOutcome WebEngine::outcomeFor(const WebLoad& load) {
  std::lock_guard lock(mutex_);
  loads_.push_back(load);
  const std::string& address = load.html ? load.baseURL : load.url;
  const WebLoadOutcome* rule = longestMatch(outcomes_, address, true);
  WebLoadOutcome outcome = rule ? *rule : WebLoadOutcome{};
  if (outcome.title.empty() && load.html) outcome.title = titleOfHtml(*load.html);
  return outcome;
}

std::string WebEngine::evaluate(const WebView& webView, const std::string& script) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(script);
  if (const std::string* result = longestMatch(scriptResults_, script, false)) return *result;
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
  request.url = url;
  start(WebLoad{url, std::nullopt, ""}, request, WebViewNavigationType::LinkClicked);
}

void WebView::start(const WebLoad& load, const WebRequest& request, WebViewNavigationType type) {
  if (auto d = delegate())
    if (!d->webViewShouldStartLoadWithRequest(*this, request, type).value_or(true)) return;
  cancelRunning();
  current_ = load;
  lastRequest_ = request;
  loading_ = true;
  WebLoadOutcome outcome = WebEngine::shared().outcomeFor(load);
  std::uint64_t generation = ++generation_;
  std::weak_ptr<WebView> weak = self<WebView>();
  auto& loop = sys::MainLoop::shared();
  loop.post([weak, generation] {
    auto w = weak.lock();
    if (!w || w->generation_ != generation) return;
    if (auto d = w->delegate()) d->webViewDidStartLoad(*w);
  });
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
  double height = outcome.contentHeight > 0 ? outcome.contentHeight : bounds().height();
  scrollView_->setContentSize({bounds().width(), height});
  std::string address = current_ ? (current_->html ? current_->baseURL : current_->url) : "";
  pageLabel_->setText(title_.empty() ? address : title_ + "\n" + address);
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
  return WebEngine::shared().evaluate(*this, script);
}

void WebView::layoutSubviews() {
  ensureSubviews();
  Rect b = bounds();
  scrollView_->setFrame(b);
  pageLabel_->setFrame({8, 8, std::max(0.0, b.width() - 16), 40});
}

}  // namespace ui
