/*
 * Draws one homework's card in a table row: a result panel, tips on how to go on, or both,
 * depending on the homework type. showElementWithHomeworkType throws the old card away and builds
 * a new one from top to bottom, each part starting where the one above ends. The helpers add their
 * labels to detailsView_, so it has to exist before they run, and the bottom of
 * warmTipsLabelDetail_ then sets the height of the card.
 */
#include "homework/screens/ZQVHomeworkDetailsCotentTableViewCell.h"
#include "homework/screens/HomeworkCellStyle.h"

#include "foundation/SmallViews.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Config.h"
#include "sys/Device.h"
#include "ui/Label.h"

namespace homework_details_content_detail {


}  // namespace homework_details_content_detail

using namespace homeworkstyle;

ZQVHomeworkDetailsCotentTableViewCell::ZQVHomeworkDetailsCotentTableViewCell(ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setBackgroundColor(ui::Color::clear());
  // The later layout reads its width from frame(), so the screen width has to be in place before
  // the first card is built.
  setFrame({0, 0, sys::Device::screenWidth(), kCellH});
  // The card is laid out by what it holds and may reach below the row's 100 points.
  setClipsToBounds(false);
  contentView()->setClipsToBounds(false);
}

// Type 0 shows tips alone, type 1 with a result shows the panel and perhaps tips, type 2 tips
// alone. Anything else, including type 1 without a result, gives an empty card 15 points high.
void ZQVHomeworkDetailsCotentTableViewCell::showElementWithHomeworkType(int homeworkType,
                                                                        const HomeWorkPtr& homeworkComplete,
                                                                        const HomeWorkPtr& homeWorkModel) {
  // A reused row keeps no card of an earlier homework.
  if (detailsView_) detailsView_->removeFromSuperview();
  // These must be cleared with the card: the height below is taken from warmTipsLabelDetail_, and
  // a label left from the previous homework would lend its old position to a card without tips.
  warmTipsLabel_.reset();
  warmTipsLabelDetail_.reset();
  detailsView_ = std::make_shared<ui::View>();
  if (homeworkType == 0) {
    setWarmTipsViewWithType(0, 15);
  } else if (homeworkType == 1 && homeworkComplete) {
    auto panel = scorehomeworkComplete(homeworkComplete, homeWorkModel);
    detailsView_->addSubview(panel);
    // Just the first rank is looked at, and its score is compared as text, so "100" counts and
    // "100.0" does not. Missing or empty ranks count as less than full marks, and the tips for
    // correcting appear.
    const bool fullMarks = homeWorkModel && homeWorkModel->scoreRanks && !homeWorkModel->scoreRanks->empty() &&
                           homeWorkModel->scoreRanks->front()->score == "100";
    if (fullMarks) {
      // With full marks there is nothing to correct. This empty label of no size merely marks the
      // bottom of the panel, 15 + 86 = 101, so the card becomes 116 high.
      warmTipsLabelDetail_ = std::make_shared<ui::Label>(ui::Rect{15, panel->frame().maxY(), 0, 0});
      detailsView_->addSubview(warmTipsLabelDetail_);
    } else {
      setWarmTipsViewWithType(1, panel->frame().maxY() + 20);
    }
  } else if (homeworkType == 2) {
    setWarmTipsViewWithType(2, 15);
  }
  detailsView_->setBackgroundColor(ui::Color::white());
  detailsView_->setCornerRadius(5);
  detailsView_->setClipsToBounds(true);
  detailsView_->setBorderWidth(0.5);
  detailsView_->setBorderColor(grey(204));
  const double bottom = warmTipsLabelDetail_ ? warmTipsLabelDetail_->frame().maxY() : 0;
  // A margin of 13 on both sides takes 26 off the width, leaving 349 of 375; 15 points stay free
  // below the last label.
  detailsView_->setFrame({13, 13, frame().size.width - 26, bottom + 15});
  contentView()->addSubview(detailsView_);
}

// homeworkComplete is used without a check, so the caller has to rule out null.
std::shared_ptr<ui::View> ZQVHomeworkDetailsCotentTableViewCell::scorehomeworkComplete(const HomeWorkPtr& homeworkComplete,
                                                                                     const HomeWorkPtr&) {
  const double width = frame().size.width;
  // 56 is the card's 26 of margin plus 15 of inset on either side. The text lines lose another 30
  // inside the panel, hence 86 below.
  auto panel = std::make_shared<ui::View>(ui::Rect{15, 15, width - 56, 86});
  panel->setBackgroundColor(grey(247));
  panel->setCornerRadius(3);
  auto line = [&](const ui::Rect& rect, const ui::AttributedString& text) {
    auto label = std::make_shared<ui::Label>(rect);
    label->setFont(ui::Font::systemFont(layoutL(14, 13, 12, 12)));
    label->setTextColor(grey(120));
    label->setAttributedText(text);
    panel->addSubview(label);
    return label;
  };
  auto time = line({15, 15, width - 86, 20},
                   scoreSubLabelAttributed("用时：   ", ZQVChildUpHomeWorkModel::usedTimeText(homeworkComplete->usedTime), ""));
  // The first line covers 15 to 35, so this one runs from 45 to 65 within the 86-point panel.
  line({15, time->frame().maxY() + 10, width - 86, 20}, scoreSubLabelAttributed("错题数：", homeworkComplete->errorCnt, "题"));
  return panel;
}

