#pragma once

// Lets the web views of the desktop program and of the headless walk load the pages of addresses
// no rule names, fetched over http(s); a status of 400 or above or a transport error fails the load.
void installWebPageSource();
