/*
 * Stacks the teacher's attachments from top to bottom, placing each block from the bottom edge of
 * the one above: notice, picture grid, separator, voice bar. The constructor builds the card and
 * the notice; showTableViewCell stores the homework, then fills the grid before the bar, because
 * the bar's position is read from the grid's frame. tableViewCellH adds up the gaps from the
 * homework alone, so spacing changed in a create method must be changed there too.
 */
#include "homework/screens/ZQVLineDownTeacherDetailsTableViewCell.h"

#include <cmath>

#include "foundation/photobrowser/ZQVImageBrowserViewController.h"
#include "homework/screens/HomeworkCellStyle.h"
#include "spoken/ZQVPlayVoiceView.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/Device.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace line_down_teacher_detail {

constexpr const char* kNotice = "本作业老师留有附件，请务必查看！";
constexpr int kPerLine = 5;
ui::Font noticeFont() { return ui::Font::systemFont(layoutL(16, 16, 15, 15)); }

std::size_t teacherPictures(const ZQVChildUpHomeWorkModel& homework) {
  const auto& attach = homework.teacherAttach;
  return attach && attach->image ? attach->image->size() : 0;
}
// Gives 0 when the attachment or its list is missing, so a positive count lets createplayVoiceView
// dereference teacherAttach->audio without a check of its own.
std::size_t teacherVoices(const ZQVChildUpHomeWorkModel& homework) {
  const auto& attach = homework.teacherAttach;
  return attach && attach->audio ? attach->audio->size() : 0;
}

}  // namespace line_down_teacher_detail

using namespace line_down_teacher_detail;

ZQVLineDownTeacherDetailsTableViewCell::ZQVLineDownTeacherDetailsTableViewCell(ui::TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::clear());
  auto f = frame();
  setFrame({f.x(), f.y(), sys::Device::screenWidth(), f.height()});
  createElement();
}

void ZQVLineDownTeacherDetailsTableViewCell::createElement() {
  const double width = sys::Device::screenWidth();
  // This height is provisional and kept from going negative in rows under 15 high;
  // showTableViewCell sets the real one.
  bgView_ = homeworkstyle::offlineCard(ui::Rect{15, 15, width - 30, std::max(0.0, frame().height() - 15)});
  contentView()->addSubview(bgView_);

  const double cardWidth = width - 30;
  const double height = ZQVCustomExtraUI::adjustWithFont(noticeFont(), kNotice, {cardWidth - 40, 20}).height;
  annexTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{20, 20, cardWidth - 40, height});
  annexTitleLabel_->setFont(noticeFont());
  annexTitleLabel_->setTextColor(ui::Color::rgb256(99, 163, 9));
  annexTitleLabel_->setText(kNotice);
  bgView_->addSubview(annexTitleLabel_);
}

// A null homework leaves the row as it was.
void ZQVLineDownTeacherDetailsTableViewCell::showTableViewCell(const HomeWorkPtr& homework) {
  if (!homework) return;
  homeModel_ = homework;
  createThumbnailViews(homework);
  createplayVoiceView(homework);
  const double width = sys::Device::screenWidth();
  const double height = tableViewCellH(*homework);
  setFrame({0, 0, width, height});
  bgView_->setFrame({15, 15, width - 30, height - 15});
}

void ZQVLineDownTeacherDetailsTableViewCell::createThumbnailViews(const HomeWorkPtr& homework) {
  if (teacherPictures(*homework) == 0) return;
  if (!thumbnailViews_) {
    const double cardWidth = bgView_->frame().width();
    thumbnailViews_ =
        ZQVThumbnailViews::initWithFrame({20, annexTitleLabel_->frame().maxY() + 15, cardWidth - 40, 0}, kPerLine);
    thumbnailViews_->totalCount = 3;
    thumbnailViews_->setDelegate(self<ZQVLineDownTeacherDetailsTableViewCell>());
    thumbnailViews_->isAddImage = false;
    thumbnailViews_->isDeleteIcon = false;
    bgView_->addSubview(thumbnailViews_);
  }
  reLoadImageArray(homework);
}

// Expects the grid to exist already: createThumbnailViews makes it before calling here.
void ZQVLineDownTeacherDetailsTableViewCell::reLoadImageArray(const HomeWorkPtr& homework) {
  thumbnailViews_->deleteAllImage();
  thumbnailViews_->imageArr.clear();
  if (homework->teacherAttach && homework->teacherAttach->image)
    for (const auto& picture : *homework->teacherAttach->image) {
      if (!picture) continue;
      if (picture->image) thumbnailViews_->imageArr.emplace_back(picture->image);
      else thumbnailViews_->imageArr.emplace_back(picture->urlThumb);
    }
  thumbnailViews_->reLoadTumbnailViews();
}

