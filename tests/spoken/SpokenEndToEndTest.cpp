/*
 * Takes one homework through the screens as a child would: open the details, open the word list,
 * record two words again, get them graded, go back and hand the homework in. The recorded sound is
 * followed from the scripted microphone to the MP3 that reaches the service. The test is one chain
 * in which each step needs the one before; list is empty until the word list has been opened, so
 * row and recordRow can be used only after that. env.advance moves timers and animations on, and
 * env.runUntilIdle lets requests finish.
 */
#include <gtest/gtest.h>

#include "SpokenDataFixture.h"
#include "accounts/ZQVUserInfoModel.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"
#include "spoken/screens/ZQVSpokenHomeworkReadWordViewController.h"
#include "spoken/screens/ZQVSpokenReadItemCell.h"
#include "support/media/MediaEnvironment.h"
#include "tools/service/SpokenRoute.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

using sys::Json;
using namespace spoken_test;


// The demo service with its spoken route and files, a scripted microphone playing a 440 Hz tone,
// and the details screen of the demo's graded homework (everything read) not yet handed in.
class SpokenEndToEnd : public SpokenDemoServiceTest {
 protected:
  SpokenEndToEnd() : SpokenDemoServiceTest(options()) {
    const auto microphone = env.root() / "microphone.wav";
    test::ToneFile tone;
    tone.sampleRate = 16000;
    // Ten seconds outlast the 3.6 s that one word may take, so the tone does not run out within a
    // recording.
    tone.seconds = 10;
    test::writeToneWav(microphone, tone);
    media.useWavInput(microphone);
  }
  static fake::SpokenRoute::Options options() {
    fake::SpokenRoute::Options spoken;
    // Two different grades, so the check can tell that each reached its own word: "2" the first
    // and "3" the second.
    spoken.grades = {"2", "3"};
    return spoken;
  }
  // Gives null when the table has no cell for the row or the cell is of another class; recordRow
  // checks for that.
  std::shared_ptr<ZQVSpokenReadItemCell> row(int index) {
    return std::dynamic_pointer_cast<ZQVSpokenReadItemCell>(
        list->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
  }
  // The window's picture beside the test binary (screenshots/spoken/), for a person to look at.
  void shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "spoken" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    env.screenshot(path);
  }
  // The child opens a row and records it; the control's limit ends the recording.
  void recordRow(int index) {
    // Calls the table's delegate method directly instead of tapping the row.
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(index, 0));
    env.advance(0.5);
    auto cell = row(index);
    ASSERT_TRUE(cell && cell->voiceView());
    env.tap(*cell->voiceView()->recordingButton());
    // The limit of 3.6 s falls within these 4 s, so the recording stops without a second tap, and
    // the wait below lets its upload finish.
    env.advance(4.0);  // one word: 0.6 + 3 s
    env.runUntilIdle();
  }

  test::MediaState media;
  std::shared_ptr<ZQVSpokenHomeworkReadWordViewController> list;
};

