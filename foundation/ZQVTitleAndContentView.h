#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/TextField.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The row's delegate gets the field's seven events with the platform's signatures.
using ZQVTitleAndContentViewDelegate = ui::TextFieldDelegate;

// A 50-point white, outlined input row: a grey title on the left, a text field on the right and,
// for choice rows (kinds 2 and 4), an arrow. The outline turns green while the field is edited.
// Kinds: 0 and 1 disabled field; 2 disabled with arrow; 3 enabled; 4 enabled with arrow.
class ZQVTitleAndContentView : public ui::View, public ui::TextFieldDelegate {
 public:
  using ui::View::View;
  // Of the frame only the y counts: the row is screen width − 2m wide at x = m, 50 high.
  static std::shared_ptr<ZQVTitleAndContentView> initWithFrame(const ui::Rect& frame, std::int64_t contentType);

  std::shared_ptr<ZQVTitleAndContentViewDelegate> deleate() const { return deleate_.lock(); }
  void setDeleate(const std::shared_ptr<ZQVTitleAndContentViewDelegate>& d) { deleate_ = d; }
  std::int64_t contentType() const { return contentType_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::TextField>& contentField() const { return contentField_; }
  const std::shared_ptr<ui::ImageView>& aImageView() const { return aImageView_; }
  // Runs on a tap anywhere on the row, instead of opening the field.
  std::function<void()> titleAndContentTap;

  void tap();

  // The row's own answers are always yes; each event is passed on to deleate().
  std::optional<bool> textFieldShouldBeginEditing(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  std::optional<bool> textFieldShouldEndEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                             const std::string& replacement) override;
  std::optional<bool> textFieldShouldClear(ui::TextField& field) override;
  std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
  const char* className() const override { return "ZQVTitleAndContentView"; }

 protected:
  void build(const ui::Rect& frame, std::int64_t contentType, bool second);
  bool second_ = false;

 private:
  void createViewSubView();
  std::weak_ptr<ZQVTitleAndContentViewDelegate> deleate_;
  std::int64_t contentType_ = 0;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::TextField> contentField_;
  std::shared_ptr<ui::ImageView> aImageView_;
};

// The same row with the field over the whole width (always enabled) and another arrow picture; a
// tap opens the field for every kind.
class ZQVTitleAndContentViewSecond : public ZQVTitleAndContentView {
 public:
  using ZQVTitleAndContentView::ZQVTitleAndContentView;
  static std::shared_ptr<ZQVTitleAndContentViewSecond> initWithFrame(const ui::Rect& frame, std::int64_t contentType);
  const char* className() const override { return "ZQVTitleAndContentViewSecond"; }
};
