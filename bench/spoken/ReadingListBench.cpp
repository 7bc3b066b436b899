// The reading list of a sentence homework, 500 sentences against 10: the frame of opening a row
// (the tap reloads the list) and the frames of scrolling with a row open, each in the main thread's
// own processor time. Both lists open the same row and scroll the same distance over rows.
#include "ReadingListBench.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "accounts/ZQVUserInfoModel.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/screens/ZQVSpokenHomeworkReadWordViewController.h"
#include "support/Ratio.h"
#include "support/media/MediaEnvironment.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace reading_list_bench {

namespace fs = std::filesystem;

const char* const kSentences[] = {
    "I like apples.",
    "The little girl is reading a book under the big tree in the park.",
    "What time is it now?",
    "My father goes to work by bus every morning, but today he walks.",
    "Thank you very much for your help with my homework yesterday.",
    "Where is the library?",
    "We are going to visit our grandparents in the countryside this weekend.",
    "She can sing and dance.",
};

// A sentence homework of `count` items, half of them scored (coloured words), every model reading
// already stored so that the list is ready as soon as it opens.
std::shared_ptr<ZQVSpokenHomeWorkModel> homework(int count, const std::string& storedName) {
  sys::Json sentences = sys::Json::array();
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    const std::string url = "http://files.example/m/" + n + ".mp3";
    sys::Json sentence = {{"homeworkEnglishId", "h" + n},
                          {"text", kSentences[i % 8]},
                          {"explanation", i % 3 == 0 ? "一句话的中文意思" : ""},
                          {"sysAudio", url}};
    if (i % 2 == 0) {
      sentence["score"] = std::to_string(1 + i % 4);
      sentence["wordList"] = sys::Json::array({{{"text", "the"}, {"score", "1"}}, {{"text", "is"}, {"score", "2"}}});
    }
    sentences.push_back(sentence);
    ZQVRecordingVoiceModel row;
    row.url = url;
    row.voicAmrFileName = storedName;
    row.voicAmrPath = ZQVDownLoadVoice::voiceAmrFilePath(storedName);
    row.voiceTime = "2";
    ZQVDownLoadVoiceDB::addItem(row);
  }
  return ZQVSpokenHomeWorkModel::initWithDictionary({{"homeworkId", "9001"}, {"sentenceList", sentences}});
}

struct OpenList {
  std::shared_ptr<ZQVSpokenHomeworkReadWordViewController> screen;
  std::shared_ptr<ui::NavigationController> navigation;
};

OpenList open(test::UiEnvironment& env, const std::shared_ptr<ZQVSpokenHomeWorkModel>& model) {
  OpenList list;
  list.screen = std::make_shared<ZQVSpokenHomeworkReadWordViewController>();
  list.screen->spolenHomeWorkModel = model;
  list.screen->type = "2";
  list.screen->studentModel = std::make_shared<ZQVUserInfoModel>();
  list.screen->studentModel->userId = "30001";
  list.navigation = std::make_shared<ui::NavigationController>(list.screen);
  env.show(list.navigation);
  env.runUntilIdle();
  env.window().layoutIfNeeded();
  return list;
}

constexpr int kOpenRow = 3;
constexpr int kFrames = 20;
constexpr double kStep = 20;

// One tap on a row: the list reloads and the window lays out.
double tapFrame(test::UiEnvironment& env, ZQVSpokenHomeworkReadWordViewController& screen, int row) {
  const double start = bench::threadSeconds();
  screen.tableViewDidSelectRowAtIndexPath(*screen.tableview(), {0, row});
  env.window().layoutIfNeeded();
  return bench::threadSeconds() - start;
}

// Opens the row (and closes it again, not timed): the frame of the opening.
double openingFrame(test::UiEnvironment& env, ZQVSpokenHomeworkReadWordViewController& screen) {
  const double frame = tapFrame(env, screen, kOpenRow);
  tapFrame(env, screen, kOpenRow);
  ZQVRecordingVoice::closeRecoringVoice();
  return frame;
}

// With the row open, scrolls kFrames frames down and back; the mean cost of one frame.
double scrollingFrame(test::UiEnvironment& env, ZQVSpokenHomeworkReadWordViewController& screen) {
  tapFrame(env, screen, kOpenRow);
  auto& table = *screen.tableview();
  const double start = bench::threadSeconds();
  for (int frame = 1; frame <= kFrames; ++frame) {
    table.setContentOffset({0, kStep * frame});
    env.window().layoutIfNeeded();
  }
  for (int frame = kFrames - 1; frame >= 0; --frame) {
    table.setContentOffset({0, kStep * frame});
    env.window().layoutIfNeeded();
  }
  const double perFrame = (bench::threadSeconds() - start) / (2 * kFrames);
  tapFrame(env, screen, kOpenRow);
  ZQVRecordingVoice::closeRecoringVoice();
  return perFrame;
}

}  // namespace reading_list_bench

void readingListFrames() {
  using namespace reading_list_bench;
  test::UiEnvironment env;
  test::MediaState media;
  // One stored file stands for every model reading.
  const std::string stored = "model.mp3";
  {
    const fs::path path = ZQVDownLoadVoice::voiceAmrFilePath(stored);
    fs::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
      std::fputs("model", file);
      std::fclose(file);
    }
  }
  auto large = open(env, homework(500, stored));
  auto small = open(env, homework(10, stored));
  auto& largeTable = *large.screen->tableview();
  auto& smallTable = *small.screen->tableview();
  // Both lists must scroll the whole distance over rows with the row open, and be ready.
  tapFrame(env, *small.screen, kOpenRow);
  const double smallRoom = smallTable.contentSize().height - smallTable.bounds().height();
  tapFrame(env, *small.screen, kOpenRow);
  std::printf("reading list: %d and %d rows, room to scroll in the short list %.0f pt (%.0f needed)\n",
              largeTable.numberOfRowsInSection(0), smallTable.numberOfRowsInSection(0), smallRoom, kFrames * kStep);
  if (large.screen->downLoadView() || small.screen->downLoadView() || smallRoom < kFrames * kStep ||
      largeTable.indexPathsForVisibleRows().empty()) {
    std::printf("reading list: not ready or too short (overlays %d %d, rows shown %zu); not measured\n",
                large.screen->downLoadView() != nullptr, small.screen->downLoadView() != nullptr,
                largeTable.indexPathsForVisibleRows().size());
    return;
  }
  // Each side measures on its own screen: the window shows the one being measured.
  using Frame = double (*)(test::UiEnvironment&, ZQVSpokenHomeworkReadWordViewController&);
  auto compare = [&](const std::string& name, Frame frame) {
    bench::measuredRatio(
        name,
        [&] {
          env.show(large.navigation);
          return frame(env, *large.screen);
        },
        [&] {
          env.show(small.navigation);
          return frame(env, *small.screen);
        },
        1.5);
  };
  compare("reading list, opening a row, 500 vs 10 sentences", openingFrame);
  compare("reading list, scrolling per frame with a row open, 500 vs 10 sentences", scrollingFrame);
  env.window().setRootViewController(nullptr);
  env.runUntilIdle();
}