ui::AttributedString ZQVHomeworkDetailsCotentTableViewCell::scoreSubLabelAttributed(const std::string& caption,
                                                                                  const std::string& value,
                                                                                  const std::string& unit) {
  const ui::Font small = ui::Font::systemFont(layoutL(14, 14, 13, 13));
  ui::AttributedString text;
  text.append({caption, small, grey(120)});
  // A prefix test: the value turns red when the caption starts with "错题数". Rewording that caption
  // in scorehomeworkComplete would lose the colour.
  const bool wrongCount = caption.rfind("错题数", 0) == 0;
  text.append({value, ui::Font::systemFont(layoutL(17, 17, 16, 16)),
               wrongCount ? ui::Color::rgb256(255, 121, 104) : grey(51)});
  if (!unit.empty()) text.append({unit, small, grey(120)});
  return text;
}

// The site address comes from the same setting that warmTipsLabelDetailAttributed searches for,
// which is how it finds the part to colour. An unknown type gives "".
std::string ZQVHomeworkDetailsCotentTableViewCell::warmTipsText(int type) {
  const std::string first = " • 请先用浏览器打开岚舟网" + sys::Config::string("website");
  switch (type) {
    case 0: return first + "\n • 点击下方按钮，扫描网站首页的二维码，完成作业";
    case 1: return first + "\n • 再点击下方按钮，扫描网站首页的二维码，订正作业";
    case 2: return first + "\n • 再点击下方按钮，扫描网站首页的二维码，补练作业";
    default: return "";
  }
}

ui::AttributedString ZQVHomeworkDetailsCotentTableViewCell::warmTipsLabelDetailAttributed(const std::string& text) {
  const ui::Font font = ui::Font::systemFont(layoutL(14, 14, 13, 13));
  const std::string host = sys::Config::string("website");
  ui::AttributedString styled;
  styled.lineSpacing = 6;
  // An empty host has to be excluded, because find would report it at position 0. Otherwise the
  // text is cut into the part before the host, the host in green and the rest; a second occurrence
  // would stay grey.
  const auto at = host.empty() ? std::string::npos : text.find(host);
  if (at == std::string::npos) {
    styled.append({text, font, grey(160)});
  } else {
    styled.append({text.substr(0, at), font, grey(160)});
    styled.append({host, font, ui::Color::rgb256(99, 163, 9)});
    styled.append({text.substr(at + host.size()), font, grey(160)});
  }
  return styled;
}

void ZQVHomeworkDetailsCotentTableViewCell::setWarmTipsViewWithType(int type, double top) {
  warmTipsLabel_ = std::make_shared<ui::Label>(ui::Rect{15, top, 100, 21});
  warmTipsLabel_->setText("温馨提示:");
  warmTipsLabel_->setTextColor(ui::Color::rgb256(249, 178, 72));
  detailsView_->addSubview(warmTipsLabel_);
  const ui::AttributedString text = warmTipsLabelDetailAttributed(warmTipsText(type));
  const double width = sys::Device::screenWidth() - 56;
  // Measured from the same styled text the label shows, so font and line spacing count, within a
  // limit of 500 points. The width matches the card's inside: screen less 26 of margin and 30 of
  // inset.
  const double height = text.empty() ? 0 : ZQVCustomExtraUI::attributedText(text, {width, 500}).height;
  warmTipsLabelDetail_ = std::make_shared<ui::Label>(ui::Rect{15, warmTipsLabel_->frame().maxY() + 5, width, height});
  // Zero lifts the limit on lines, which the two-line tips need.
  warmTipsLabelDetail_->setNumberOfLines(0);
  warmTipsLabelDetail_->setTextColor(grey(160));
  warmTipsLabelDetail_->setFont(ui::Font::systemFont(layoutL(14, 14, 13, 13)));
  warmTipsLabelDetail_->setAttributedText(text);
  detailsView_->addSubview(warmTipsLabelDetail_);
}

// Made once at the width the cell has then. It hangs on the cell itself and not on detailsView_,
// so it stays when the card is rebuilt.
void ZQVHomeworkDetailsCotentTableViewCell::addDashLine() {
  if (dashLine_) return;
  dashLine_ = std::make_shared<ZQVDashedLine>(ui::Rect{0, 0, frame().size.width, 1});
  dashLine_->lineColor = grey(204);
  dashLine_->startPoint = {0, 0};
  dashLine_->endPoint = {frame().size.width, 0};
  dashLine_->setBackgroundColor(ui::Color::clear());
  addSubview(dashLine_);
}
