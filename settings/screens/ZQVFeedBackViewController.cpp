/*
 * Collects a written opinion with an optional picture and sends it to the server. viewDidLoad
 * builds the views and wires the button, the text view and the picture grid to the form. Album and
 * camera both end in addPictures, which saves and scales off the main loop and fills the grid's
 * imageArr on it. A press on the button runs rightItemAction, which checks the text and passes it
 * with the first picture to send; the answer comes back through sent or failed. isLoadData_ spans
 * that whole trip, and both endings must clear it, or no later press would get through. Closures
 * that outlast a call hold the form weakly.
 */
#include "settings/screens/ZQVFeedBackViewController.h"

#include <algorithm>
#include <cmath>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCameraUtil.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVStringUtil.h"
#include "foundation/ZQVUIAlertView.h"
#include "kits/Camera.h"
#include "kits/ImagePicker.h"
#include "settings/FeedBackRequest.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace feedback_form_detail {

// Names the queue both for preparing pictures and for sending them.
constexpr const char* kQueueLabel = "NOTFICATION_SEND_DIS";
// Compared with whole kilobytes, after the fraction is dropped.
constexpr double kMaxKilobytes = 2048;
constexpr double kMaxPixels = 4096;

// Tries PNG first and falls back to JPEG only when PNG gives no bytes, so jpegQuality matters in
// that fallback alone. The bytes come back in a std::string used as a plain buffer, not as text.
std::string encoded(const ui::ImagePtr& picture, double jpegQuality) {
  // Pictures here carry no "has PNG form" mark; PNG stands for the lossless form, as it always did.
  auto bytes = picture->pngData();
  if (bytes.empty()) bytes = picture->jpegData(jpegQuality);
  return {bytes.begin(), bytes.end()};
}

// The alert has an empty delegate, so its one button closes it and nothing in the form hears of
// it.
void plainAlert(const std::string& title) {
  auto alert = std::make_shared<ui::AlertView>(title, "", std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{});
  alert->show();
}

}  // namespace feedback_form_detail

// Stacks the page from top to bottom, each block placed from the one above. With a textHeight of
// 180 the white box runs from 10 to 220, the picture strip from 230 to 330, and the button starts
// at 350. Only the text view, the placeholder and the counter lie in the box's own coordinates;
// the two lines lie in the page's.
void ZQVFeedBackViewController::loadLayout() {
  const double width = sys::Device::screenWidth();
  const double textHeight = ZQVCustomExtra::layoutiphone6plus(180, 160, 130, 110);
  bgView_ = std::make_shared<ui::View>(ui::Rect(0, 10, width, textHeight + 30));
  bgView_->setBackgroundColor(ui::Color::white());
  view()->addSubview(bgView_);
  line1_ = std::make_shared<ui::View>(ui::Rect(0, 10, width, 1));
  line2_ = std::make_shared<ui::View>(ui::Rect(0, 10 + textHeight + 30 - 1, width, 1));
  for (auto* line : {&line1_, &line2_}) {
    (*line)->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
    view()->addSubview(*line);
  }
  textView_ = std::make_shared<ui::TextView>(ui::Rect(10, 5, width - 20, textHeight));
  textView_->setFont(ui::Font::systemFont(16));
  bgView_->addSubview(textView_);
  // Added after the text view, so the placeholder is drawn over it; textViewDidChange hides it as
  // soon as there is text.
  plabel_ = std::make_shared<ui::Label>(ui::Rect(15, 12, width - 30, 20));
  plabel_->setText("请写下你的意见或建议，我们会认真对待");
  plabel_->setTextColor(ui::Color::rgb256(166, 166, 166));
  plabel_->setFont(ui::Font::systemFont(15));
  bgView_->addSubview(plabel_);
  countLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 160, textHeight + 7, 150, 20));
  countLabel_->setTextAlignment(ui::TextAlignment::Right);
  countLabel_->setFont(ui::Font::systemFont(13));
  // The 300 is written out here and stays until the first change of the text, so it has to be kept
  // equal to kMaxLength.
  countLabel_->setText("还可输入300字");
  countLabel_->setTextColor(ui::Color::white(122.0 / 255));
  bgView_->addSubview(countLabel_);
  imageBgView_ = std::make_shared<ui::View>(ui::Rect(0, bgView_->frame().maxY() + 10, width, 100));
  view()->addSubview(imageBgView_);
  subminButton_ = std::make_shared<ui::Button>(ui::Rect(15, imageBgView_->frame().maxY() + 20, width - 30, 44));
  subminButton_->setTitle("提交");
  view()->addSubview(subminButton_);
}

void ZQVFeedBackViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Comes first because everything below works on the views it creates.
  loadLayout();
  clickPraiseTime_ = 0;
  isLoadData_ = false;
  // The hook may be unset, so it is tested before the call.
  if (const auto& event = foundationHooks().analyticsEvent) event("Comm_");

  // Both lines are thinned from 1 point to 0.5. The lower one also moves down by 0.5 so that it
  // still ends on the box's bottom edge: with a textHeight of 180 it goes from 219 to 219.5 and
  // ends at 220.
  auto frame1 = line1_->frame();
  frame1.size.height = 0.5;
  line1_->setFrame(frame1);
  auto frame2 = line2_->frame();
  frame2.origin.y += 0.5;
  frame2.size.height = 0.5;
  line2_->setFrame(frame2);

  const ui::Color green = ui::Color::rgb256(141, 201, 55);
  subminButton_->setBackgroundColor(ui::Color::white());
  subminButton_->setCornerRadius(3);
  subminButton_->setBorderWidth(1);
  subminButton_->setBorderColor(green);
  subminButton_->setTitleColor(green);
  subminButton_->titleLabel()->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(20, 20, 19, 19)));
  auto me = self<ZQVFeedBackViewController>();
  subminButton_->addTarget(me, &ZQVFeedBackViewController::subminClick, ui::ControlEvent::TouchUpInside);
  textView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(me));

  // The page's view keeps the recognizer and the recognizer keeps this closure; a strong pointer
  // to the form would close a ring and the form would never be freed.
  std::weak_ptr<ZQVFeedBackViewController> weak = me;
  view()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto form = weak.lock()) form->view()->endEditing(true);
  }));

  // The limit, the add tile and the delegate are set before the reload that builds the grid from
  // them. totalCount is also what photoalbumr measures the free room against.
  thumbnailViews_ = ZQVThumbnailViews::initWithFrame({10, 0, 80, 0}, 1);
  thumbnailViews_->totalCount = 1;
  thumbnailViews_->isAddImage = true;
  thumbnailViews_->setDelegate(std::static_pointer_cast<ZQVThumbnailViewsDelegate>(me));
  imageBgView_->addSubview(thumbnailViews_);
  thumbnailViews_->reLoadTumbnailViews();
}

void ZQVFeedBackViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("意见反馈");
  setNavBarBackItem();
}

// Counts in UTF-16 units, as rightItemAction does, so the counter and the check at sending agree;
// a character outside the basic plane, such as most emoji, counts as two. With 298 units the label
// offers 2 more, with 300 it offers 0, and with 303 it turns red and says 3 too many. Text over
// the limit is not cut here, only refused at sending.
void ZQVFeedBackViewController::textViewDidChange(ui::TextView& textView) {
  const long n = long(sys::utf16Length(textView.text()));
  plabel_->setHidden(n > 0);
  if (n <= kMaxLength) {
    countLabel_->setText("还可输入" + std::to_string(kMaxLength - n) + "字");
    countLabel_->setTextColor(ui::Color::white(122.0 / 255));
  } else {
    countLabel_->setText("已超出" + std::to_string(n - kMaxLength) + "字");
    countLabel_->setTextColor(ui::Color::red());
  }
}

void ZQVFeedBackViewController::subminClick() { rightItemAction(); }

