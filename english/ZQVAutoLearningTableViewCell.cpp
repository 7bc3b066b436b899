/*
 * Shows the web learning products as cards and lets a parent choose which child is to learn. A
 * dictionary becomes a model, the model gives the row height and fills a reusable card, and a tap
 * on the card reports its product type to the delegate. The height sum and the card's layout use
 * the same distances and must change together. The chooser is a separate overlay on the key window
 * that hands the chosen child to a callback.
 */
#include "english/ZQVAutoLearningTableViewCell.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "english/VerboStyle.h"
#include "foundation/WebImage.h"
#include "studyfeed/products/ZQVBannerScanClickView.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace auto_learning_cell_detail {

// Measures the tip in the font its label uses, with the height limited to 100.
double tipHeight(const std::string& tip) {
  return ZQVCustomExtraUI::adjustWithFont(verbo::font(14, 13, 12, 12), tip, {verbo::screenWidth() - 40 - 48, 100})
      .height;
}

// Measures with the same text and width as showDataWithModel, so the reserved height fits the
// note.
double noteHeight(long type) {
  return ZQVCustomExtraUI::attributedText(ZQVAutoLearningTableViewCell::attsWithType(type), {verbo::screenWidth() - 88, 100})
      .height;
}

// A model without a type counts as 0, which gets the default colour and picture.
long typeOf(const ZQVAutoLearningModel& model) { return model.type ? sys::intValue(*model.type) : 0; }

}  // namespace auto_learning_cell_detail

using auto_learning_cell_detail::noteHeight;
using auto_learning_cell_detail::tipHeight;
using auto_learning_cell_detail::typeOf;

ZQVAutoLearningModel ZQVAutoLearningModel::initWithDictionary(const sys::Json& dictionary) {
  ZQVAutoLearningModel model;
  // Anything but an object gives a model with its initial values, and fillUp is not run on it.
  if (!dictionary.is_object()) return model;
  auto text = [&dictionary](const char* key, std::string& field) {
    // A missing key leaves the field's initial value; a present one is turned into text, whatever
    // its JSON type.
    if (dictionary.contains(key)) field = sys::describe(dictionary[key]);
  };
  if (dictionary.contains("isRecommend")) model.isRecommend = sys::boolValue(sys::describe(dictionary["isRecommend"]));
  text("image", model.image);
  text("name", model.name);
  text("tip1", model.tip1);
  text("tip2", model.tip2);
  text("buttonText", model.buttonText);
  if (dictionary.contains("type")) model.type = sys::describe(dictionary["type"]);
  model.fillUp();
  return model;
}

// --- Card ---

ZQVAutoLearningTableViewCell::ZQVAutoLearningTableViewCell(ui::TableViewCellStyle style,
                                                           const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  const double width = verbo::screenWidth();
  setBackgroundColor(verbo::grey(241));
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The height of 200 is provisional: the labels are placed from top to bottom first, and the
  // panel is then fitted to the last one.
  bgView_ = std::make_shared<ui::View>(ui::Rect{10, 20, width - 20, 200});
  bgView_->setBackgroundColor(ui::Color::white());
  bgView_->setCornerRadius(4);
  bgView_->setBorderWidth(0.5);
  bgView_->setBorderColor(verbo::grey(204));
  contentView()->addSubview(bgView_);
  const double panelWidth = bgView_->frame().width();
  // The picture's height follows the screen's width: 140 on a screen 375 wide, 112 on one 300
  // wide.
  moduleImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, panelWidth - 20, width * 140 / 375});
  bgView_->addSubview(moduleImageView_);
  nameLabel_ = verbo::makeLabel(verbo::font(19, 18, 17, 17), ui::Color::black());
  nameLabel_->setFrame({10, verbo::bottomOf(*moduleImageView_) + 15, 200, 18});
  bgView_->addSubview(nameLabel_);
  clickView_ = std::make_shared<ZQVBannerScanClickView>(
      ui::Rect{panelWidth - 48 - 10, verbo::bottomOf(*moduleImageView_) + 10, 48, 48}, verbo::rgb(61, 203, 159));
  bgView_->addSubview(clickView_);
  tipLabel1_ = verbo::makeLabel(verbo::font(14, 13, 12, 12), verbo::grey(120), 0);
  tipLabel1_->setFrame({10, verbo::bottomOf(*nameLabel_) + 4, panelWidth - 20 - 48 - 10, 21});
  bgView_->addSubview(tipLabel1_);
  bgView_->setFrame({10, 20, width - 20, verbo::bottomOf(*tipLabel1_) + 15});
  auto mark = ui::Image::named("auto_learning_recommend_image");
  const ui::Size markSize = mark ? mark->size() : ui::Size{};
  // The mark starts 2 points left of the panel and 3 above it. It is added to the content view
  // after the panel, so it lies on top and overhangs the corner.
  recommendIcon_ = std::make_shared<ui::ImageView>(ui::Rect{10 - 2, 20 - 3, markSize.width, markSize.height});
  recommendIcon_->setImage(mark);
  recommendIcon_->setHidden(true);
  contentView()->addSubview(recommendIcon_);
}

