#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/Control.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace ui {

class Label;
class ImageView;

enum class ButtonType { Custom, System };

// A control with a title and a picture per state (normal, highlighted, selected, disabled and
// their combinations), over an optional background picture per state. Disabled, it draws each
// picture it has no disabled one of its own for dimmed (while it adjusts its pictures when
// disabled, as it does unless told not to), and its title in the disabled state's colour: the
// normal one unless one was set for it, a system button's grey.
class Button : public Control {
 public:
  explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = {});
  explicit Button(const Rect& frame) : Button(ButtonType::Custom, frame) {}
  static std::shared_ptr<Button> buttonWithType(ButtonType type) { return std::make_shared<Button>(type); }

  ButtonType buttonType() const { return type_; }

  void setTitle(const std::string& title, unsigned state = ControlState::Normal);
  void setTitleColor(const Color& color, unsigned state = ControlState::Normal);
  void setAttributedTitle(std::optional<AttributedString> title, unsigned state = ControlState::Normal);
  void setImage(ImagePtr image, unsigned state = ControlState::Normal);
  void setBackgroundImage(ImagePtr image, unsigned state = ControlState::Normal);
  // What a state shows: its own setting, else the normal one.
  std::string titleForState(unsigned state) const;
  Color titleColorForState(unsigned state) const;
  ImagePtr imageForState(unsigned state) const;
  ImagePtr backgroundImageForState(unsigned state) const;
  std::string currentTitle() const { return titleForState(state()); }
  ImagePtr currentImage() const { return imageForState(state()); }
  ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

  // The title label and image view (made on first use; the button keeps their text and picture in
  // step with its state).
  std::shared_ptr<Label> titleLabel();
  std::shared_ptr<ImageView> imageView();

  const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& insets);
  const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(const EdgeInsets& insets);
  bool adjustsImageWhenHighlighted() const { return dimsHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool on) { dimsHighlighted_ = on; }
  bool adjustsImageWhenDisabled() const { return dimsDisabled_; }
  void setAdjustsImageWhenDisabled(bool on) { dimsDisabled_ = on; }
  bool showsTouchWhenHighlighted() const { return showsTouch_; }
  void setShowsTouchWhenHighlighted(bool on) { showsTouch_ = on; }

  // Frames of the picture and the title inside the bounds for the current state.
  Rect imageRect() const;
  Rect titleRect() const;

  void setHighlighted(bool highlighted) override;
  void setSelected(bool selected) override;
  void setEnabled(bool enabled) override;
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "Button"; }

 private:
  template <class T>
  static const T* lookup(const std::map<unsigned, T>& map, unsigned state);
  void refresh();
  AttributedString titleText() const;
  Size titleSize() const;
  Size imageSize() const;
  void placeContent(Rect& imageRect, Rect& titleRect) const;
  // The opacity a picture of `pictures` is drawn with in the current state.
  double pictureAlpha(const std::map<unsigned, ImagePtr>& pictures) const;

  ButtonType type_;
  std::map<unsigned, std::string> titles_;
  std::map<unsigned, Color> titleColors_;
  std::map<unsigned, AttributedString> attributedTitles_;
  std::map<unsigned, ImagePtr> images_;
  std::map<unsigned, ImagePtr> backgrounds_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  EdgeInsets contentInsets_, titleInsets_, imageInsets_;
  bool dimsHighlighted_ = true;
  bool dimsDisabled_ = true;
  bool showsTouch_ = false;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace ui
