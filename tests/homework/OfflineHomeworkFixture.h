#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HomeworkFixture.h"
#include "accounts/ZQVUserInfoModel.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "kits/Camera.h"
#include "kits/ImagePicker.h"
#include "net/HttpEngine.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVRecordingVoice.h"
#include "support/media/MediaEnvironment.h"
#include "sys/Text.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

// Counts the submissions the offline screen announces.
struct OfflineHandedIn : ZQVLineDownHomeWorkDetailsViewControllerDelegate {
  void sumbitLineDownHomeWorkSuccessful() override { ++count; }
  int count = 0;
};

// The offline homework screen on a navigation stack, against the fake service: uploads answer with
// addresses "pic1", "pic2"… and "voice1"…; the camera is allowed and the album and the camera pick
// configured picture files.
class OfflineHomeworkFixture : public HomeworkDataFixture {
 public:
  OfflineHomeworkFixture() {
    ZQVRecordingVoice::closeRecoringVoice();
    camera->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
    kits::Camera::setShared(camera);
    kits::ImagePicker::setShared(picker);
    picker->setSourceAvailable(kits::PickerSource::PhotoLibrary, true);
    picker->setSourceAvailable(kits::PickerSource::Camera, true);
    service.handle("/001/13/1", [this](const fake::Request&) {
      return fake::Reply::result(1, "", {{"url", "pic" + std::to_string(++pictureUploads)}});
    });
    service.handle("/001/13/2", [this](const fake::Request&) {
      return fake::Reply::result(1, "", {{"url", "voice" + std::to_string(++voiceUploads)}});
    });
    service.reply("/001/13/4", fake::Reply::result(1, ""));
  }
  ~OfflineHomeworkFixture() override {
    // The upload handlers count into this fixture's members, which go before the base's service.
    net::HttpEngine::closeIdleConnections();  // the service stops without waiting out its keep-alive
    service.stop();
    ZQVRecordingVoice::closeRecoringVoice();
    kits::ImagePicker::setShared(nullptr);
    kits::Camera::setShared(nullptr);
  }

  static std::shared_ptr<ZQVUserInfoModel> child() {
    auto c = std::make_shared<ZQVUserInfoModel>();
    c->userId = "30001";
    c->realName = "李小明";
    return c;
  }
  // An offline homework of a flag, due in `dueIn` seconds by the server's time (now).
  sys::Json offline(const std::string& flag, double dueIn = 86400) const {
    return {{"homeworkId", "h1"}, {"homeworkType", "99"}, {"offHomeworkFlag", flag},
            {"homeworkContent", "抄写课文"}, {"realName", "张"}, {"subject", "1"},
            {"endTime", at(dueIn)}, {"sysTime", at(0)}, {"releaseTime", at(-3600)}};
  }
  void open(int state, const sys::Json& homework) {
    screen = std::make_shared<ZQVLineDownHomeWorkDetailsViewController>();
    screen->setHomeworkType(state);
    screen->setHomeModel(ZQVChildUpHomeWorkModel::initWithDictionary(homework));
    screen->setStudentModel(child());
    screen->setDelegate(handedIn);
    root = std::make_shared<ui::ViewController>();
    navigation = std::make_shared<ui::NavigationController>(root);
    env.show(navigation);
    navigation->pushViewController(screen, false);
    env.runUntilIdle();
  }
  int rows() { return screen->tableViewNumberOfRowsInSection(*screen->tableview(), 0); }
  bool onTop() const { return navigation->topViewController() == screen; }
  std::shared_ptr<ui::AlertController> alert() const {
    return std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
  }
  void answer(const std::string& title) {
    auto shown = alert();
    ASSERT_TRUE(shown) << "no alert for " << title;
    for (std::size_t i = 0; i < shown->actions().size(); ++i)
      if (shown->actions()[i].title == title) {
        shown->tapAction(i);
        env.runUntilIdle();
        env.advance(1);
        return;
      }
    FAIL() << "no button " << title;
  }
  void tapDone() {
    ASSERT_TRUE(screen->doneChildButton());
    env.tap(*screen->doneChildButton());
    env.runUntilIdle();
    env.advance(1);
  }
  // Picture files of the test's own, `n` of them, each `w` × `h`.
  std::vector<std::filesystem::path> pictureFiles(int n, int w = 40, int h = 30) {
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < n; ++i) {
      auto path = env.root() / ("picked" + std::to_string(files.size() + pictureFileCount++) + ".png");
      auto bytes = ui::Image::withColor(ui::Color::rgb255(40 * i, 100, 200), {double(w), double(h)})->pngData();
      test::writeBytes(path, bytes);
      files.push_back(path);
    }
    return files;
  }
  // Chooses `n` pictures in the album through the child's row's add tile and the sheet.
  void addFromAlbum(int n) {
    picker->setMultiSelection(pictureFiles(n));
    screen->actionSheetClickedButtonAtIndex(0);
    env.runUntilIdle();
  }
  // A recording of `seconds` handed over by the recording panel.
  void recorded(double seconds) {
    auto voice = std::make_shared<ZQVRecordingVoiceModel>();
    voice->voicWavFileName = "rec" + std::to_string(++recordings) + ".wav";
    voice->voicWavPath = ZQVDownLoadVoice::voiceWavFilePath(voice->voicWavFileName);
    test::writeToneWav(voice->voicWavPath, {.sampleRate = 8000, .channels = 1, .seconds = seconds});
    voice->voiceTime = sys::formatF(seconds);
    auto panel = ZQVRecordingVoiceView::initType(0);
    screen->recordingVoiceView(*panel, voice);
  }
  std::vector<fake::Request> submissions() const { return service.requestsTo("/001/13/4"); }

  test::MediaState media;
  std::shared_ptr<kits::LocalCamera> camera = std::make_shared<kits::LocalCamera>();
  std::shared_ptr<kits::LocalImagePicker> picker = std::make_shared<kits::LocalImagePicker>();
  std::shared_ptr<OfflineHandedIn> handedIn = std::make_shared<OfflineHandedIn>();
  std::shared_ptr<ZQVLineDownHomeWorkDetailsViewController> screen;
  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
  std::atomic<int> pictureUploads = 0, voiceUploads = 0;  // counted on the service's threads
  int recordings = 0, pictureFileCount = 0;
};
