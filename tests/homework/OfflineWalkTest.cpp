/*
 * Drives the homework tab against a scripted service: one test hands in three homeworks with
 * different flags and then opens the notices, the other leaves the picture browser and then the
 * details while a voice plays. Both fill the fixture's lists before openTab, because the rows come
 * from them, and then work through the topmost controller. openHomework brings a details screen to
 * the top, and answer presses a button of whatever alert the navigation controller presents. The
 * service's request log keeps growing through a test, so later hand-ins are read at a higher
 * index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "HomeworkAppFixture.h"
#include "foundation/photobrowser/ZQVImageBrowserViewController.h"
#include "homework/screens/ZQVHomeWorkNotificationListViewController.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "homework/screens/ZQVLineDownStudentDetailsTableViewCell.h"
#include "homework/screens/ZQVLineDownTeacherDetailsTableViewCell.h"
#include "kits/ImagePicker.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVPlayVoiceView.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "spoken/ZQVRecordingVoiceView.h"
#include "support/media/MediaEnvironment.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

using sys::Json;

// The offline homework and the homework notices as a parent walks them in the app, with a
// screenshot of each screen (screenshots/homework/parent/).
class OfflineWalk : public HomeworkAppFixture {
 protected:
  void shot(const std::string& name) { screenshot("parent/" + name); }
  // Selects the row whose homework id matches, through the table's delegate method, and returns
  // the details screen then on top. The row index is the position of the id in rowIds(): if that
  // gives 2, 3, 4, the homework "4" is row 2. An unknown id fails the test and returns null, which
  // is why callers assert on the result.
  std::shared_ptr<ZQVLineDownHomeWorkDetailsViewController> openHomework(const std::string& id) {
    auto ids = rowIds();
    auto it = std::find(ids.begin(), ids.end(), id);
    EXPECT_NE(it, ids.end()) << id;
    if (it == ids.end()) return nullptr;
    tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(int(it - ids.begin()), 0));
    app.runUntilIdle();
    app.advance(ui::ViewController::kTransitionDuration);  // slid in before the parent taps on it
    return topAs<ZQVLineDownHomeWorkDetailsViewController>();
  }
  // Looks the button up by title, so the order of the buttons does not matter. ASSERT_TRUE and
  // FAIL leave only this helper: the calling test runs on after a missing alert or button.
  void answer(const std::string& title) {
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(tab->navigationController()->presentedViewController());
    ASSERT_TRUE(alert) << title;
    for (std::size_t i = 0; i < alert->actions().size(); ++i)
      if (alert->actions()[i].title == title) {
        alert->tapAction(i);
        app.runUntilIdle();
        app.advance(1);
        return;
      }
    FAIL() << "no button " << title;
  }
  // Starts from the fixture's ordinary homework record and sets the three fields that make it an
  // offline one; of these the flag decides which way of handing in the details screen offers.
  Json offline(const std::string& id, const std::string& flag, const std::string& content) {
    Json h = homework(id, "99", 3 * 3600, "");
    h["offHomeworkFlag"] = flag;
    h["homeworkContent"] = content;
    h["realName"] = "王老师";
    return h;
  }
  test::MediaState media;
};

TEST_F(OfflineWalk, PhotosARecordingAConfirmationAndTheNotices) {
  auto picker = std::make_shared<kits::LocalImagePicker>();
  // setShared replaces the picker the app uses, so album choices from here on answer with the
  // pictures scripted below, until the end of the test takes it out again.
  kits::ImagePicker::setShared(picker);
  const auto picture = app.root() / "answer.png";
  test::writeBytes(picture, ui::Image::withColor(ui::Color::rgb255(80, 140, 220), {300, 400})->pngData());
  picker->setMultiSelection({picture, picture});
  auto uploads = std::make_shared<std::atomic<int>>(0);  // counted on the service's threads
  // The handler owns a share of the counter, so it stays valid on a service thread. The count is
  // raised before it is used, so the two uploads are answered with a1.png and a2.png, the
  // addresses the hand-in must carry.
  service().handle("/001/13/1", [uploads](const fake::Request& r) {
    EXPECT_EQ(r.params["studentUserId"], "30001");
    return fake::Reply::result(1, "", {{"url", "http://127.0.0.1:9/a" + std::to_string(++*uploads) + ".png"}});
  });
  service().reply("/001/13/2", fake::Reply::result(1, "", {{"url", "http://127.0.0.1:9/v.amr"}}));
  service().reply("/001/13/4", fake::Reply::result(1, ""));
  Json photos = offline("2", "2", "拍下练习册第12页的答案");
  photos["teacherAttach"] = {{"image", {{{"attachId", "9"}, {"url", "http://127.0.0.1:9/t.png"}, {"urlThumb", "http://127.0.0.1:9/t.png"}}}},
                             {"audio", Json::array()}};
  lists["30001"] = Json::array({photos, offline("3", "3", "背诵乘法口诀并录音"), offline("4", "1", "观察一株植物")});
  openTab(parentWith(Json::array({child("30001", "李小明")})));

  // Flag "2": pictures from the album, the browser, then the hand-in.
  auto screen = openHomework("2");
  ASSERT_TRUE(screen);
  EXPECT_TRUE(app.findByText("本作业老师留有附件，请务必查看！"));
  EXPECT_TRUE(app.findByText("提交老师要求的作业照片："));
  shot("offline-photos");
  {
    const auto button = test::UiEnvironment::frameInWindow(*screen->doneChildButton());
    EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(app.snapshot(), {button.x() + 8, button.midY()}),
                           ui::Color::rgb256(74, 144, 226)))
        << "the blue hand-in button across the bottom";
  }
  screen->actionSheetClickedButtonAtIndex(0);
  app.runUntilIdle();
  ASSERT_EQ(screen->homeModel()->studentAttach->image->size(), 2u);
  auto row = std::dynamic_pointer_cast<ZQVLineDownStudentDetailsTableViewCell>(
      screen->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
  ASSERT_TRUE(row);
  row->thumbnailViewsImageClick(0);
  app.runUntilIdle();
  ASSERT_TRUE(topAs<ZQVImageBrowserViewController>());
  EXPECT_TRUE(topAs<ZQVImageBrowserViewController>()->isDeleteImage());
  shot("offline-browser");
  topAs<ZQVImageBrowserViewController>()->leftBackNavBar();
  app.advance(1);
  // Opening the tab has already asked for the list, so only growth beyond this count shows a
  // reload after the hand-in.
  const auto listsBefore = app.requestsTo("/001/12/1").size();
  app.tap(*screen->doneChildButton());
  app.runUntilIdle();
  answer("完成");
  app.advance(1);
  EXPECT_EQ(uploads->load(), 2);
  ASSERT_EQ(app.requestsTo("/001/13/4").size(), 1u);
  EXPECT_EQ(app.requestsTo("/001/13/4")[0].params["addAttachments"]["imageArray"],
            (Json{"http://127.0.0.1:9/a1.png", "http://127.0.0.1:9/a2.png"}));
  EXPECT_GT(app.requestsTo("/001/12/1").size(), listsBefore) << "the tab reloads";
  EXPECT_EQ(top(), tabBar);

  // Flag "3": the panel records from the scripted microphone; back asks about the recording.
  screen = openHomework("3");
  ASSERT_TRUE(screen);
  screen->rightItemAction();
  app.advance(0.5);
  auto panel = screen->recordingVoiceView();
  ASSERT_TRUE(panel);
  app.tap(*panel->button());
  app.advance(3.0);
  app.tap(*panel->button());
  app.runUntilIdle();
  shot("offline-panel");
  app.tap(*panel->saveButton());
  app.runUntilIdle();
  app.advance(1);
  ASSERT_TRUE(screen->homeModel()->studentAttach && screen->homeModel()->studentAttach->audio);
  shot("offline-recording");
  // Going back with a recording not yet handed in raises a question, and its "提交作业" answer submits
  // the homework. That request is the second in the log, hence index 1 below.
  screen->leftBackNavBar();
  app.runUntilIdle();
  answer("提交作业");
  app.advance(1);
  ASSERT_EQ(app.requestsTo("/001/13/4").size(), 2u);
  EXPECT_EQ(app.requestsTo("/001/13/4")[1].params["addAttachments"]["audio"][0]["url"], "http://127.0.0.1:9/v.amr");

  // Flag "1": confirmation only.
  screen = openHomework("4");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->doneChildButton()->currentTitle(), "确认完成作业");
  shot("offline-confirm");
  app.tap(*screen->doneChildButton());
  app.advance(ui::ViewController::kTransitionDuration);
  // The question is asked over the page, which shows dimmed behind it.
  EXPECT_TRUE(screen->view()->window());
  shot("offline-confirm-question");
  answer("完成");
  ASSERT_EQ(app.requestsTo("/001/13/4").size(), 3u);
  // The complete parameters are compared, so a confirmation that carried an attachments field
  // would fail.
  EXPECT_EQ(app.requestsTo("/001/13/4")[2].params,
            (Json{{"homeworkId", "4"}, {"studentUserId", "30001"}, {"homeworkType", "1"}}));

  // The homework notices, as the conversation list's entry opens them.
  for (int n = 1; n <= 2; ++n) {
    // The two notices differ in id, text and day: 502 is sent a day after 501, so the second is
    // the newest. They are stored before the list screen is created, which then finds them when it
    // loads.
    auto notice = std::make_shared<ZQVNotificationModel>();
    notice->notieId = std::to_string(500 + n);
    notice->pushType = "4";
    notice->contentId = "30001";
    notice->sendUserId = "20009";
    notice->sendRealName = "王";
    notice->title = "作业提醒";
    notice->content = n == 1 ? "请拍下练习册第12页的答案。" : "今天的口语作业还没有完成。";
    notice->sendTime = "2026-03-0" + std::to_string(n) + " 18:00:00";
    notice->unreadCount = "1";
    ZQVOperationNotificatio::addReceiveModelToDB(notice);
  }
  auto list = std::make_shared<ZQVHomeWorkNotificationListViewController>();
  list->setBackTitle("vavo");
  tabBar->navigationController()->pushViewController(list, false);
  app.runUntilIdle();
  app.advance(0.6);
  EXPECT_TRUE(app.findByText("作业通知"));
  EXPECT_EQ(list->dataSource().size(), 2u);
  EXPECT_TRUE(app.findByText("今天的口语作业还没有完成。")) << "the newest notice is drawn";
  shot("notices");
  kits::ImagePicker::setShared(nullptr);
}

// The teacher's picture and voice on the details: the bar the details came with is back after the
// browser however the parent leaves it, and going back from the details stops the voice.
TEST_F(OfflineWalk, DetailsKeepTheirBarAfterTheBrowserAndLeavingStopsTheVoice) {
  const std::string voiceUrl = "http://127.0.0.1:9/teacher-voice.amr";
  {  // the teacher's voice, downloaded before
    ZQVRecordingVoiceModel voice;
    voice.url = voiceUrl;
    // Name and path are derived from the address by the app's own functions, so playing finds this
    // file without a download. The tone lasts 20 seconds, far longer than the two the test plays,
    // so a stopped voice cannot be mistaken for one that ran out.
    voice.voicAmrFileName = ZQVDownLoadVoice::voiceFileName(voiceUrl);
    voice.voicAmrPath = ZQVDownLoadVoice::voiceAmrFilePath(voice.voicAmrFileName);
    test::writeToneWav(voice.voicAmrPath, {.sampleRate = 8000, .channels = 1, .seconds = 20});
    voice.voiceTime = "20";
    ZQVDownLoadVoiceDB::addItem(voice);
  }
  Json h = offline("5", "2", "朗读第三课");
  h["teacherAttach"] = {{"image", {{{"attachId", "9"}, {"url", "http://127.0.0.1:9/t.png"}, {"urlThumb", "http://127.0.0.1:9/t.png"}}}},
                        {"audio", {{{"attachId", "8"}, {"url", voiceUrl}, {"length", "20000"}}}}};
  lists["30001"] = Json::array({h});
  openTab(parentWith(Json::array({child("30001", "李小明")})));
  auto engine = ZQVRecordingVoice::synchronizationRecordingVoice();

  // Held weakly, because the test later proves that the screen is destroyed; each use locks it for
  // one statement.
  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewController> details = openHomework("5");
  ASSERT_TRUE(details.lock());
  auto navigation = details.lock()->navigationController();
  ASSERT_FALSE(navigation->isNavigationBarHidden());
  auto teacher = std::dynamic_pointer_cast<ZQVLineDownTeacherDetailsTableViewCell>(
      details.lock()->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(teacher && teacher->playVoiceView());

  // A tap on the picture hides the bars, and a second one just before going back lands as the
  // browser leaves.
  teacher->thumbnailViewsImageClick(0);
  app.runUntilIdle();
  app.advance(ui::ViewController::kTransitionDuration);
  auto browser = topAs<ZQVImageBrowserViewController>();
  ASSERT_TRUE(browser);
  browser->signalTap();
  app.advance(1);
  ASSERT_TRUE(navigation->isNavigationBarHidden());
  // The bars are hidden at this point. These three calls follow one another with no time passing
  // in between, so the last tap reaches the browser after it has been told to leave and could
  // still change the bar.
  browser->signalTap();
  browser->leftBackNavBar();
  browser->signalTap();
  browser.reset();
  app.advance(1);
  ASSERT_EQ(top(), details.lock());
  EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the details show their bar again";

  app.tap(*teacher->playVoiceView()->playbutton());
  app.advance(2);
  ASSERT_TRUE(engine->isPlaying());
  teacher.reset();
  // The temporary lock keeps the screen alive through its own method and lets go at the end of the
  // statement; by the later check nothing may hold it.
  details.lock()->leftBackNavBar();
  app.runUntilIdle();
  app.advance(1);
  EXPECT_EQ(top(), tabBar);
  EXPECT_FALSE(details.lock()) << "nothing holds the details once they are gone";
  EXPECT_FALSE(engine->isPlaying()) << "going back stops the teacher's voice";
}
