#pragma once
#include <memory>
#include <string>

#include "readalong/ZQVLinkReadFocusCell.h"

// One row of the word reading screen: the word ("BrandSans-Semibold" 50/50/40/40 when current)
// over its meaning, both centred.
class ZQVWordLinkReadTableViewCell : public ZQVLinkReadFocusCell {
 public:
  using ZQVLinkReadFocusCell::ZQVLinkReadFocusCell;
  static std::shared_ptr<ZQVWordLinkReadTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier);
  const char* className() const override { return "ZQVWordLinkReadTableViewCell"; }

 protected:
  double englishFontSize() const override { return 50; }
  bool holderSkipsEmptyChinese() const override { return false; }
  ui::TextAlignment labelAlignment() const override { return ui::TextAlignment::Center; }
};
