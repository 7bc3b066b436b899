#pragma once

namespace render {

// From now on the app's web links (http and https) also open in the desktop's browser, and its
// mailto: links in the desktop's mail program when the machine has a handler for them (xdg-open);
// tel: and sms: links stay with the app's kits. For the desktop program, not for headless runs.
void openWebLinksInSystemBrowser();

}  // namespace render