TEST_F(SpokenEndToEnd, AReadHomeworkIsReadAgainGradedAndHandedIn) {
  auto details = std::make_shared<ZQVSpokenHomeworkDetailsViewController>();
  auto listed = std::make_shared<ZQVChildUpHomeWorkModel>();
  listed->homeworkId = "306";
  listed->homeworkType = "2";
  listed->homeworkName = "Unit 2 口语跟读";
  details->setHomeModel(listed);
  auto child = std::make_shared<ZQVUserInfoModel>();
  child->userId = "30001";
  details->setStudentModel(child);
  auto handedIn = std::make_shared<HandedIn>();
  details->setDelegate(handedIn);
  // A plain screen under the details, so that there is something to return to once the homework is
  // handed in.
  auto root = std::make_shared<ui::ViewController>();
  auto navigation = std::make_shared<ui::NavigationController>(root);
  // The app's bar: opaque theme green, the screen laid out below it.
  navigation->navigationBar()->setTranslucent(false);
  navigation->navigationBar()->setBarTintColor(ui::Color::rgb256(99, 163, 9));
  env.show(navigation);
  navigation->pushViewController(details, false);
  env.runUntilIdle();
  ASSERT_TRUE(details->spolenHomeWorkModel());
  ASSERT_TRUE(details->bottomButton());
  EXPECT_EQ(details->bottomButton()->currentTitle(), "提交作业");
  shot("end-to-end-details");

  // The words, all read: their reading list, behind the model readings' download.
  details->tableViewDidSelectRowAtIndexPath(*details->tableview(), ui::IndexPath::forRow(0, 1));
  env.advance(1);
  env.runUntilIdle();
  list = std::dynamic_pointer_cast<ZQVSpokenHomeworkReadWordViewController>(navigation->topViewController());
  ASSERT_TRUE(list);
  // Both screens hold the same model object, which is why the results of the list's recordings can
  // be read through the details below.
  EXPECT_EQ(list->spolenHomeWorkModel, details->spolenHomeWorkModel());
  EXPECT_FALSE(list->downLoadView()) << "the model readings came down";
  // Refers into the details' current model. Going back loads the homework again and may replace
  // that model, so words is not read after the list is left.
  const auto& words = *details->spolenHomeWorkModel()->wordList;

  recordRow(0);
  recordRow(1);
  ASSERT_EQ(route->answers().size(), 2u);
  for (const auto& answer : route->answers()) {
    SCOPED_TRACE(answer.id);
    const auto file = env.root() / ("answer-" + answer.id + ".mp3");
    // Written to a file because the decoder reads from a path.
    test::writeBytes(file, std::vector<std::uint8_t>(answer.bytes.begin(), answer.bytes.end()));
    const auto mp3 = test::decodeMp3(file);
    EXPECT_EQ(mp3.sampleRate, 16000);
    EXPECT_EQ(mp3.channels, 1);
    const double seconds = double(mp3.frames()) / 16000;
    // The length was sent in milliseconds; the tolerance leaves room for the padding an MP3
    // encoder adds.
    EXPECT_NEAR(seconds * 1000, std::stod(answer.audioLength), 250) << "the length sent is the recording's";
    EXPECT_NEAR(seconds, 3.6, 0.4);
    // The pitch shows that the sound came from the microphone's file; silence or another sound of
    // the right length would fail here.
    EXPECT_NEAR(test::zeroCrossingFrequency(mp3.samples, 16000), 440.0, 15.0) << "the microphone's tone";
  }
  EXPECT_EQ(route->answers()[0].id, words[0]->homeworkEnglishId);
  EXPECT_EQ(words[1]->audioPath, route->answers()[1].audioPath) << "the row plays the uploaded answer";

  env.advance(3.0);
  env.runUntilIdle();
  ASSERT_EQ(route->queries().size(), 2u) << "3.0 s after each upload's end";
  // The second query still starts with the first word, not just with the one uploaded last.
  EXPECT_EQ(route->queries()[1][0], words[0]->homeworkEnglishId);
  EXPECT_EQ(words[0]->score, "2");
  EXPECT_EQ(words[1]->score, "3");
  shot("end-to-end-graded");

  // Back on the details: loaded again, still all read; handed in after the confirmation.
  list->leftBackNavBar();
  env.advance(1);
  env.runUntilIdle();
  ASSERT_EQ(navigation->topViewController(), details);
  // One request from opening the details and one from coming back to them.
  EXPECT_EQ(demo->requestsTo("/001/14/1").size(), 2u);
  ASSERT_TRUE(details->bottomButton());
  env.tap(*details->bottomButton());
  env.advance(1);
  auto confirm = std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
  ASSERT_TRUE(confirm);
  ASSERT_EQ(confirm->actions().size(), 2u);
  // Picks the confirming action by its title, so the order of the two does not matter. The count
  // checked above makes index 1 valid.
  confirm->tapAction(confirm->actions()[0].title == "提交" ? 0 : 1);
  env.advance(1);
  env.runUntilIdle();
  // Gives the screen time to close after the reply; the delegate must have been told once, and the
  // root screen is on top again.
  env.advance(1);
  EXPECT_EQ(route->submitted(), (std::vector<std::string>{"306"}));
  EXPECT_EQ(handedIn->count, 1);
  EXPECT_EQ(navigation->topViewController(), root);
}
