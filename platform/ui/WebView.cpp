/*
 * Loads, shows and navigates web pages on the main loop, with a process-wide engine deciding what
 * a load comes to. A load passes from start (delegate's consent, addresses handed to the
 * application) to finish (linked stylesheets gathered) to showPage (history, parsed document,
 * layout, delegate told). Work that answers later carries the generation number it was started
 * under and is dropped when the view has since moved on. The laid-out page belongs to the web
 * view, while the content view that draws it and takes taps holds a plain pointer, which has to be
 * cleared before the layout goes. Engine rules and records are shared by the web views and guarded
 * by one mutex.
 */
#include "ui/WebView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

#include "net/HttpErrors.h"
#include "net/ImageLoader.h"
#include "net/URLCache.h"
#include "sys/Crypto.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"
#include "sys/UrlScheme.h"
#include "ui/Application.h"
#include "ui/Canvas.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/WebDocument.h"
#include "ui/WebPageLayout.h"

namespace ui {

namespace {

// The match spans line breaks, which "." would not, and stops at the first closing tag. The text
// is taken as written, with spaces and entities left in; a page without a title gives an empty
// string.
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
    // Without the `!best` test an empty key could not win: it matches everything, but its length 0
    // is not greater than the starting 0.
    if (hit && (!best || key.size() > bestLength)) {
      best = &value;
      bestLength = key.size();
    }
  }
  return best;
}

// Addresses the view shows itself; any other a should-start allows goes to the application.
bool showsScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "about" || scheme == "data";
}

// Calls, texts and mails: never pages, whether or not the application can open them.
bool isAppAddress(const std::string& scheme) {
  return scheme == "tel" || scheme == "telprompt" || scheme == "sms" || scheme == "mailto";
}