ui::Color ZQVAutoLearningTableViewCell::colorWithType(long type) {
  switch (type) {
    case 5013: return verbo::rgb(61, 203, 159);
    case 5012: return verbo::rgb(74, 144, 226);
    case 5009: return verbo::rgb(157, 137, 241);
    case 5040: return verbo::rgb(252, 130, 121);
    case 5080: return verbo::rgb(245, 166, 35);
    default: return ui::Color::black();
  }
}

ui::ImagePtr ZQVAutoLearningTableViewCell::moduleImageWithType(long type) {
  switch (type) {
    case 5013: return ui::Image::named("auto_learning_lexigo");
    case 5012: return ui::Image::named("auto_learning_probeworks");
    case 5009: return ui::Image::named("auto_learning_numbrook");
    case 5040: return ui::Image::named("auto_learning_skybridge@2x");
    case 5080: return ui::Image::named("auto_learning_story_gala");
    default: return ui::Image::named("");
  }
}

// The word "电脑" and the configured website address take the product's colour; the rest of the
// sentence is grey.
ui::AttributedString ZQVAutoLearningTableViewCell::attsWithType(long type) {
  const ui::Font font = verbo::font(14, 13, 12, 12);
  const ui::Color grey = verbo::grey(120), colour = colorWithType(type);
  ui::AttributedString note;
  note.append(verbo::run("本功能需要在", font, grey));
  note.append(verbo::run("电脑", font, colour));
  note.append(verbo::run("上访问", font, grey));
  note.append(verbo::run(" " + sys::Config::string("website") + " ", font, colour));
  note.append(verbo::run("学习", font, grey));
  note.lineSpacing = 5;
  return note;
}

// Adds up what showDataWithModel lays out. On a screen 375 wide: picture 140, its margin 10, the
// panel's top 20, name 33 (15 gap and 18 high), gap 4 and bottom 15 make 222 plus the tip's
// height. Types other than 5013 add the note and a gap of 5.
double ZQVAutoLearningTableViewCell::cellHeightWithModel(const ZQVAutoLearningModel& model) {
  double height = verbo::screenWidth() * 140 / 375 + 10 + 20 + 33 + tipHeight(model.tip1) + 4;
  if (typeOf(model) != 5013) height += noteHeight(typeOf(model)) + 5;
  return height + 15;
}

