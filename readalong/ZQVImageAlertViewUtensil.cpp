/*
 * Builds the picture prompts from one shared routine, `show`, which fills an alert, puts it up,
 * connects the callback and hides or shows the close button. The public methods only choose
 * picture, texts, colour, button title and `Skin`; the two scoring prompts go through
 * `auditScore`, which also picks the text. Nothing is kept here: the alert is returned, and the
 * caller has to hold it to take it away later.
 */
#include "readalong/ZQVImageAlertViewUtensil.h"

#include <cmath>
#include <string>

#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVImageAlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace image_alert_utensil_detail {

const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);
const ui::Color kAlertRed = ui::Color::rgb256(252, 97, 86);

// Changes the look of the button only; picture, title and content are the same for both values.
enum class Skin { Spoken, Verbo };

ui::AttributedString titleText(const std::string& text, const ui::Color& color) {
  return ui::AttributedString(text, ui::Font::systemFont(layoutL(21, 21, 20, 20)), color);
}

// `large` raises each of the four sizes handed to `layoutL` by 2 or 3 points, such as 14 to 16 and
// 12 to 15. Centring goes with the fixed line breaks inside the texts.
ui::AttributedString contentText(const std::string& text, bool large = false) {
  const double size = large ? layoutL(16, 16, 15, 15) : layoutL(14, 13, 12, 12);
  ui::AttributedString content(text, ui::Font::systemFont(size), ui::Color::rgb256(120, 120, 120));
  content.lineSpacing = 8;
  content.alignment = ui::TextAlignment::Center;
  return content;
}

std::shared_ptr<ui::Button> button(const std::string& title, Skin skin) {
  auto made = std::make_shared<ui::Button>();
  made->setTitle(title);
  if (skin == Skin::Spoken) {
    made->setTitleColor(ui::Color::white());
    made->setBackgroundColor(kThemeGreen);
    made->setBorderColor(kThemeGreen);
    made->setBorderWidth(0.5);
  } else {
    // The picture is the whole background here. If it cannot be found, the button still works but
    // shows only its brown title.
    made->setBackgroundColor(ui::Color::clear());
    made->setTitleColor(ui::Color::rgb256(129, 73, 25));
    if (auto picture = ui::Image::named("verbo_bg_button_image_2")) {
      const auto size = picture->size();
      // The caps are half the picture's size, rounded down: 51 by 40 gives 25 and 20. The corners
      // so keep their shape when the button is wider than the picture.
      made->setBackgroundImage(picture->stretchableImage(static_cast<int>(std::floor(size.width / 2)),
                                                         static_cast<int>(std::floor(size.height / 2))));
    }
  }
  return made;
}

// Steps shared by every prompt: picture, title, content, button, show, callback, close button.
std::shared_ptr<ZQVImageAlertView> show(const char* picture, const ui::AttributedString& title, const char* content,
                                        const std::string* buttonTitle, Skin skin, ZQVImageAlertViewUtensil::Block block,
                                        bool closeHidden, bool largeContent = false) {
  auto alert = ZQVImageAlertView::create();
  alert->imageName = picture;
  alert->titleAtts = title;
  // A null `content` leaves the alert's own value alone, as the downloading prompts do.
  if (content) alert->contentAtts = contentText(content, largeContent);
  // A null and an empty title both mean no button. `auditScore` relies on the second case for its
  // waiting form.
  if (buttonTitle && !buttonTitle->empty()) alert->buttons = {button(*buttonTitle, skin)};
  alert->showView();
  // An empty callback is not wrapped, because calling an empty `std::function` throws.
  if (block) alert->buttonClick = [block = std::move(block)](long index) { block(index); };
  // With the close button hidden and no button set, the child has no way to close the prompt, so
  // the caller has to remove it.
  if (alert->closeButton()) alert->closeButton()->setHidden(closeHidden);
  return alert;
}

const char* const kNetWorkErrorContent = "请确保在良好的网络环境\n下朗读";
const char* const kDownLoadErrorContent = "由于网络原因下载失败\n请稍后重试";
const ui::Color kBoxOrange = ui::Color::rgb256(245, 166, 35);
// These are strings and not plain literals because `show` takes the title by pointer, with null
// standing for no button.
const std::string kRetry = "重试";
const std::string kDownLoadAgain = "重新下载";
const std::string kGotIt = "我知道了";

