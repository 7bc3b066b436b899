/*
 * Measures texts, fits a label to its text and makes pictures for screens laid out by hand. The
 * plain-text measuring methods wrap text and font into an attributed text and end in
 * attributedText, while alignLabelWithTop measures with the label's own font and line-break mode.
 */
#include "foundation/ZQVCustomExtraUI.h"

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVObjectUtil.h"
#include "ui/Label.h"

ui::Size ZQVCustomExtraUI::attributedText(const ui::AttributedString& text, ui::Size size) {
  ui::TextBox box;
  box.size = size;
  box.usesLineFragmentOrigin = true;
  return ui::measureText(text, box);
}

ui::Size ZQVCustomExtraUI::adjustWithFont(const ui::Font& font, const std::string& text, ui::Size size) {
  if (!ZQVObjectUtil::isValidString(text)) return size;
  return attributedText(ui::AttributedString(text, font), size);
}

ui::Size ZQVCustomExtraUI::adjustWithAutoFont(const ui::Font& font, const std::string& text, ui::Size size,
                                              ui::LineBreakMode mode) {
  ui::AttributedString attributed(text, font, ui::Color::black());
  // attributedText takes no mode of its own, so it must travel with the text. Unlike
  // adjustWithFont, this method measures an empty text too.
  attributed.lineBreakMode = mode;
  return attributedText(attributed, size);
}

void ZQVCustomExtraUI::alignLabelWithTop(ui::Label& label) {
  auto frame = label.frame();
  auto size = ui::measureText(label.text(), label.font(), {frame.width(), 999}, label.lineBreakMode());
  label.setFrame({frame.x(), frame.y(), frame.width(), size.height});
}

ui::ImagePtr ZQVCustomExtraUI::imageWithColor(const ui::Color& color, ui::Size size) {
  return ui::Image::withColor(color, size, 1.0);
}

ui::ImagePtr ZQVCustomExtraUI::reSizeImage(const ui::ImagePtr& image, ui::Size size) {
  if (!image) return nullptr;
  return image->withScale(1.0)->scaledToSize(size);
}

// layoutL(19, 18, 17, 17) gives 19 at 736 points and 18 at 667.
double layoutL(double iphone6plus, double iphone6, double iphone5, double iPhone4) {
  return ZQVCustomExtra::layoutiphone6plus(iphone6plus, iphone6, iphone5, iPhone4);
}