// The bytes a "data:" address carries ("data:[type][;base64],payload"); nothing when it is not
// well formed.
std::optional<std::string> dataURLBytes(const std::string& url) {
  const std::size_t comma = url.find(',');
  if (sys::urlScheme(url) != "data" || comma == std::string::npos) return std::nullopt;
  // The type part lies between the five characters of "data:" and the comma.
  // "data:text/css;base64,QUI=" gives "text/css;base64" and the payload "QUI=", which decodes to
  // "AB"; "data:,hi" has an empty type part and gives "hi".
  std::string meta = url.substr(5, comma - 5);
  std::transform(meta.begin(), meta.end(), meta.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // Percent escapes are undone before base64 is, since "=" or "+" in the payload may itself be
  // escaped.
  std::string payload = sys::percentDecode(std::string_view(url).substr(comma + 1));
  const std::string base64 = ";base64";
  if (meta.size() >= base64.size() && meta.compare(meta.size() - base64.size(), base64.size(), base64) == 0) {
    // Base64 text may be broken over lines, so white space is dropped before decoding; a plain
    // payload keeps its spaces.
    std::erase_if(payload, [](unsigned char c) { return std::isspace(c); });
    return sys::base64Decode(payload);
  }
  return payload;
}

// The file a "file:" address names ("file:///path", "file://localhost/path"); nothing when it
// cannot be read. Reads the disk: never on the main loop.
std::optional<std::string> localFileBytes(const std::string& url) {
  if (sys::urlScheme(url) != "file" || url.compare(5, 2, "//") != 0) return std::nullopt;
  std::string path = url.substr(7);
  // Cutting 9 characters, not the 10 matched, leaves the slash that starts the path:
  // "localhost/a.css" becomes "/a.css". Another host name stays in front and is turned away by the
  // leading slash test below.
  if (path.rfind("localhost/", 0) == 0) path = path.substr(9);
  // The query and fragment are cut before decoding, so an escaped "%3F" or "%23" in a file name
  // survives as part of the name.
  path = sys::percentDecode(path.substr(0, path.find_first_of("?#")));
  if (path.empty() || path[0] != '/') return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fetches a page's stylesheet: a local page's file from the disk, anything else through the
// engine. `done` runs once, on any thread.
void fetchStylesheet(const std::string& url, WebEngine::PageDone done) {
  // The scheme decides the thread: the engine may answer at once on the caller's thread, while a
  // file is read and answered on the global queue, which keeps the disk off the main loop.
  if (sys::urlScheme(url) != "file") return WebEngine::shared().fetchResource(url, std::move(done));
  sys::globalQueue().async([url, done = std::move(done)] {
    auto text = localFileBytes(url);
    if (text) return done(std::move(text), std::nullopt);
    done(std::nullopt, sys::Error{sys::url_error::kDomain, sys::url_error::kBadServerResponse, {}});
  });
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
  // An HTML text has its page already, and a rule for the address takes precedence over the
  // source, so both leave the caller to use outcomeFor's answer alone.
  if (load.html || !pageSource_ || longestMatch(outcomes_, load.url, true)) return nullptr;
  return pageSource_;
}

void WebEngine::fetchResource(const std::string& url, PageDone done) {
  PageSource source;
  std::optional<std::string> page;
  {
    std::lock_guard lock(mutex_);
    if (const WebLoadOutcome* rule = longestMatch(outcomes_, url, true); rule && !rule->html) {
      done(std::nullopt, sys::Error{sys::url_error::kDomain, sys::url_error::kBadServerResponse, {}});
      return;
    } else if (rule) {
      // A rule that has a page but does not succeed leaves both `page` and `source` empty, so the
      // request ends in the error at the bottom and the page source is not asked.
      page = rule->succeeds ? rule->html : std::nullopt;
    } else {
      source = pageSource_;
    }
  }
  if (page) return done(page, std::nullopt);
  // The source was copied under the lock and runs after its release, as it may take long or answer
  // at once with code that calls the engine again.
  if (source) return source(url, std::move(done));
  done(std::nullopt, sys::Error{sys::url_error::kDomain, sys::url_error::kBadServerResponse, {}});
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

// Records the load and works out its outcome as a copy, so later changes to the rules do not touch
// a load under way. An address no rule matches gets the defaults: success, no duration, no page.
WebLoadOutcome WebEngine::outcomeFor(const WebLoad& load) {
  std::lock_guard lock(mutex_);
  loads_.push_back(load);
  // An HTML text is matched by its base address, as its own `url` is empty.
  const std::string& address = load.html ? load.baseURL : load.url;
  const WebLoadOutcome* rule = longestMatch(outcomes_, address, true);
  WebLoadOutcome outcome = rule ? *rule : WebLoadOutcome{};
  // The text a load brings replaces a page the rule may have, while the rule's height, duration
  // and success still apply. A title given by the rule wins over the one in the HTML.
  if (load.html) outcome.html = load.html;
  if (outcome.title.empty() && outcome.html) outcome.title = titleOfHtml(*outcome.html);
  return outcome;
}

// Answers in order of precedence: a canned result, the parsed document, then the title or height
// for a page without HTML. With a document, a script it cannot answer gives an empty string and
// does not reach the last two.
std::string WebEngine::evaluate(const WebView& webView, const std::string& script) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(script);
  if (const std::string* result = longestMatch(scriptResults_, script, false)) return *result;
  if (const auto& document = webView.document())
    return document->evaluate(script, webView.scrollView()->contentSize().height).value_or("");
  // Questions about the page's own measures and title are answered from what the page is.
  if (script.find("document.title") != std::string::npos) return webView.title();
  // Matches names such as scrollHeight and offsetHeight; "%g" writes a height of 480 as "480",
  // without trailing zeros.
  if (script.find("Height") != std::string::npos) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", webView.scrollView()->contentSize().height);
    return buf;
  }
  return "";
}

// --- Page content ---

// Draws the laid-out page: only the part the scroll view shows. A tap on a link goes to the web
// view; touches elsewhere are left to the views around it.
class WebPageContentView : public View, public GestureRecognizerDelegate {
 public:
  // The owner is held weakly because the web view owns this view; a strong pointer back would keep
  // both alive for good.
  explicit WebPageContentView(std::weak_ptr<WebView> owner) : owner_(std::move(owner)) {}
  // Borrowed from the web view, which replaces it with each new layout; null when the page has no
  // HTML or the web view is gone.
  WebPageLayout* layout = nullptr;

  void draw(Canvas& canvas, const Rect& rect) override {
    if (!layout) return;
    Rect visible = rect;
    // The parent's bounds, brought into this view's coordinates, limit the drawing. A long page
    // has a frame as high as the whole page, so drawing `rect` alone could record far more than is
    // on screen.
    if (auto parent = superview()) visible = visible.intersection(parent->convertRect(parent->bounds(), this));
    if (visible.width() <= 0 || visible.height() <= 0) return;
    layout->draw(canvas, visible);
  }
  bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) override {
    // Refusing touches that are not on a link keeps the tap recognizer out of the way there.
    return layout && layout->linkAt(touch.locationInView(this));
  }
  void tapped(GestureRecognizer& recognizer) {
    if (auto owner = owner_.lock()) owner->tapPage(recognizer.locationInView(this));
  }
  const char* className() const override { return "WebPageContentView"; }

 private:
  std::weak_ptr<WebView> owner_;
};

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
  // Several paths lead here (layout, moving to a superview, showing a page), so later calls do
  // nothing.
  if (subviewsAttached_) return;
  subviewsAttached_ = true;
  addSubview(scrollView_);
  scrollView_->addSubview(pageLabel_);
  pageContent_ = std::make_shared<WebPageContentView>(self<WebView>());
  pageContent_->setBackgroundColor(std::nullopt);
  pageContent_->setHidden(true);
  scrollView_->addSubview(pageContent_);
  auto tap = std::make_shared<TapGestureRecognizer>();
  tap->addTarget(pageContent_, &WebPageContentView::tapped);
  tap->setDelegate(std::static_pointer_cast<GestureRecognizerDelegate>(pageContent_));
  pageContent_->addGestureRecognizer(tap);
}

