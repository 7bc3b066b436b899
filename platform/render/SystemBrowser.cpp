#include "render/SystemBrowser.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <cstdio>

#include "ui/WebURLOpener.h"

namespace render {

namespace {
// Hands `url` to the desktop; false (and a line on standard error) when it could not.
bool openOnDesktop(const std::string& url, const char* program) {
  const QUrl link(QString::fromStdString(url), QUrl::StrictMode);
  if (link.isValid() && QDesktopServices::openUrl(link)) return true;
  std::fprintf(stderr, "vavo: the %s could not open %s\n", program, url.c_str());
  return false;
}
}  // namespace

void openWebLinksInSystemBrowser() {
  ui::setWebURLOpener([](const std::string& url) { openOnDesktop(url, "browser"); });
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return;
  ui::setMailURLOpener([](const std::string& url) { return openOnDesktop(url, "mail program"); });
}

}  // namespace render
