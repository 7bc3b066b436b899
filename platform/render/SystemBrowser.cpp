#include "render/SystemBrowser.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <cstdio>

#include "ui/WebURLOpener.h"

namespace render {

void openWebLinksInSystemBrowser() {
  ui::setWebURLOpener([](const std::string& url) {
    const QUrl link(QString::fromStdString(url), QUrl::StrictMode);
    if (!link.isValid() || !QDesktopServices::openUrl(link))
      std::fprintf(stderr, "vavo: the browser could not open %s\n", url.c_str());
  });
}

}  // namespace render
