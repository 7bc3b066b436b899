#pragma once
#include <string>

#include "sys/Json.h"

// One learning event of a child in a web learning product: when, what happened and its grade.
// A plain record, read by the pages that list the events.
struct ZQVAutoLearningModuleModel {
  std::string time;   // "yyyy-MM-dd HH:mm:ss"
  std::string text;
  std::string score;  // a grade such as "A"

  // One element of the reply's "learningEvents"; a missing or null key gives the empty text.
  static ZQVAutoLearningModuleModel moduleWithDictionary(const sys::Json& dictionary) {
    ZQVAutoLearningModuleModel event;
    auto read = [&dictionary](const char* key) -> std::string {
      if (!dictionary.is_object()) return "";
      auto it = dictionary.find(key);
      if (it == dictionary.end() || it->is_null()) return "";
      if (it->is_string()) return it->get<std::string>();
      return it->is_structured() ? "" : it->dump();
    };
    event.time = read("time");
    event.text = read("text");
    event.score = read("score");
    event.fillUp();
    return event;
  }
  // The fields stay texts throughout; nothing is left unset.
  void fillUp() {}
};
