#include "app/ZQVStartPageViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVAppDelegate.h"
#include "foundation/ZQVCustomExtra.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "server/HtmlVersionRequest.h"
#include "server/ZQVUserDefaults.h"
#include "server/ZQVZipManager.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Timer.h"
#include "ui/ImageView.h"

namespace {

bool storedUserHasId(const std::shared_ptr<ZQVLoginUserInfoModel>& user) { return user && !str(user->userId).empty(); }

}  // namespace

std::shared_ptr<ZQVStartPageSettingRequest> ZQVStartPageSettingRequest::startPageSettingRequestNetWork() {
  return std::make_shared<ZQVStartPageSettingRequest>();
}

void ZQVStartPageSettingRequest::startPageSettingAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationAction(
      std::move(success),
      [error = std::move(error)](const sys::Json&, const sys::Error& failure) {
        if (error) error(failure);
      },
      [](const sys::Json&) {}, "/00/14", params, false);
}

const char* ZQVStartPageViewController::launchImageName(const std::string& model) {
  if (model == "iPhone6") return "LaunchImage-2-800-667h";
  if (model == "iPhone6 Plus") return "LaunchImage-2-800-Portrait-736h";
  if (model.rfind("iPhone5", 0) == 0) return "LaunchImage-2-568h";
  return "LaunchImage-2-700";
}

void ZQVStartPageViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  const ui::Rect screen(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight());
  netImageView_ = std::make_shared<ui::ImageView>(screen);
  bgImageView_ = std::make_shared<ui::ImageView>(screen);
  root->addSubview(netImageView_);
  root->addSubview(bgImageView_);

  isPage_ = true;
  setCStatusBarStyle(0);
  setNeedsStatusBarAppearanceUpdate();
  startImageShow();
  std::weak_ptr<ZQVStartPageViewController> weak = self<ZQVStartPageViewController>();
  // The launch's two questions to the service go out on the loop's next turn, after the first
  // frame: the network library they load (two dozen libraries) would otherwise hold the dynamic
  // loader while the first frame is drawn, and a thread the drawing starts waits for it.
  sys::MainLoop::shared().post([weak] {
    if (!weak.lock()) return;
    queStartPageImageUrl();
    htmlDiscoveryVersionControl();
  });
  sys::MainLoop::shared().postDelayed(0.1, [weak] {
    if (auto self = weak.lock()) self->startSetting();
  });
}

void ZQVStartPageViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  bgImageView_->setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
}

void ZQVStartPageViewController::startImageShow() {
  auto launchImage = ui::Image::named(launchImageName(ZQVCustomExtra::getCurrentModel()));
  bgImageView_->setImage(launchImage);
  const auto url = ZQVUserDefaults::getStartPageImageUrl();
  if (ZQVUserDefaults::isInspectoff() && url && !url->empty()) {
    auto record = ZQVDownLoadVoiceDB::getOneItem1(*url);
    if (record && !record->voicAmrPath.empty()) {
      netImageView_->setImage(launchImage);
      // The picture loads on a later turn of the loop, as a picture from a URL does.
      std::weak_ptr<ZQVStartPageViewController> weak = self<ZQVStartPageViewController>();
      const std::string path = record->voicAmrPath;
      sys::MainLoop::shared().post([weak, path] {
        auto self = weak.lock();
        if (!self) return;
        auto picture = ui::Image::withContentsOfFile(path);
        if (!picture) return;  // the launch picture stays
        self->netImageView_->setImage(picture);
        if (!self->isPage_) return;
        auto cover = self->bgImageView_;
        ui::View::animateWithDuration(0.3, [cover] { cover->setAlpha(0); });
      });
    }
  }
}

void ZQVStartPageViewController::queStartPageImageUrl() {
  const int scale = ZQVCustomExtra::getCurrentModel() == "iPhone6 Plus" ? 3 : 2;
  const int width = int(sys::Device::screenWidth()) * scale;
  const int height = int(sys::Device::screenHeight()) * scale;
  auto request = ZQVStartPageSettingRequest::startPageSettingRequestNetWork();
  request->startPageSettingAction(
      [request](const sys::Json& reply) {
        const sys::Json data = reply.is_object() ? reply.value("data", sys::Json()) : sys::Json();
        std::string url;
        if (data.is_object() && data.contains("startPageImg") && data["startPageImg"].is_string()) {
          url = data["startPageImg"].get<std::string>();
        }
        if (!url.empty()) {
          ZQVDownLoadVoice::downLoadImageAction([](const std::optional<ZQVRecordingVoiceModel>&) {},
                                                [](const std::optional<sys::Error>&) {}, [](double) {}, url);
        }
        ZQVUserDefaults::setStartPageImageUrl(url);
      },
      [request](const sys::Error&) {},
      {{"sysType", "4"}, {"screenWidth", std::to_string(width)}, {"screenHeight", std::to_string(height)}});
}

void ZQVStartPageViewController::startSetting() {
  auto delegate = ZQVAppDelegate::shared();
  if (delegate) {
    delegate->startup();
    std::weak_ptr<ZQVAppDelegate> weakDelegate = delegate;
    sys::MainLoop::shared().postDelayed(0.5, [weakDelegate] {
      if (auto d = weakDelegate.lock()) d->queNotification();
    });
    if (storedUserHasId(ZQVUserInformation::loginUser())) {
      delegate->imKitLogin();
      ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
      ZQVUserInformation::requestClassInit();
    }
  }
  std::weak_ptr<ZQVStartPageViewController> weak = self<ZQVStartPageViewController>();
  sys::Timer::scheduled(3.0, false, [weak](sys::Timer&) {
    if (auto self = weak.lock()) self->startPage();
  });
  // The discovery package shipped with the app is unpacked once.
  sys::DispatchQueue::serial("HTMLDISCOVERY_DISPATCH_1")->async([] {
    const auto version = ZQVUserDefaults::getHtmlDiscovery();
    if (version && !version->empty()) return;
    ZQVZipManager::UnzipOpenFile(ZQVZipManager::htmlResPath("module-discovery.zip"),
                                 [] { ZQVUserDefaults::setHtmlDiscovery("1.0"); }, [] {});
  });
}

void ZQVStartPageViewController::startPage() {
  isPage_ = false;
  auto delegate = ZQVAppDelegate::shared();
  if (!delegate) return;
  if (storedUserHasId(ZQVUserInformation::loginUser())) {
    delegate->creationRootNaviController();
  } else {
    delegate->creationWelcomeViewController();
  }
}

void ZQVStartPageViewController::htmlDiscoveryVersionControl() {
  if (ZQVUserDefaults::isInspectoff()) {
    ZQVUserDefaults::setInspectoff(true);
    return;
  }
  sys::DispatchQueue::serial("HTMLDISCOVERY_DISPATCH")->async([] {
    auto request = HtmlVersionRequest::htmlVersionRequestNetWork();
    request->htmlVersionRequestAction(
        [request](const sys::Json& reply) {
          const sys::Json data = reply.is_object() ? reply.value("data", sys::Json()) : sys::Json();
          if ((data.is_object() || data.is_array()) && !data.empty()) ZQVUserDefaults::setInspectoff(true);
        },
        [request](const sys::Error&) {}, {{"sysType", "4"}, {"module", "2"}, {"h5version", "1.0"}});
  });
}
