#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"
#include "ui/Text.h"

namespace ui {
class Label;
}

// What the word and sentence rows of the reading screens share: an English line over its Chinese
// meaning in a white holder centred in the row, drawn at full size for the current item and at 0.6
// of every size and opacity for any other row, however far away. Every filling sets all fonts,
// colours and frames again, so a reused row carries nothing over.
class ZQVLinkReadFocusCell : public ui::TableViewCell {
 public:
  ZQVLinkReadFocusCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The focus rule: `value` at distance 0 (or less), `value` × `factor` otherwise.
  static double original(long distance, double value, double factor);
  // Row height for (row, focus row): 200/200/160/160 by screen, reduced by the rule.
  static double cellHitem(long item, long focusItem);

  // Fills the row; the screen sets the row's frame (table width × cellHitem) first.
  virtual void showCellitem(long item, long focusItem, const std::string& engilshT, const std::string& chineseT);
  virtual void showEngilshLabel(const std::string& text, long item, long focusItem);
  virtual void showChineseLabel(const std::string& text, long item, long focusItem);

  const std::shared_ptr<ui::View>& labelBgView() const { return labelBgView_; }
  const std::shared_ptr<ui::Label>& engilshLabel() const { return engilshLabel_; }
  const std::shared_ptr<ui::Label>& chineseLabel() const { return chineseLabel_; }

 protected:
  virtual void createElement();
  // The English font size of the focused row (before reduction).
  virtual double englishFontSize() const = 0;
  // Whether an empty Chinese text leaves the holder as high as the English label alone.
  virtual bool holderSkipsEmptyChinese() const = 0;
  virtual ui::TextAlignment labelAlignment() const = 0;

 private:
  std::shared_ptr<ui::View> labelBgView_;
  std::shared_ptr<ui::Label> engilshLabel_;
  std::shared_ptr<ui::Label> chineseLabel_;
  double gap_ = 0;
};
