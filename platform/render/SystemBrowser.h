#pragma once

namespace render {

// From now on the app's web links (http and https) also open in the desktop's browser; tel:, sms:
// and mailto: links stay recorded only. For the desktop program, not for headless runs.
void openWebLinksInSystemBrowser();

}  // namespace render