// The scoring prompt: with a button naming what comes next, or the waiting text and no control.
std::shared_ptr<ZQVImageAlertView> auditScore(const std::string& buttonTitle, Skin skin,
                                              ZQVImageAlertViewUtensil::Block block) {
  const char* content = buttonTitle.empty() ? "岚舟网老师正在奋力批改\n请同学耐心等待..." : "你可以先去完成下一项学习内容";
  // The address of `buttonTitle` is used only while `show` runs and is not kept, so a temporary
  // from the caller will do.
  return show("prompt_binding_phone_image_3", titleText("作业批改中", kThemeGreen), content, &buttonTitle, skin,
              std::move(block), true);
}

}  // namespace image_alert_utensil_detail

using namespace image_alert_utensil_detail;

// No callback and no control: the prompt stays until the caller removes it, whether the download
// worked or failed.
std::shared_ptr<ZQVImageAlertView> ZQVImageAlertViewUtensil::spokenDownLoading() {
  return show("prompt_binding_phone_image_1", titleText("原音下载中", kThemeGreen), nullptr, nullptr, Skin::Spoken,
              nullptr, true);
}

// The close button stays visible, so the callback has to tell the two indexes apart: one gives up,
// the other tries again.
std::shared_ptr<ZQVImageAlertView> ZQVImageAlertViewUtensil::spokenDownLoadErrorBlock(Block block) {
  return show("prompt_binding_phone_image_2", titleText("下载失败", kAlertRed), kDownLoadErrorContent, &kDownLoadAgain,
              Skin::Spoken, std::move(block), false);
}

std::shared_ptr<ZQVImageAlertView> ZQVImageAlertViewUtensil::spokenNetWorkErrorBlock(Block block) {
  return show("prompt_binding_phone_image_2", titleText("网络请求失败", kAlertRed), kNetWorkErrorContent, &kRetry,
              Skin::Spoken, std::move(block), false);
}

std::shared_ptr<ZQVImageAlertView> ZQVImageAlertViewUtensil::verBoNetWorkErrorBlock(Block block) {
  return show("prompt_binding_phone_image_2", titleText("网络请求失败", kAlertRed), kNetWorkErrorContent, &kRetry,
              Skin::Verbo, std::move(block), false);
}

// The title alone decides the form: a name gives the button and the text about going on, an empty
// string the waiting text. The close button is hidden in both, so the callback can only come from
// the button.
std::shared_ptr<ZQVImageAlertView> ZQVImageAlertViewUtensil::spokenHomeWorkReadAuditScoreButtonTitle(
    const std::string& buttonTitle, Block block) {
  return auditScore(buttonTitle, Skin::Spoken, std::move(block));
}

std::shared_ptr<ZQVImageAlertView> ZQVImageAlertViewUtensil::verBoReadAuditScoreButtonTitle(const std::string& buttonTitle,
                                                                                            Block block) {
  return auditScore(buttonTitle, Skin::Verbo, std::move(block));
}

std::shared_ptr<ZQVImageAlertView> ZQVImageAlertViewUtensil::verBoDownLoading() {
  return show("prompt_binding_phone_image_1", titleText("原音下载中", kThemeGreen), nullptr, nullptr, Skin::Verbo,
              nullptr, true);
}

// Same picture and texts as the spoken prompt, so a change to the shared constants shows in both
// sections.
std::shared_ptr<ZQVImageAlertView> ZQVImageAlertViewUtensil::verBoDownLoadErrorBlock(Block block) {
  return show("prompt_binding_phone_image_2", titleText("下载失败", kAlertRed), kDownLoadErrorContent, &kDownLoadAgain,
              Skin::Verbo, std::move(block), false);
}

std::shared_ptr<ZQVImageAlertView> ZQVImageAlertViewUtensil::verboTreasureBoxGetFailBlock(Block block) {
  return show("verbo_open_box_failed_image", titleText("领取宝箱失败", kBoxOrange), "本单元学习项都得到A\n才能打开宝箱",
              &kGotIt, Skin::Verbo, std::move(block), false);
}

// The button is the only control, and a tap does not take the prompt down by itself, so the
// callback has to do it. This is the one prompt with the larger content text.
std::shared_ptr<ZQVImageAlertView> ZQVImageAlertViewUtensil::verBoNoExerciseDataBlock(Block block) {
  return show("verbo_open_box_failed_image", titleText("", kAlertRed), "当前课文暂时没有练习\n你可以看看其他课文哦！", &kGotIt,
              Skin::Verbo, std::move(block), true, true);
}