WebView::~WebView() {
  // A delayed end of a load is registered with this view as its target and is dropped here. The
  // content view is shared and may outlive this one, so its pointer to the layout is cleared
  // before the layout is destroyed.
  sys::MainLoop::shared().cancelTarget(this);
  if (pageContent_) pageContent_->layout = nullptr;
}

void WebView::tapPage(Point point) {
  if (!layout_) return;
  if (auto href = layout_->linkAt(point)) clickLink(*href);
}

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
  // An HTML text is loaded again from the copy kept in `current_`; an address goes through the
  // engine afresh.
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
  // The entry is copied because start takes references and calls the delegate, which can make this
  // view change its history meanwhile.
  const HistoryEntry entry = history_[historyIndex_ - 1];
  const std::uint64_t before = generation_;
  start(entry.load, entry.request, WebViewNavigationType::BackForward);
  // start raises the generation when a load really begins. If the delegate refuses, or the address
  // goes to the application, the number is unchanged and the place in the history stays.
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

// Handles the forms of `href` from most to least complete: with a scheme, "//host", "/path",
// "?query", "#fragment", then a relative path. An empty `href` gives the base itself, and a base
// without "://", such as "about:blank", leaves `href` as it is.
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
  // A fragment keeps the base's query ("/a?x=1#t" with "#s" gives "/a?x=1#s"), whereas a new query
  // above replaces the old query and fragment together.
  if (href[0] == '#') return origin + path.substr(0, path.find('#')) + href;
  // The query goes first, since a slash inside it would mislead the search for the last directory:
  // "/a/b/c.html?p=/x" becomes "/a/b/c.html", then "/a/b/".
  path = path.substr(0, path.find_first_of("?#"));
  path = path.substr(0, path.rfind('/') + 1);
  // Walk "./" and "../" steps.
  std::string rest = href;
  while (true) {
    if (rest.rfind("./", 0) == 0) {
      rest = rest.substr(2);
    } else if (rest.rfind("../", 0) == 0) {
      rest = rest.substr(3);
      // Starts the search before the closing slash to drop one directory: "/a/b/" with "../d.css"
      // gives "/a/" and then "/a/d.css". At the root "/" a further step up changes nothing. Steps
      // in the middle of `href` are left as written.
      if (path.size() > 1) path = path.substr(0, path.rfind('/', path.size() - 2) + 1);
    } else {
      break;
    }
  }
  return origin + path + rest;
}