void ZQVFeedBackViewController::rightItemAction() {
  const double t = sys::now();
  // Zero means that no press has been seen yet. A press within kPressWindow of the stored time is
  // dropped and becomes the stored time itself, so steady tapping keeps extending the wait: after
  // a first press at 10 s, presses at 12 s and 14 s are both dropped, and one at 17.5 s goes on.
  if (clickPraiseTime_ == 0) {
    clickPraiseTime_ = t;
  } else if (t - clickPraiseTime_ <= kPressWindow) {
    clickPraiseTime_ = t;
    return;
  }
  // Covers a request that takes longer than the press window: until sent or failed clears the
  // flag, further presses end here.
  if (isLoadData_) return;
  view()->endEditing(true);
  const std::string text = textView_->text();
  const auto n = sys::utf16Length(text);
  // Both bounds are inclusive: 300 units pass and 301 do not, 5 pass and 4 do not. Either refusal
  // returns before the wait view is shown and before isLoadData_ is set, so there is nothing to
  // undo.
  if (n > std::size_t(kMaxLength)) {
    ZQVStringUtil::showNotice("字数超出限制");
    return;
  }
  if (n < std::size_t(kMinLength)) {
    ZQVStringUtil::showNotice("需要5个字以上，才可以提交");
    return;
  }
  showWaitWithMessage("正在发送.....");
  // Stays null when the grid is empty or its first entry is an address string instead of an image;
  // send then takes the request without a picture.
  ui::ImagePtr picture;
  if (!thumbnailViews_->imageArr.empty())
    if (auto* image = std::get_if<ui::ImagePtr>(&thumbnailViews_->imageArr.front())) picture = *image;
  // Marked here, on the main loop, so a press while the request is built is already refused.
  isLoadData_ = true;
  send(text, std::move(picture));
}

// Gathers the parameters on the caller's side, then encodes the picture and starts the request on
// the queue, since encoding a large picture would stall the page. Without a signed-in user the
// userId goes out as an empty string.
void ZQVFeedBackViewController::send(const std::string& text, ui::ImagePtr picture) {
  auto user = ZQVUserInformation::loginUser();
  sys::Json params = {{"content", text},
                      {"appId", ZQVCustomExtra::getAppId()},
                      {"appVersion", "V" + ZQVCustomExtra::getAppVersion()},
                      {"userId", user ? str(user->userId) : std::string()}};
  // Made on the first send and kept for later tries. The closure takes its own shared copy, so the
  // request object lives on even if the form is closed in the meantime.
  if (!feedBackRequest_) feedBackRequest_ = FeedBackRequest::feedBackRequestNetWork();
  std::weak_ptr<ZQVFeedBackViewController> weak = self<ZQVFeedBackViewController>();
  auto request = feedBackRequest_;
  auto queue = sys::DispatchQueue::serial(feedback_form_detail::kQueueLabel);
  queue->async([weak, request, params, picture] {
    auto success = [weak](const sys::Json&) {
      if (auto form = weak.lock()) form->sent();
    };
    auto failure = [weak](const sys::Error&) {
      if (auto form = weak.lock()) form->failed();
    };
    if (picture) {
      request->feedBackAddImageAction(success, failure, params, feedback_form_detail::encoded(picture, 0.5));
    } else {
      request->feedBackAction(success, failure, params);
    }
  });
}

// Closes the wait view, refreshes the counter, thanks the user and frees the flag; leaving is put
// off by kLeaveDelay so that the notice can be read. The user may go back during that delay, hence
// the weak pointer and the check of the top screen.
void ZQVFeedBackViewController::sent() {
  closeWaitView();
  textViewDidChange(*textView_);
  ZQVStringUtil::showNotice("提交成功,谢谢你的宝贵意见");
  isLoadData_ = false;
  std::weak_ptr<ZQVFeedBackViewController> weak = self<ZQVFeedBackViewController>();
  sys::mainQueue().after(kLeaveDelay, [weak] {
    auto form = weak.lock();
    if (!form) return;
    // Only the form leaves, and only while it is still the screen on top.
    auto navigation = form->navigationController();
    if (navigation && navigation->topViewController() == form) form->leftBackNavBar();
  });
}