void ZQVLineDownTeacherDetailsTableViewCell::createplayVoiceView(const HomeWorkPtr& homework) {
  if (playVoiceView_ || teacherVoices(*homework) == 0) return;
  const double cardWidth = bgView_->frame().width();
  double y = annexTitleLabel_->frame().maxY();
  // With pictures, the separator goes 15 under the grid and the bar 10 below the separator's top;
  // without them the bar goes 10 under the notice.
  if (teacherPictures(*homework) > 0 && thumbnailViews_) {
    y = thumbnailViews_->frame().maxY() + 15;
    annexLineView_ = dottedlineView({10, y, cardWidth - 20, 0.5});
    bgView_->addSubview(annexLineView_);
  }
  playVoiceView_ = ZQVPlayVoiceView::initWithFrame({20, y + 10, cardWidth - 40, 90});
  playVoiceView_->setHideDelButton(true);
  for (const auto& voice : *homework->teacherAttach->audio) {
    if (!voice) continue;
    playVoiceView_->setVoiceTime(voice->voiceTime);
    playVoiceView_->setRecordingVoiceModel(voice);
  }
  bgView_->addSubview(playVoiceView_);
}

// Skips null entries just as reLoadImageArray does, so a tile's index names the same picture in
// the browser, which gets the full url where the grid got the thumbnail.
void ZQVLineDownTeacherDetailsTableViewCell::thumbnailViewsImageClick(std::int64_t index) {
  if (!homeModel_ || !homeModel_->teacherAttach || !homeModel_->teacherAttach->image) return;
  std::vector<ZQVImageObject> images;
  for (const auto& picture : *homeModel_->teacherAttach->image) {
    if (!picture) continue;
    if (picture->image) images.emplace_back(picture->image);
    else images.emplace_back(picture->url);
  }
  auto browser = std::make_shared<ZQVImageBrowserViewController>();
  browser->setItem(long(index));
  browser->setImages(std::move(images));
  browser->setIsDeleteImage(false);
  // The navigation controller is held weakly; once it is gone, the browser is dropped and the tap
  // opens nothing.
  if (auto navigation = navigationCtrl()) navigation->pushViewController(browser, true);
}

std::shared_ptr<ui::View> ZQVLineDownTeacherDetailsTableViewCell::dottedlineView(const ui::Rect& frame) {
  auto line = std::make_shared<ui::View>(frame);
  line->setBackgroundColor(ui::Color::white());
  const double d = frame.height();
  // With a height of -0.5 or less the step below would be zero or negative, and the loop would
  // never pass the width.
  if (d <= 0) return line;
  // For a height of 0.5 the dots start at 2.5, 4.5, 6.5 and so on, each 0.5 wide with gaps of 1.5.
  // The width is tested after adding, so the last dot starts past the right edge.
  for (double x = 3 * d + 1;; x += 2 * d + 1) {
    auto dot = std::make_shared<ui::View>(ui::Rect{x, 0, d, d});
    dot->setBackgroundColor(homeworkstyle::grey(204));
    line->addSubview(dot);
    if (x > frame.width()) break;
  }
  return line;
}

double ZQVLineDownTeacherDetailsTableViewCell::tableViewCellH(const ZQVChildUpHomeWorkModel& homework) {
  const double width = sys::Device::screenWidth();
  // The 35 is the 15 above the card plus the 20 above the notice inside it.
  double height = ZQVCustomExtraUI::adjustWithFont(noticeFont(), kNotice, {100, 20}).height + 35;
  const std::size_t pictures = teacherPictures(homework), voices = teacherVoices(homework);
  // Every line of pictures counts: a sixth picture would otherwise slide under the voice bar.
  const double lines = std::ceil(double(pictures) / kPerLine);
  // Six pictures on a screen 320 wide make ceil(6 / 5) = 2 lines of 290 / 5 = 58, so 15 + 116 =
  // 131 is added. A voice as well adds 100 and then 15 for the separator's gap, 246 in all.
  if (pictures > 0) height += 15 + lines * (width - 30) / kPerLine;
  if (voices > 0) height += 10 + 90;
  if (pictures > 0 && voices > 0) height += 15;
  return height;
}
