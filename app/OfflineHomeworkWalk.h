#pragma once
#include <functional>
#include <string>

// The headless walk through a returning parent's offline homework on the demo service, from the
// homework tab: the homework asking for photos (offline-photos.png), two pictures picked from the
// album (offline-picked.png) and one of them full size (offline-browser.png), then handed in; the
// homework asking for a recording with the recording panel over it (offline-voice.png,
// offline-panel.png, offline-recorded.png), handed in on the way back; the homework asking only for
// a confirmation (offline-confirm.png); a finished one from the history with its recording playing
// (offline-finished.png). Then the homework notices from the conversation list (notices.png) and a
// wrong exercise's explanation from the study feed with the teacher's voice playing
// (explanation.png). `runFor` and `shoot` as for the other walks; false when a picture could not be
// written, a screen did not open or a voice did not play.
bool offlineHomeworkWalk(const std::function<void(double seconds)>& runFor,
                         const std::function<bool(const std::string& name)>& shoot);
