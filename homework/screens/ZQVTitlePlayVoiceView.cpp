#include "homework/screens/ZQVTitlePlayVoiceView.h"

#include "homework/screens/HomeworkCellStyle.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Text.h"

namespace title_play_voice_detail {
ui::Font nameFont() { return ui::Font::systemFont(layoutL(15, 15, 14, 14)); }
}  // namespace title_play_voice_detail

using namespace title_play_voice_detail;

std::shared_ptr<ZQVTitlePlayVoiceView> ZQVTitlePlayVoiceView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ZQVTitlePlayVoiceView>(frame);
  view->setUpPlayer();
  view->subViewShowFrame();
  return view;
}

void ZQVTitlePlayVoiceView::subViewShowFrame() {
  const double W = frame().width(), H = frame().height();
  setBackgroundColor(ui::Color::clear());
  sliderBgView()->setBackgroundColor(ui::Color::clear());
  sliderBgView()->setFrame({0, 0, W, H});

  const auto playSize = playbutton()->frame().size;
  playbutton()->setFrame({0, (H - playSize.height) / 2, playSize.width, playSize.height});

  const ui::Font timeFont = ui::Font::systemFont(layoutL(11, 11, 10, 10));
  playTimeLabel()->setFont(timeFont);
  currentTimeLabel()->setFont(timeFont);
  const double w = ZQVCustomExtraUI::adjustWithFont(timeFont, "00'00\"", {W, 20}).width + 2;
  const double top = (H - 20) / 2;
  const double right = slider()->frame().maxX();
  currentTimeLabel()->setFrame({right - w, top, w, 20});

  timeGLabel_ = std::make_shared<ui::Label>(ui::Rect{currentTimeLabel()->frame().x() - 8, top, 8, 20});
  timeGLabel_->setBackgroundColor(ui::Color::clear());
  timeGLabel_->setFont(timeFont);
  timeGLabel_->setTextAlignment(ui::TextAlignment::Center);
  timeGLabel_->setTextColor(homeworkstyle::green());
  timeGLabel_->setText("/");
  sliderBgView()->addSubview(timeGLabel_);

  playTimeLabel()->setFrame({timeGLabel_->frame().x() - w, top, w, 20});
  playTimeLabel()->setTextColor(homeworkstyle::green());

  const double sliderX = playbutton()->frame().maxX() + 15;
  slider()->setFrame({sliderX, top, playTimeLabel()->frame().x() - 5 - sliderX, 20});

  nameTextLable_ = std::make_shared<ui::Label>(ui::Rect{sliderX, 0, playTimeLabel()->frame().x() - sliderX, 20});
  nameTextLable_->setBackgroundColor(ui::Color::clear());
  nameTextLable_->setFont(nameFont());
  nameTextLable_->setTextColor(homeworkstyle::grey(51));
  sliderBgView()->addSubview(nameTextLable_);
}

void ZQVTitlePlayVoiceView::setTitleName(const std::string& name) {
  titleName_ = name;
  ui::AttributedString text;
  text.append({name, nameFont(), homeworkstyle::grey(51)});
  text.append({" 老师的错题点评", ui::Font::systemFont(layoutL(14, 13, 12, 12)), homeworkstyle::grey(120)});
  nameTextLable_->setAttributedText(text);
}