// Runs again whenever a reused cell gets another model, so it sets or resets every part that
// depends on the model.
void ZQVAutoLearningTableViewCell::showDataWithModel(const ZQVAutoLearningModel& model) {
  const double width = verbo::screenWidth();
  const double panelWidth = bgView_->frame().width();
  learningType_ = typeOf(model);
  const ui::Color colour = colorWithType(learningType_);
  moduleImageView_->setImage(moduleImageWithType(learningType_));
  nameLabel_->setText(model.name);
  nameLabel_->setTextColor(colour);

  tipLabel1_->setText(model.tip1);
  tipLabel1_->setTextColor(verbo::grey(120));
  tipLabel1_->setFrame({10, verbo::bottomOf(*nameLabel_) + 4, panelWidth - 20 - 48 - 10, tipHeight(model.tip1)});

  clickView_->label()->setText(model.buttonText);
  clickView_->setBackgroundColor(colour);
  clickView_->bgLayer()->setBackgroundColor(colour);
  clickView_->bgLayer()->removeAllAnimations();
  // Earlier targets are dropped first; otherwise a reused cell would answer one tap several times.
  clickView_->button()->removeTarget(nullptr);
  // The click view belongs to the cell, so a strong capture would make a cycle and keep both
  // alive.
  std::weak_ptr<ZQVAutoLearningTableViewCell> weak = self<ZQVAutoLearningTableViewCell>();
  clickView_->addTarget([weak] {
    if (auto cell = weak.lock()) cell->autoLearningClick();
  });

  // Type 5013 has no computer note. A label left from an earlier model is hidden and the panel
  // ends below the first tip.
  if (learningType_ == 5013) {
    if (tipLabel2_) tipLabel2_->setHidden(true);
    bgView_->setFrame({10, 20, width - 20, verbo::bottomOf(*tipLabel1_) + 15});
  } else {
    // The note's label is made the first time a model needs it and kept for later ones.
    if (!tipLabel2_) {
      tipLabel2_ = verbo::makeLabel(verbo::font(14, 13, 12, 12), verbo::grey(120), 0);
      bgView_->addSubview(tipLabel2_);
    }
    // An earlier 5013 model may have hidden the label.
    tipLabel2_->setHidden(false);
    const auto note = attsWithType(learningType_);
    const auto size = ZQVCustomExtraUI::attributedText(note, {width - 88, 100});
    tipLabel2_->setAttributedText(note);
    tipLabel2_->setFrame({10, verbo::bottomOf(*tipLabel1_) + 5, size.width, size.height});
    // The panel is fitted last, since its height depends on the note's new frame.
    bgView_->setFrame({10, 20, width - 20, verbo::bottomOf(*tipLabel2_) + 15});
  }
  recommendIcon_->setHidden(!model.isRecommend);
}

// Reports the type stored by the latest showDataWithModel; with the delegate gone the tap does
// nothing.
void ZQVAutoLearningTableViewCell::autoLearningClick() {
  if (auto told = delegate.lock()) told->clickAutoLearningType(learningType_);
}

// --- Child chooser ---

ZQVAutoLearningChooseChildView::ZQVAutoLearningChooseChildView()
    : ui::View(ui::Rect{0, 0, verbo::screenWidth(), verbo::screenHeight()}) {
  setBackgroundColor(ui::Color{0, 0, 0, 0.6});
}