void WebView::start(const WebLoad& load, const WebRequest& request, WebViewNavigationType type) {
  // The delegate is asked before any state changes, so a refusal leaves both the shown page and a
  // load still running untouched.
  if (auto d = delegate())
    if (!d->webViewShouldStartLoadWithRequest(*this, request, type).value_or(true)) return;
  // A call, a text message or a mail is not a page: the application opens it, as a phone's web
  // view does, and the page stays as it is.
  if (!load.html) {
    const std::string scheme = sys::urlScheme(load.url);
    // A mail goes out only from a link the person tapped: a page that moves to one by itself (a
    // redirect, a script, a load the page asked for) opens no mail program, and the page stays.
    if (scheme == "mailto" && type != WebViewNavigationType::LinkClicked) return;
    auto app = Application::shared();
    if (!showsScheme(scheme) && app && app->canOpenURL(load.url)) {
      app->openURL(load.url);
      return;
    }
    if (isAppAddress(scheme)) {
      // Nothing here opens it: the load fails on the next turn and the page stays.
      std::weak_ptr<WebView> weak = self<WebView>();
      // The failure is posted so that the caller has returned before its delegate hears of it.
      // `current_` and the generation are left alone, so a load already running goes on.
      sys::MainLoop::shared().post([weak] {
        auto w = weak.lock();
        if (auto d = w ? w->delegate() : nullptr)
          d->webViewDidFailLoadWithError(*w, net::urlError(net::url_error::kUnsupportedURL, "The URL is not supported."));
      });
      return;
    }
  }
  // The old load is ended while `current_` still describes it, so a delegate that asks for the
  // address in the cancelled callback gets the old one.
  cancelRunning();
  current_ = load;
  lastRequest_ = request;
  currentType_ = type;
  loading_ = true;
  auto& engine = WebEngine::shared();
  auto source = engine.pageSourceFor(load);
  WebLoadOutcome outcome = engine.outcomeFor(load);
  // Marks this load as the newest; callbacks carrying an older number find a mismatch and do
  // nothing.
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
      // The source may answer on another thread, so the result goes to the main queue before the
      // view is touched. The title is read here because outcomeFor had no HTML to find it in.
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
    // Passing this view as the target lets cancelTarget drop the wait. The undelayed post has no
    // target and relies on the generation check in finish.
    loop.postDelayed(outcome.duration, end, this);
  } else {
    loop.post(end);
  }
}

