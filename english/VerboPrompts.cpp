/*
 * Builds the section's picture prompts. Both go through one routine that fills an alert with a
 * title, a centred text and a single button, shows it and hands it back; they differ in wording,
 * title colour and whether the close button can be seen.
 */
#include "english/VerboPrompts.h"

#include <cmath>

#include "english/VerboStyle.h"
#include "foundation/ZQVImageAlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace verbo_prompts_detail {

ui::AttributedString centred(const std::string& text, const ui::Font& font, const ui::Color& color) {
  ui::AttributedString content(text, font, color);
  content.lineSpacing = 8;
  content.alignment = ui::TextAlignment::Center;
  return content;
}

// Makes a new button for each prompt, because a view can have only one parent at a time.
std::shared_ptr<ui::Button> gotIt() {
  auto button = std::make_shared<ui::Button>();
  button->setTitle("我知道了");
  button->setTitleColor(verbo::buttonBrown());
  button->setBackgroundColor(ui::Color::clear());
  if (auto picture = ui::Image::named("verbo_bg_button_image_2")) {
    const auto size = picture->size();
    // The caps are half the picture's size rounded down, so its ends keep their shape when the
    // button is larger: a picture 41 wide gets a left cap of 20.
    button->setBackgroundImage(picture->stretchableImage(static_cast<int>(std::floor(size.width / 2)),
                                                         static_cast<int>(std::floor(size.height / 2))));
  }
  return button;
}

std::shared_ptr<ZQVImageAlertView> show(ui::AttributedString title, ui::AttributedString content,
                                        std::function<void(long)> block, bool closeHidden) {
  auto alert = ZQVImageAlertView::create();
  alert->imageName = "verbo_open_box_failed_image";
  alert->titleAtts = std::move(title);
  alert->contentAtts = std::move(content);
  // The picture, texts and buttons are set before showView; the press handler and the close
  // button's state follow it.
  alert->buttons = {gotIt()};
  alert->showView();
  alert->buttonClick = std::move(block);
  // The close button may be absent, hence the check before it is hidden or shown.
  if (alert->closeButton()) alert->closeButton()->setHidden(closeHidden);
  return alert;
}

}  // namespace verbo_prompts_detail

std::shared_ptr<ZQVImageAlertView> verbo_prompts::treasureBoxGetFail(std::function<void(long index)> block) {
  using namespace verbo_prompts_detail;
  return show(ui::AttributedString("领取宝箱失败", verbo::font(21, 21, 20, 20), verbo::rgb(245, 166, 35)),
              centred("本单元学习项都得到A\n才能打开宝箱", verbo::font(14, 13, 12, 12), verbo::grey(120)),
              std::move(block), false);
}

std::shared_ptr<ZQVImageAlertView> verbo_prompts::noExerciseData(std::function<void(long index)> block) {
  using namespace verbo_prompts_detail;
  // With the close button hidden, the prompt's own button is the one way offered to answer it.
  return show(ui::AttributedString("", verbo::font(21, 21, 20, 20), verbo::rgb(252, 97, 86)),
              centred("当前课文暂时没有练习\n你可以看看其他课文哦！", verbo::font(16, 16, 15, 15), verbo::grey(120)),
              std::move(block), true);
}