// Leaves the text and the picture as they are, so that pressing the button again sends the same
// content.
void ZQVFeedBackViewController::failed() {
  closeWaitView();
  ZQVStringUtil::showNotice("提交失败，请重新提交");
  isLoadData_ = false;
}

void ZQVFeedBackViewController::leftBackNavBar() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZQVFeedBackViewController::thumbnailViewsAddImageClick() {
  view()->endEditing(true);
  std::weak_ptr<ZQVFeedBackViewController> weak = self<ZQVFeedBackViewController>();
  // The titles' order is tied to actionSheetTag: index 0 opens the album and index 1 the camera.
  // Any other index does nothing there.
  ZQVUIActionSheet::showViewController(
      self<ZQVFeedBackViewController>(),
      [weak](long tag, long index) {
        if (auto form = weak.lock()) form->actionSheetTag(tag, index);
      },
      kPictureSheetTag, "", "取消", "", std::vector<std::string>{"相册", "拍照"});
}

void ZQVFeedBackViewController::actionSheetTag(long, long buttonIndex) {
  if (buttonIndex == 0) photoalbumr();
  if (buttonIndex == 1) photocamera();
}

void ZQVFeedBackViewController::photoalbumr() {
  auto picker = kits::ImagePicker::shared();
  if (!picker || !picker->isSourceTypeAvailable(kits::PickerSource::PhotoLibrary)) {
    feedback_form_detail::plainAlert("设备不支持相册");
    return;
  }
  // The picker is offered only the places still free. With a totalCount of 1, an empty grid gives
  // 1, and a grid holding one picture gives 0 and opens nothing.
  const int room = int(thumbnailViews_->totalCount) - int(thumbnailViews_->imageArr.size());
  if (room <= 0) return;
  std::weak_ptr<ZQVFeedBackViewController> weak = self<ZQVFeedBackViewController>();
  picker->pickMultiple(room, [weak](const std::vector<kits::PickedImage>& chosen) {
    auto form = weak.lock();
    if (!form || chosen.empty()) return;
    std::vector<ui::ImagePtr> pictures;
    for (const auto& picked : chosen) {
      auto image = ui::Image::withData(std::vector<std::uint8_t>(picked.bytes.begin(), picked.bytes.end()));
      if (image) pictures.push_back(image);  // only photos: what does not decode is skipped
    }
    // If nothing could be decoded the list is empty, and addPictures returns before showing its
    // wait view.
    form->addPictures(std::move(pictures), false);
  });
}

void ZQVFeedBackViewController::photocamera() {
  std::weak_ptr<ZQVFeedBackViewController> weak = self<ZQVFeedBackViewController>();
  // When access is not yet given this call returns false and the method ends; once the user grants
  // it, the callback runs photocamera again from the start.
  const bool allowed = ZQVCameraUtil::isCanOpenCamera([weak](bool granted) {
    if (auto form = weak.lock(); form && granted) form->photocamera();
  });
  if (!allowed) return;
  auto camera = kits::Camera::shared();
  auto picker = kits::ImagePicker::shared();
  if (!camera || !camera->isCameraAvailable() || !picker) {
    feedback_form_detail::plainAlert("设备不支持拍照功能");
    return;
  }
  picker->pick(kits::PickerSource::Camera, false, [weak](const std::optional<kits::PickedImage>& taken) {
    auto form = weak.lock();
    if (!form || !taken) return;  // cancelled
    auto image = ui::Image::withData(std::vector<std::uint8_t>(taken->bytes.begin(), taken->bytes.end()));
    if (image) form->addPictures({image}, true);
  });
}