void WebView::finish(WebLoadOutcome outcome, std::uint64_t generation) {
  // Turns away the end of a load that was stopped or replaced, and a second end of one already
  // finished.
  if (generation != generation_ || !loading_) return;
  if (!outcome.succeeds) {
    // Cleared before the delegate is told, so that a new load started from the callback is not
    // taken for one that interrupts this load and reports a cancellation.
    loading_ = false;
    if (auto d = delegate()) d->webViewDidFailLoadWithError(*this, outcome.error);
    return;
  }
  // The page's linked stylesheets come before it is shown, as a browser's load waits for them.
  std::vector<std::string> sheets;
  std::map<std::string, std::string> inline_;
  if (outcome.html) {
    const std::string page = currentAddress();
    for (auto& sheet : WebPageLayout::linkedStylesheets(*WebDocument::parse(*outcome.html), page)) {
      // A stylesheet the page may not use is left out before anything is fetched, so it neither
      // delays nor fails the load.
      if (!mayLoadResource(page, sheet)) continue;
      if (sys::urlScheme(sheet) != "data") {
        sheets.push_back(std::move(sheet));
      } else if (auto css = dataURLBytes(sheet)) {
        inline_[sheet] = std::move(*css);
      }
    }
  }
  // With nothing to fetch the page is shown in this same turn; stylesheets carried in "data:"
  // addresses are decoded already.
  if (sheets.empty()) return showPage(std::move(outcome), std::move(inline_));
  struct Pending {
    std::mutex mutex;
    std::map<std::string, std::string> texts;
    std::size_t left = 0;
  };
  auto pending = std::make_shared<Pending>();
  pending->texts = std::move(inline_);
  // The count is complete before the first fetch begins, because a fetch may answer at once.
  // Counting up inside the loop could bring it to zero after the first of three and show the page
  // too early.
  pending->left = sheets.size();
  std::weak_ptr<WebView> weak = self<WebView>();
  for (const auto& sheet : sheets) {
    fetchStylesheet(sheet, [weak, pending, sheet, outcome, generation](
                                                 std::optional<std::string> css, std::optional<sys::Error>) {
      std::map<std::string, std::string> texts;
      {
        std::lock_guard lock(pending->mutex);
        // A stylesheet that failed is left out of the texts but still counted, so the page appears
        // without it. The lock is needed as answers may come on different threads; the last one
        // carries the texts to the main queue.
        if (css) pending->texts[sheet] = *css;
        if (--pending->left > 0) return;
        texts = pending->texts;
      }
      sys::mainQueue().async([weak, outcome, generation, texts = std::move(texts)] {
        auto w = weak.lock();
        // The wait for stylesheets may outlast the load, so the generation and the loading flag
        // are checked again before the page is replaced.
        if (w && w->generation_ == generation && w->loading_) w->showPage(outcome, texts);
      });
    });
  }
}

