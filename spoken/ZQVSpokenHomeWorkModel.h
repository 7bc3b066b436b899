#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "spoken/ZQVSpokenReadModels.h"
#include "sys/JsonFwd.h"

// One spoken-English homework as the detail reply ("/001/14/1") describes it, with its words,
// sentences, dialogues and extended reading. The details screen hands this one record to the
// reading screens, which write the child's progress into its items; its completion tests read
// that progress afterwards. An item counts as read when its `audioPath` is not empty.
class ZQVSpokenHomeWorkModel {
 public:
  // The reply's "data"; anything that is not a dictionary gives an empty homework.
  static std::shared_ptr<ZQVSpokenHomeWorkModel> initWithDictionary(const sys::Json& dictionary);
  void fillUp() {}

  // Model recordings to fetch before reading: words, sentences, then every dialogue's lines
  // (extended reading is not among them).
  std::vector<std::string> audioUrls() const;
  // The child's recordings: words, sentences and extended reading that have one, then dialogues.
  std::vector<std::string> childAudioUrls() const;
  // `overall` when the server scored the homework as a whole, else the rounded mean of the part
  // averages over the parts that have items; 0 when no part has items.
  long long totalAverageScore() const;
  bool allHomeWorkDone() const;
  // The first dialogue from `start` on with a line not read; -1 when none is or `start` is out of range.
  int dialogHomeWorkDone(int start) const;
  bool extraSentenceHomeWorkDone() const;
  bool sentenceHomeWorkDone() const;
  bool wordHomeWorkDone() const;
  // Whole seconds the child has recorded.
  long long childTimeLength() const;

  std::string homeworkId;
  std::string overall = "-1";  // "-1": not scored as a whole
  std::string dialogAvgScore;
  std::optional<ZQVSpokenReadDialogList> dialogList;
  std::string extraSentenceAvgScore;
  std::optional<ZQVSpokenReadSentenceList> extraSentenceList;
  std::string sentenceAvgScore;
  std::optional<ZQVSpokenReadSentenceList> sentenceList;
  std::string wordAvgScore;
  std::optional<ZQVSpokenReadWordList> wordList;
  std::string teacherScoreText;
  std::string teacherAudioLength;  // milliseconds
  std::string teacherAudio;
  std::string bestWordAvgScore;
  std::string bestSentenceAvgScore;
  std::string bestDialogAvgScore;
};