// Shows the wait view, does the slow work on the queue and returns to the main loop, the only
// place where the grid is touched. If the form has gone by then, the pictures are dropped. Saving
// to the album does not depend on the form and is still carried out.
void ZQVFeedBackViewController::addPictures(std::vector<ui::ImagePtr> pictures, bool saveToAlbum) {
  if (pictures.empty()) return;
  showWaitWithMessage("图片加载中.....");
  std::weak_ptr<ZQVFeedBackViewController> weak = self<ZQVFeedBackViewController>();
  auto queue = sys::DispatchQueue::serial(feedback_form_detail::kQueueLabel);
  queue->async([weak, pictures = std::move(pictures), saveToAlbum]() mutable {
    // Runs before the scaling, so the album gets the photo in its full size. Only the first
    // picture is saved, which suffices because the camera path passes exactly one. The result of
    // saving is ignored and does not hold up the rest.
    if (saveToAlbum)
      if (auto picker = kits::ImagePicker::shared())
        picker->saveImageToPhotosAlbum(feedback_form_detail::encoded(pictures.front(), 1.0), [](auto&&) {});
    for (auto& picture : pictures) picture = scaleImage(picture);
    sys::mainQueue().async([weak, pictures = std::move(pictures)] {
      auto form = weak.lock();
      if (!form) return;
      for (const auto& picture : pictures) form->thumbnailViews_->imageArr.emplace_back(picture);
      form->closeWaitView();
      form->thumbnailViews_->reLoadTumbnailViews();
    });
  });
}

// A 3024 × 4032 photo has ratios of about 7.3 and 5.48; dividing by the smaller gives 552 × 736.
// For 20000 × 500 the smaller ratio is about 0.68, which would stretch the long side to 29440, so
// the cap steps in and the result is 4096 × 102.
ui::Size ZQVFeedBackViewController::scaledSize(ui::Size size) {
  const double rw = size.width / 414;
  const double rh = size.height / 736;
  double factor = 1;
  if (rw > 1 || rh > 1) factor = rw > rh ? 1 / rh : 1 / rw;
  const double longest = std::max(size.width, size.height) * factor;
  if (longest > feedback_form_detail::kMaxPixels) factor *= feedback_form_detail::kMaxPixels / longest;
  return {std::round(size.width * factor), std::round(size.height * factor)};
}

// Measures the picture in its encoded form, not by its pixels, and returns the same pointer when
// no scaling is needed. Null passes straight through. It uses no member state, so the queue can
// call it without holding the form.
ui::ImagePtr ZQVFeedBackViewController::scaleImage(const ui::ImagePtr& image) {
  if (!image) return image;
  const double kilobytes = std::floor(double(feedback_form_detail::encoded(image, 1.0).size()) / 1024);
  if (kilobytes <= feedback_form_detail::kMaxKilobytes) return image;
  return ImageUtil::reSizeImage(image, scaledSize(image->size()));
}

void ZQVFeedBackViewController::thumbnailViewsImageClick(std::int64_t) {
  auto browser = std::make_shared<ZQVImageBrowserViewController>();
  std::vector<ZQVImageObject> images;
  // An entry is either an image in memory or a string; each kind has its own ZQVImageObject
  // constructor. The order is kept, so the browser's index in imageBrowserViewControllerDelete
  // fits imageArr.
  for (const auto& picture : thumbnailViews_->imageArr) {
    if (auto* image = std::get_if<ui::ImagePtr>(&picture)) images.emplace_back(*image);
    else images.emplace_back(std::get<std::string>(picture));
  }
  browser->setImages(std::move(images));
  browser->setIsDeleteImage(true);
  browser->setDelegate(std::static_pointer_cast<ZQVImageBrowserViewControllerDelegate>(self<ZQVFeedBackViewController>()));
  if (auto navigation = navigationController()) navigation->pushViewController(browser, true);
}

void ZQVFeedBackViewController::imageBrowserViewControllerDelete(long index) {
  // The index comes from another screen, so it is checked against the list as it is now.
  if (index < 0 || std::size_t(index) >= thumbnailViews_->imageArr.size()) return;
  thumbnailViews_->deleteThumbnailViewImage(index);
}