void WebView::showPage(WebLoadOutcome outcome, std::map<std::string, std::string> stylesheets) {
  loading_ = false;
  title_ = outcome.title;
  // goBack and goForward have moved the index themselves, so their pages add no entry. Otherwise
  // the entries ahead are dropped first: with A, B, C and the index on B, loading D leaves A, B, D
  // and the index on D.
  if (current_ && currentType_ != WebViewNavigationType::BackForward) {
    if (!history_.empty()) history_.resize(historyIndex_ + 1);
    history_.push_back({*current_, lastRequest_.value_or(WebRequest{})});
    historyIndex_ = history_.size() - 1;
  }
  document_ = outcome.html ? WebDocument::parse(*outcome.html) : nullptr;
  pageHtml_ = outcome.html.value_or("");
  stylesheets_ = std::move(stylesheets);
  // Reset before makeLayout, so the new page is built from its own HTML and without the picture
  // width a script set on the page before.
  fittedWidth_ = 0;
  makeLayout();
  std::string address = currentAddress();
  pageLabel_->setText(title_.empty() ? address : title_ + "\n" + address);
  scrollView_->setContentOffset({0, 0});
  layoutDocument(outcome.contentHeight);
  setNeedsLayout();
  // The delegate is told last, when title, document, history and content size already describe the
  // new page; its callback may start another load.
  if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::makeLayout() {
  ensureSubviews();
  // The borrowed pointer is cleared before the layout it points to is destroyed. It stays null for
  // a page without HTML, where the label is shown instead.
  pageContent_->layout = nullptr;
  layout_.reset();
  if (!document_) return;
  // A page refitted by its scripts is drawn as they left it.
  const std::string html = fittedWidth_ > 0 ? WebDocument::outerHTML(*document_->documentElement()) : pageHtml_;
  // The page's address is captured by value, so pictures are judged by the page this layout was
  // made for even if the view has moved on.
  WebPageLayout::PictureSource pictures = [page = currentAddress()](const std::string& url,
                                                                     std::function<void(ImagePtr)> done) {
    if (!mayLoadResource(page, url)) {
      done(nullptr);
      return;
    }
    auto picture = [](const std::optional<std::string>& bytes) {
      return bytes ? Image::withData(std::vector<std::uint8_t>(bytes->begin(), bytes->end())) : nullptr;
    };
    if (sys::urlScheme(url) == "data") return done(picture(dataURLBytes(url)));
    if (sys::urlScheme(url) == "file") {
      sys::globalQueue().async([url, done, picture] {
        // The file is read on the global queue, but the picture is made and handed over on the
        // main loop, where the layout expects it. Bytes that could not be read give no picture.
        sys::mainQueue().async([done, picture, bytes = localFileBytes(url)] { done(picture(bytes)); });
      });
      return;
    }
    net::URLCache::resources().load(url, [done](std::shared_ptr<const std::string> bytes, const std::optional<sys::Error>&,
                                                bool) {
      done(bytes ? Image::withData(std::vector<std::uint8_t>(bytes->begin(), bytes->end())) : nullptr);
    });
  };
  layout_ = std::make_unique<WebPageLayout>(html, currentAddress(), stylesheets_, pictures);
  layout_->setMaxPictureWidth(fittedWidth_);
  std::weak_ptr<WebView> weak = self<WebView>();
  layout_->setOnChange([weak] {
    // A picture came: lay the page out again once, on the next turn.
    sys::MainLoop::shared().post([weak] {
      // Uses the kept rule height, so a picture that arrives late does not change a height fixed
      // by a rule.
      if (auto w = weak.lock()) w->layoutDocument(w->ruleHeight_);
    });
  });
  pageContent_->layout = layout_.get();
}

bool WebView::mayLoadResource(const std::string& pageAddress, const std::string& resource) {
  const std::string scheme = sys::urlScheme(resource);
  if (scheme == "http" || scheme == "https" || scheme == "data") return true;
  // An HTML text with no base address has no scheme and so gets no local files.
  return scheme == "file" && sys::urlScheme(pageAddress) == "file";
}

void WebView::cancelRunning() {
  if (!loading_) return;
  loading_ = false;
  // A new number is needed besides cancelTarget, which does not reach answers from the page source
  // or stylesheets still being fetched. The flag is cleared before the delegate is called, so the
  // load is already over for it.
  ++generation_;
  sys::MainLoop::shared().cancelTarget(this);
  sys::Error cancelled{sys::url_error::kDomain, sys::url_error::kCancelled, {}};
  if (auto d = delegate()) d->webViewDidFailLoadWithError(*this, cancelled);
}

// Ends the load as cancelRunning does, but without an error to the delegate; the page shown before
// stays.
void WebView::stopLoading() {
  if (!loading_) return;
  loading_ = false;
  ++generation_;
  sys::MainLoop::shared().cancelTarget(this);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  std::string answer = WebEngine::shared().evaluate(*this, script);
  // A script may have refitted the pictures: the page is drawn as it left them.
  if (document_ && document_->fittedWidth() != fittedWidth_) {
    fittedWidth_ = document_->fittedWidth();
    makeLayout();
    layoutDocument(ruleHeight_);
  }
  return answer;
}

void WebView::layoutDocument(double ruleHeight) {
  ensureSubviews();
  ruleHeight_ = ruleHeight;
  pageLabel_->setHidden(layout_ != nullptr);
  pageContent_->setHidden(layout_ == nullptr);
  // Picks the scrollable height: the rule's if positive, else the laid-out page's, else the
  // view's. In a view 480 high, a page laid out 1200 high scrolls over 1200; a rule of 600 makes
  // it 600, though the content view's frame stays 1200 high.
  double height = ruleHeight > 0 ? ruleHeight : bounds().height();
  const double width = bounds().width();
  if (layout_) {
    const double pageHeight = layout_->layout(width, bounds().height());
    pageContent_->setFrame({0, 0, width, pageHeight});
    pageContent_->setNeedsDisplay();
    if (ruleHeight <= 0) height = pageHeight;
  }
  scrollView_->setContentSize({width, height});
}

void WebView::layoutSubviews() {
  ensureSubviews();
  Rect b = bounds();
  scrollView_->setFrame(b);
  pageLabel_->setFrame({8, 8, std::max(0.0, b.width() - 16), 40});
  // The page is laid out again only when the width changed (or a picture came).
  if (layout_ && (layout_->needsLayout() || pageContent_->frame().width() != b.width())) layoutDocument(ruleHeight_);
}

}  // namespace ui
