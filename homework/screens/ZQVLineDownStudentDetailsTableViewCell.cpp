/*
 * Shows the child's part of an offline homework and turns taps on it into delegate calls.
 * showTableViewCell keeps the homework and, by its flag, fills either photo thumbnails ("2") or a
 * playback bar or record button ("3"); other flags leave just the two header labels. These views
 * are made on first need and then reused. Tap handlers read the kept homework again, so they do
 * nothing useful before the first showTableViewCell. Adding and deleting photos is left to the
 * delegate, while a deleted recording is also cleared from the homework here.
 */
#include "homework/screens/ZQVLineDownStudentDetailsTableViewCell.h"

#include "homework/screens/HomeworkCellStyle.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace line_down_student_detail {

constexpr const char* kVoiceTitle = "提交老师要求的作业录音：";
constexpr const char* kVoiceSubTitle = "（录制一个不超过 15 分钟的录音）";
constexpr const char* kImageTitle = "提交老师要求的作业照片：";
constexpr const char* kImageSubTitle = "（单张图片不能超过10MB,最多上传3张）";
constexpr const char* kVoiceIcon = "homework_govoice_voice_icon";
ui::Font studentTitleFont() { return ui::Font::systemFont(layoutL(16, 16, 15, 15)); }
ui::Font subTitleFont() { return ui::Font::systemFont(layoutL(14, 14, 13, 13)); }
double textHeight(const ui::Font& font, const std::string& text, double width) {
  return ZQVCustomExtraUI::adjustWithFont(font, text, {width, 20}).height;
}
// Null when there is no attachment or no picture list. The pointer leads into the homework's own
// list, so it must not be kept across code that may replace that list.
const std::vector<HomeWorkImagePtr>* picturesOf(const ZQVChildUpHomeWorkModel& homework) {
  return homework.studentAttach && homework.studentAttach->image ? &*homework.studentAttach->image : nullptr;
}
const std::vector<HomeWorkVoicePtr>* voicesOf(const ZQVChildUpHomeWorkModel& homework) {
  return homework.studentAttach && homework.studentAttach->audio ? &*homework.studentAttach->audio : nullptr;
}

}  // namespace line_down_student_detail

using namespace line_down_student_detail;

ZQVLineDownStudentDetailsTableViewCell::ZQVLineDownStudentDetailsTableViewCell(ui::TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setBackgroundColor(ui::Color::clear());
  auto f = frame();
  setFrame({f.x(), f.y(), sys::Device::screenWidth(), f.height()});
  createElement();
}

void ZQVLineDownStudentDetailsTableViewCell::createElement() {
  const double width = sys::Device::screenWidth();
  bgView_ = homeworkstyle::offlineCard(ui::Rect{15, 0, width - 30, std::max(0.0, frame().height() - 15)});
  addSubview(bgView_);

  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(studentTitleFont());
  titleLabel_->setTextColor(ui::Color::rgb256(99, 163, 9));
  subTitleLabel_ = std::make_shared<ui::Label>();
  subTitleLabel_->setFont(subTitleFont());
  subTitleLabel_->setTextColor(homeworkstyle::grey(120));
  // The voice wording is just the starting text; createThumbnailViews replaces it for photos. The
  // card must exist by now, because setTexts takes its width from it.
  setTexts(kVoiceTitle, kVoiceSubTitle);
  bgView_->addSubview(titleLabel_);
  bgView_->addSubview(subTitleLabel_);
}

void ZQVLineDownStudentDetailsTableViewCell::setTexts(const char* title, const char* subTitle) {
  const double width = bgView_->frame().width() - 40;
  titleLabel_->setText(title);
  titleLabel_->setFrame({20, 20, width, textHeight(studentTitleFont(), title, width)});
  subTitleLabel_->setText(subTitle);
  // The subtitle hangs from the title's new bottom edge, so the title is framed first. Callers
  // place their content from the subtitle's maxY and therefore call setTexts before working out
  // their own y.
  subTitleLabel_->setFrame({20, titleLabel_->frame().maxY() + 10, width, textHeight(subTitleFont(), subTitle, width)});
}