void ZQVAutoLearningChooseChildView::showWithChildList(std::vector<ChildPtr> children,
                                                       std::function<void(const ChildPtr&)> block) {
  childList = std::move(children);
  changeChildBlock = std::move(block);
  const double W = verbo::screenWidth(), H = verbo::screenHeight();
  const double n = double(childList.size());
  // The title takes 70 and the list 86 per child plus 16, so two children give 258. From four on
  // the card stays at 344, the height for three, and the list scrolls.
  const double h = childList.size() < 4 ? 86 * n + 86 : 344;
  contentView_ = std::make_shared<ui::View>(ui::Rect{20, (H - h) * 0.5, W - 40, h});
  contentView_->setBackgroundColor(verbo::grey(241));
  contentView_->setCornerRadius(5);
  contentView_->setClipsToBounds(true);
  addSubview(contentView_);
  const double cardWidth = contentView_->frame().width();

  auto titleBar = std::make_shared<ui::View>(ui::Rect{0, 0, cardWidth, 70});
  titleBar->setBackgroundColor(ui::Color::white());
  auto line = std::make_shared<ui::View>(ui::Rect{0, 69.5, cardWidth, 0.5});
  line->setBackgroundColor(verbo::grey(204));
  titleBar->addSubview(line);
  auto title = verbo::makeLabel(verbo::font(21, 21, 20, 20), verbo::rgb(99, 163, 9));
  title->setFrame({0, 0, cardWidth, 70});
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setText("选择要学习的孩子");
  titleBar->addSubview(title);
  contentView_->addSubview(titleBar);

  listView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 70, cardWidth, h - 70});
  // Three children need 274, just the list's height; four need 360 and scroll.
  listView_->setContentSize({cardWidth, 86 * n + 16});
  contentView_->addSubview(listView_);
  // The rows and the close button are held by the chooser's own views, so their actions keep only
  // a weak reference to it.
  std::weak_ptr<ZQVAutoLearningChooseChildView> weak = self<ZQVAutoLearningChooseChildView>();
  for (std::size_t i = 0; i < childList.size(); ++i) {
    const auto& child = childList[i];
    // Rows are 70 high with gaps of 16: the first starts at 16, the second at 102.
    auto row = std::make_shared<ui::Button>(ui::Rect{12, 86.0 * double(i) + 16, cardWidth - 24, 70});
    row->setBackgroundColor(ui::Color::white());
    row->setCornerRadius(5);
    row->setBorderWidth(0.5);
    row->setBorderColor(verbo::grey(204));
    // The tag carries the child's place in childList, which changeChildIndex reads back.
    row->setTag(long(i));
    row->addAction(
        [weak](ui::Control& sender) {
          if (auto chooser = weak.lock()) chooser->changeChildIndex(sender.tag());
        },
        ui::ControlEvent::TouchUpInside);
    const double rowWidth = row->frame().width();
    auto avatar = std::make_shared<ui::ImageView>(ui::Rect{12, (70 - 45) / 2.0, 45, 45});
    avatar->setCornerRadius(22.5);
    avatar->setClipsToBounds(true);
    // The avatar takes no touches, so a tap on it reaches the row button.
    avatar->setUserInteractionEnabled(false);
    setImageWithServerURL(avatar, child ? str(child->avatar) : "", ui::Image::named("chat_head_image"));
    row->addSubview(avatar);
    auto name = verbo::makeLabel(verbo::font(17, 17, 16, 16), ui::Color::black());
    name->setFrame({65, 12, rowWidth - 105, 21});
    name->setText(child ? str(child->realName) : "");
    row->addSubview(name);
    auto school = verbo::makeLabel(verbo::font(14, 13, 12, 12), verbo::grey(166));
    school->setFrame({62, 41, W - 105, 21});
    // Only the first class is shown; a child without classes keeps the single space.
    std::string schoolLine = " ";
    if (child && !child->classes.empty() && child->classes.front())
      schoolLine = child->classes.front()->schoolName + " " + child->classes.front()->className;
    school->setText(schoolLine);
    row->addSubview(school);
    listView_->addSubview(row);
  }

  auto close = ui::Image::named("setting_class_f_s_close");
  // Without the picture the button still gets a size of 36 by 36 and can be tapped.
  const ui::Size closeSize = close ? close->size() : ui::Size{36, 36};
  closeButton_ = std::make_shared<ui::Button>(ui::Rect{(W - closeSize.width) / 2,
                                                       contentView_->frame().maxY() + layoutL(23, 23, 20, 18),
                                                       closeSize.width, closeSize.height});
  closeButton_->setImage(close);
  closeButton_->setTag(101011);
  closeButton_->addAction(
      [weak](ui::Control&) {
        if (auto chooser = weak.lock()) chooser->onbuttonClick();
      },
      ui::ControlEvent::TouchUpInside);
  addSubview(closeButton_);
  // self() needs the chooser to be owned by a shared_ptr already. Without a key window it is built
  // but not shown.
  if (auto window = ui::Window::keyWindow()) window->addSubview(self<ui::View>());
}

void ZQVAutoLearningChooseChildView::changeChildIndex(long index) {
  // Leaving the window may drop the last other reference, and childList and the callback are still
  // needed after that.
  auto keep = self<ZQVAutoLearningChooseChildView>();
  removeFromSuperview();
  // The chooser is already off the window when the callback runs, so the callback can show another
  // screen. An index outside the list closes it without a choice.
  if (index >= 0 && std::size_t(index) < childList.size() && changeChildBlock) changeChildBlock(childList[std::size_t(index)]);
}

void ZQVAutoLearningChooseChildView::onbuttonClick() {
  // removeBlock may release the chooser, so this reference keeps it alive until the call returns.
  // Taking it off the window is left to that block.
  auto keep = self<ZQVAutoLearningChooseChildView>();
  if (removeBlock) removeBlock();
}
