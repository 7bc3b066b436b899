#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "spoken/ZQVSpokenReadModels.h"
#include "sys/JsonFwd.h"

// One scored item of a score reply ("/001/14/3"). Texts read with "%@" when the key is present.
class ZQVSpokenVoiceScoreModel {
 public:
  static std::shared_ptr<ZQVSpokenVoiceScoreModel> initWithDictionary(const sys::Json& dictionary);
  void fillUp() {}

  std::string accuracy = "0";
  std::string fluency = "0";
  std::string integrity = "0";
  std::string objectId;
  std::string eid;  // key "id": the item that was read
  std::string contestListId;
  std::string type;  // "1" words, "2" sentences, "3" dialogues, "4" extended reading, "5" section words
  std::string score = "0";  // "-1" while the server has not scored it
  std::string tipId;        // "10004" too quiet, "10005" too loud, "10006" too noisy
  std::optional<ZQVSpokenReadWordList> wordList;
};

// The "data" of a score reply: its items and their rounded mean.
class ZQVSpokenVoiceScoreListModel {
 public:
  static std::shared_ptr<ZQVSpokenVoiceScoreListModel> initWithDictionary(const sys::Json& dictionary);
  void fillUp();

  // Means of the items' sub-scores, whole numbers with halves rounded up; "0" without items.
  std::string accuracy() const;
  std::string fluency() const;
  std::string integrity() const;
  // The first hint code that two items share; empty when none is shared.
  std::string tipId() const;
  // True when an item is not scored yet ("-1").
  bool isScoreErr() const;
  // Copies each item's grade onto the word and sentence records with its id (a sentence takes
  // its word list too); a later item with the same id wins.
  void scoreToArrModel(const std::vector<ZQVSpokenReadItem>& items) const;

  // The mean of the items' scores rounded half away from zero ("%.0f"); "-1" without items, so
  // "-1" means nothing is scored.
  std::string avgScore;
  std::optional<std::vector<std::shared_ptr<ZQVSpokenVoiceScoreModel>>> scoreList;
};