void ZQVLineDownStudentDetailsTableViewCell::showTableViewCell(const HomeWorkPtr& homework) {
  if (!homework) return;
  homeModel_ = homework;
  if (homework->offHomeworkFlag == "2") createThumbnailViews(homework);
  else if (homework->offHomeworkFlag == "3") createPlayVoiceView(homework);
  const double width = sys::Device::screenWidth();
  const double height = tableViewCellH(*homework);
  setFrame({0, 0, width, height});
  // The card starts at the row's top and ends 15 above its bottom, which leaves the gap to
  // whatever follows.
  bgView_->setFrame({15, 0, width - 30, height - 15});
}

void ZQVLineDownStudentDetailsTableViewCell::createThumbnailViews(const HomeWorkPtr& homework) {
  setTexts(kImageTitle, kImageSubTitle);
  if (!thumbnailViews_) {
    const double width = bgView_->frame().width() - 40;
    thumbnailViews_ = ZQVThumbnailViews::initWithFrame({20, subTitleLabel_->frame().maxY() + 15, width, 0}, 5);
    thumbnailViews_->totalCount = 3;
    thumbnailViews_->setDelegate(self<ZQVLineDownStudentDetailsTableViewCell>());
    // The editing state is read here just once, when the view is made, so it has to be set before
    // the first showTableViewCell. The playback bar, by contrast, reads it on each show.
    thumbnailViews_->isAddImage = isEditor_;
    bgView_->addSubview(thumbnailViews_);
  }
  reLoadImageArray(homework);
}

void ZQVLineDownStudentDetailsTableViewCell::reLoadImageArray(const HomeWorkPtr& homework) {
  // The thumbnails are emptied and rebuilt from the homework, so showing the same homework twice
  // does not double them. Their order must stay that of the homework's list, because a thumbnail's
  // index is later used to look the picture up there.
  thumbnailViews_->deleteAllImage();
  thumbnailViews_->imageArr.clear();
  if (const auto* pictures = picturesOf(*homework))
    for (const auto& picture : *pictures) {
      if (!picture) continue;
      // A picture held in memory is used directly; otherwise the thumbnail address stands for it.
      if (picture->image) thumbnailViews_->imageArr.emplace_back(picture->image);
      else thumbnailViews_->imageArr.emplace_back(picture->urlThumb);
    }
  thumbnailViews_->reLoadTumbnailViews();
}

void ZQVLineDownStudentDetailsTableViewCell::thumbnailViewsImageClick(std::int64_t index) {
  if (!homeModel_) return;
  // The browser gets the pictures in the same order as the thumbnails, so the tapped index opens
  // the right one, but with the full address in place of the thumbnail's.
  std::vector<ZQVImageObject> images;
  if (const auto* pictures = picturesOf(*homeModel_))
    for (const auto& picture : *pictures) {
      if (!picture) continue;
      if (picture->image) images.emplace_back(picture->image);
      else images.emplace_back(picture->url);
    }
  auto browser = std::make_shared<ZQVImageBrowserViewController>();
  browser->setItem(long(index));
  browser->setIsDeleteImage(isEditor_);
  browser->setDelegate(self<ZQVLineDownStudentDetailsTableViewCell>());
  browser->setImages(std::move(images));
  if (auto navigation = navigationCtrl()) navigation->pushViewController(browser, true);
}

void ZQVLineDownStudentDetailsTableViewCell::thumbnailViewsAddImageClick() {
  if (auto d = delegate()) d->lineDownStudentDetailsTableViewCellAddImageFile(*this);
}

void ZQVLineDownStudentDetailsTableViewCell::imageBrowserViewControllerDelete(long index) {
  // A delete made in the browser has to take the thumbnail away too; the shared handler then tells
  // the delegate.
  if (thumbnailViews_) thumbnailViews_->deleteThumbnailViewImage(index);
  thumbnailViewsDeleteImageClick(index);
}

void ZQVLineDownStudentDetailsTableViewCell::thumbnailViewsDeleteImageClick(std::int64_t index) {
  HomeWorkImagePtr picture;
  // The list itself is not changed here, so the delegate must do the removal. An index outside the
  // list, such as 3 with three pictures, reaches the delegate as a null picture.
  if (homeModel_)
    if (const auto* pictures = picturesOf(*homeModel_); pictures && index >= 0 && std::size_t(index) < pictures->size())
      picture = (*pictures)[std::size_t(index)];
  if (auto d = delegate()) d->lineDownStudentDetailsTableViewCellDelImageFile(*this, picture);
}

