#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "sys/Json.h"

// One side of a conversation between two running apps on a messaging server. Signed in, the app
// waits for its messaging login, then, unless it only listens, opens the chat with `peer` (a user,
// or a group's id with `group`) and writes "来自<me>的问候" and sends `picture`, each until the
// server has it; back on the conversation list it waits until the list's row of that conversation
// counts the other side's `expect` newer messages (those of the last minute) among its unread, with
// the home-school tab's badge at least that, then opens the row and waits until the other side's
// text ("来自<peer>的问候", or any in a group) and a picture (its thumbnail fetched) are shown. One
// that answers does the two the other way round, and answers in the chat it opened. Each step done
// is a line on standard output ("talk: ..."); one that does not come within `limit` seconds of the
// real clock stops the walk, named on the error output.
struct TalkWalk {
  std::string peer;
  bool group = false;
  bool listen = false;  // sends nothing
  bool answer = false;  // waits for the other side first, and answers in the chat that shows it
  // Keeps the chat open while the messaging server goes away and comes back: says "talk: open",
  // writes "途中来自<me>" once its kit has lost the server ("talk: away") and "之后来自<me>" once it
  // is back, then waits until both show sent in the open chat and the other side's two, in that
  // order, are shown there too.
  bool across = false;
  std::filesystem::path picture;
  int expect = 2;
  double limit = 120;

  // From the command line's JSON: {"peer", "group", "listen", "answer", "across", "picture", "expect"}; nothing when it
  // names no peer.
  static std::optional<TalkWalk> fromJson(const sys::Json& json);
};
bool talkWalk(const TalkWalk& walk, const std::function<void(double seconds)>& runFor);
