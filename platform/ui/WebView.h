#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sys/Error.h"
#include "ui/View.h"

namespace ui {

class WebView;
class WebDocument;
class ScrollView;
class Label;
class WebPageLayout;
class WebPageContentView;

struct WebRequest {
  std::string url;
  std::string method = "GET";
  std::map<std::string, std::string> headers;
};

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Everything is optional; an unanswered should-start counts as yes.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual std::optional<bool> webViewShouldStartLoadWithRequest(WebView& webView, const WebRequest& request,
                                                                WebViewNavigationType type) {
    return std::nullopt;
  }
  virtual void webViewDidStartLoad(WebView& webView) {}
  virtual void webViewDidFinishLoad(WebView& webView) {}
  virtual void webViewDidFailLoadWithError(WebView& webView, const sys::Error& error) {}
};

// One load a web view was asked for: a request, or an HTML text with its base address.
struct WebLoad {
  std::string url;
  std::optional<std::string> html;
  std::string baseURL;
};

// What a load comes to.
struct WebLoadOutcome {
  bool succeeds = true;
  sys::Error error;
  // Height of the laid-out page in points; 0: as high as the view.
  double contentHeight = 0;
  // The page's title; empty: the <title> of the HTML, if any.
  std::string title;
  // Seconds on the main loop's clock from the start of the load to its end.
  double duration = 0;
  // The page an address load comes to (tests); nothing: no page of its own.
  std::optional<std::string> html;
};

// Serves every web view of the process. This stand-in fetches nothing by itself: what a load comes
// to is decided by rules given beforehand (by tests, or the desktop program's defaults), or, for an
// address no rule names, by the page source a program installs; every load and script is recorded.
// A page's HTML (an HTML text, a rule's page or a fetched one) is parsed into a WebDocument that
// answers the page's scripts after the canned answers.
class WebEngine {
 public:
  // Fetches an address's page and calls `done` once, on any thread, with its HTML or an error.
  using PageDone = std::function<void(std::optional<std::string> html, std::optional<sys::Error> error)>;
  using PageSource = std::function<void(const std::string& url, PageDone done)>;

  static WebEngine& shared();

  // Loads whose address (or base address) starts with `prefix` come to `outcome`; the longest
  // matching prefix wins, an empty prefix matches every load.
  void setOutcome(const std::string& prefix, const WebLoadOutcome& outcome);
  // Scripts containing `fragment` answer `result`; the longest matching fragment wins.
  void setScriptResult(const std::string& fragment, const std::string& result);
  void setPageSource(PageSource source);
  // The page source for a load no rule names (an address load only); nothing otherwise.
  PageSource pageSourceFor(const WebLoad& load) const;
  // Fetches a page's resource (a linked stylesheet): a rule's page for the address, else the page
  // source; calls `done` once, on any thread.
  void fetchResource(const std::string& url, PageDone done);
  std::vector<WebLoad> loads() const;
  std::vector<std::string> scripts() const;
  // Forgets the rules and the records.
  void reset();

  WebLoadOutcome outcomeFor(const WebLoad& load);
  std::string evaluate(const WebView& webView, const std::string& script);

 private:
  WebEngine() = default;
  mutable std::mutex mutex_;
  std::map<std::string, WebLoadOutcome> outcomes_;
  std::map<std::string, std::string> scriptResults_;
  PageSource pageSource_;
  std::vector<WebLoad> loads_;
  std::vector<std::string> scripts_;
};

// A page of web content. Loads run on the main loop: the start is reported on the next turn, the
// end (finish or failure) once the outcome's duration has passed (or the page source answered). A
// load started while another runs ends the old one with a cancelled error. Finished loads make the
// history that goBack()/goForward() walk; links are resolved against the page's address. A page
// with HTML is laid out and drawn by the HTML/CSS engine (WebPageLayout) with its stylesheets,
// which the load waits for, and its pictures, fetched by the shared picture loader (within
// mayLoadResource); a tap on a link follows it. An address the view cannot show (tel:, sms:,
// mailto:) goes to the application's openURL once should-start allows it, and the page stays; a
// call, text or mail nothing opens fails its load (unsupported address) and the page stays too.
// Its laid-out height is the inner scroll view's content height (unless a rule gives one); a
// page without HTML shows its title and address.
class WebView : public View {
 public:
  explicit WebView(const Rect& frame = {});
  ~WebView() override;

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<WebViewDelegate>& delegate) { delegate_ = delegate; }

  void loadRequest(const WebRequest& request);
  void loadHTMLString(const std::string& html, const std::string& baseURL);
  void reload();
  void stopLoading();
  // A person follows a link in the page (relative addresses are resolved against the page's).
  void clickLink(const std::string& url);
  // A person follows the page's link with that text; false when the page has none.
  bool clickLinkWithText(const std::string& text);
  bool canGoBack() const { return historyIndex_ > 0; }
  bool canGoForward() const { return historyIndex_ + 1 < history_.size(); }
  void goBack();
  void goForward();
  // The page's address: the load's address, or the base address of an HTML text.
  std::string currentAddress() const;
  // `href` as an absolute address, read against `base`.
  static std::string resolveURL(const std::string& base, const std::string& href);
  // Whether a page at `pageAddress` may draw the picture or use the stylesheet at `resource`: any
  // page takes them from http(s) and data: addresses; only the app's own local pages (file:) also
  // from the device's files, so a website's page never reads a local file.
  static bool mayLoadResource(const std::string& pageAddress, const std::string& resource);
  // The parsed page of the last finished load; nothing before one or for a page without HTML.
  const std::shared_ptr<WebDocument>& document() const { return document_; }
  bool isLoading() const { return loading_; }
  const std::optional<WebLoad>& currentLoad() const { return current_; }
  const std::string& title() const { return title_; }

  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
  const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
  // The laid-out page of the last finished load; nothing before one or for a page without HTML.
  WebPageLayout* pageLayout() const { return layout_.get(); }

  void layoutSubviews() override;
  void didMoveToSuperview() override { ensureSubviews(); }
  const char* className() const override { return "WebView"; }

 private:
  void start(const WebLoad& load, const WebRequest& request, WebViewNavigationType type);
  void finish(WebLoadOutcome outcome, std::uint64_t generation);
  void showPage(WebLoadOutcome outcome, std::map<std::string, std::string> stylesheets);
  void makeLayout();
  void layoutDocument(double ruleHeight);
  friend class WebPageContentView;
  void tapPage(Point point);
  struct HistoryEntry {
    WebLoad load;
    WebRequest request;
  };
  std::vector<HistoryEntry> history_;
  std::size_t historyIndex_ = 0;
  WebViewNavigationType currentType_ = WebViewNavigationType::Other;
  std::shared_ptr<WebDocument> document_;
  std::shared_ptr<WebPageContentView> pageContent_;
  std::unique_ptr<WebPageLayout> layout_;
  std::map<std::string, std::string> stylesheets_;
  std::string pageHtml_;
  double fittedWidth_ = 0;
  double ruleHeight_ = 0;
  void cancelRunning();
  // Subviews join the tree once the view is owned (a view cannot adopt children while it is made).
  void ensureSubviews();
  bool subviewsAttached_ = false;

  std::weak_ptr<WebViewDelegate> delegate_;
  std::shared_ptr<ScrollView> scrollView_;
  std::shared_ptr<Label> pageLabel_;
  std::optional<WebLoad> current_;
  std::optional<WebRequest> lastRequest_;
  std::string title_;
  bool loading_ = false;
  bool scalesPageToFit_ = false;
  std::uint64_t generation_ = 0;
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace ui