void ZQVLineDownStudentDetailsTableViewCell::createPlayVoiceView(const HomeWorkPtr& homework) {
  setTexts(kVoiceTitle, kVoiceSubTitle);
  const double y = subTitleLabel_->frame().maxY() + 10;
  const auto* voices = voicesOf(*homework);
  // A missing list and an empty one both lead to the record button. tableViewCellH makes the same
  // test, and the two must agree for the row to fit what is shown.
  if (voices && !voices->empty()) {
    if (!playVoiceView_) {
      playVoiceView_ = ZQVPlayVoiceView::initWithFrame({20, y, bgView_->frame().width() - 40, 90});
      playVoiceView_->setDelegate(self<ZQVLineDownStudentDetailsTableViewCell>());
      bgView_->addSubview(playVoiceView_);
    }
    // There is one bar for the whole list, so with several recordings the last one that is not
    // null stays on it.
    for (const auto& voice : *voices) {
      if (!voice) continue;
      playVoiceView_->setHideDelButton(!isEditor_);
      playVoiceView_->setVoiceTime(voice->voiceTime);
      playVoiceView_->setRecordingVoiceModel(voice);
    }
    playVoiceView_->setHidden(false);
    // Bar and button are both kept once made, and hiding one as the other appears lets the row
    // switch either way after a recording is added or deleted.
    if (voiceButton_) voiceButton_->setHidden(true);
    playVoiceView_->sliderValue();
    return;
  }
  if (!voiceButton_) {
    auto icon = ui::Image::named(kVoiceIcon);
    // Without the icon the button has no size, and tableViewCellH likewise counts 0 for it.
    voiceButton_ = std::make_shared<ui::Button>(ui::Rect{20, y, icon ? icon->size().width : 0, icon ? icon->size().height : 0});
    voiceButton_->setImage(icon);
    voiceButton_->addTarget(self<ZQVLineDownStudentDetailsTableViewCell>(), &ZQVLineDownStudentDetailsTableViewCell::voiceButtonClick,
                            ui::ControlEvent::TouchUpInside);
    bgView_->addSubview(voiceButton_);
  }
  voiceButton_->setHidden(false);
  if (playVoiceView_) playVoiceView_->setHidden(true);
}

void ZQVLineDownStudentDetailsTableViewCell::voiceButtonClick() {
  if (auto d = delegate()) d->lineDownStudentDetailsTableViewCellAddVoiceFile(*this);
}

void ZQVLineDownStudentDetailsTableViewCell::delVoiceView_VoiceFile(ZQVPlayVoiceView&) {
  auto d = delegate();
  if (!d || !homeModel_ || !homeModel_->studentAttach) return;
  // The list is copied: the delegate may replace the homework's lists while it is told.
  const auto voices = homeModel_->studentAttach->audio.value_or(std::vector<HomeWorkVoicePtr>{});
  // The test is whether the delegate gave an answer, not what it was: an empty optional stops the
  // loop and keeps the list, while one holding false goes on like one holding true.
  for (const auto& voice : voices)
    if (!d->lineDownStudentDetailsTableViewCellDelVoiceFile(*this, voice)) return;
  // With the list gone, the next showTableViewCell finds no recording and offers the record button
  // again.
  homeModel_->studentAttach->audio.reset();
}

double ZQVLineDownStudentDetailsTableViewCell::tableViewCellH(const ZQVChildUpHomeWorkModel& homework) {
  const double width = sys::Device::screenWidth() - 30;
  // The header is measured with the voice texts for every flag. With a title of 19 and a subtitle
  // of 17 it comes to 19 + 20 + 10 + 17 = 66.
  double height = textHeight(studentTitleFont(), kVoiceTitle, width) + 20 + 10 + textHeight(subTitleFont(), kVoiceSubTitle, width);
  if (homework.offHomeworkFlag == "2") {
    // On a screen 375 wide this adds 15 + 345 / 5 = 84, so a header of 66 gives a row of 66 + 84 +
    // 15 = 165.
    height += 15 + width / 5;
  } else if (homework.offHomeworkFlag == "3") {
    const auto* voices = voicesOf(homework);
    if (voices && !voices->empty()) {
      // These are the gap and bar height from createPlayVoiceView. A header of 66 gives 66 + 100 +
      // 15 = 181, and the card, 15 less, ends at 166, exactly where the bar does.
      height += 10 + 90;
    } else {
      auto icon = ui::Image::named(kVoiceIcon);
      height += 15 + (icon ? icon->size().height : 0) + 15;
    }
  }
  return height + 15;
}
