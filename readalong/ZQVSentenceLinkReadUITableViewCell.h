#pragma once
#include <memory>
#include <string>

#include "readalong/ZQVLinkReadFocusCell.h"

// One row of the sentence and extended-reading screens: the sentence ("BrandSans-Semibold"
// 40/40/32/32 when current) over its Chinese explanation, left-aligned; without an explanation the
// text block is the sentence alone, centred in the row.
class ZQVSentenceLinkReadUITableViewCell : public ZQVLinkReadFocusCell {
 public:
  using ZQVLinkReadFocusCell::ZQVLinkReadFocusCell;
  static std::shared_ptr<ZQVSentenceLinkReadUITableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier);
  const char* className() const override { return "ZQVSentenceLinkReadUITableViewCell"; }

 protected:
  double englishFontSize() const override { return 40; }
  bool holderSkipsEmptyChinese() const override { return true; }
  ui::TextAlignment labelAlignment() const override { return ui::TextAlignment::Left; }
};
