/*
 * Gives the shared web engine a page source that fetches http(s) addresses through one HttpEngine,
 * which lives until the program ends. Each request ends in `done` with either a body or an error.
 */
#include "app/WebPageSource.h"

#include <memory>

#include "net/HttpEngine.h"
#include "net/HttpOperation.h"
#include "net/HttpResponse.h"
#include "sys/Error.h"
#include "sys/UrlScheme.h"
#include "ui/WebView.h"

void installWebPageSource() {
  static auto engine = std::make_shared<net::HttpEngine>();
  ui::WebEngine::shared().setPageSource([](const std::string& url, ui::WebEngine::PageDone done) {
    if (!sys::isWebAddress(url)) {
      done(std::nullopt, sys::Error{sys::url_error::kDomain, sys::url_error::kBadServerResponse, {}});
      return;
    }
    auto operation = engine->operationWithURL(url);
    operation->onCompletion = [done](const net::HttpResponse& response) {
      // The transport succeeded, yet a 404 page must count as a failed load, not as content.
      if (response.status >= 400)
        done(std::nullopt, sys::Error{sys::url_error::kDomain, sys::url_error::kBadServerResponse, {}});
      else
        done(response.body, std::nullopt);
    };
    operation->onError = [done](const sys::Error& error) { done(std::nullopt, error); };
    engine->enqueue(operation);
  });
}
