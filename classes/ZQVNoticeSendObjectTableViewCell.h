#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A recipient row: the tick at the left, the text, the row's separator from x 40 along its foot
// and its background. Its views follow the height a list gives the row.
class ZQVNoticeSendObjectTableViewCell : public ui::TableViewCell {
 public:
  ZQVNoticeSendObjectTableViewCell();
  // The row height: the height of one line in the row's font plus 24.
  static double noticeSendObjectTableCellH();
  // Fills the row; the first row gets a hairline along its top, the last one along its bottom in
  // place of its own separator.
  void showClass(const std::string& className, bool chosen, bool first, bool last);

  const std::shared_ptr<ui::ImageView>& iv() const { return iv_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::View>& topLine() const { return topLine_; }
  const std::shared_ptr<ui::View>& bottomLine() const { return bottomLine_; }

 private:
  std::shared_ptr<ui::ImageView> iv_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::View> line_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::View> topLine_;
  std::shared_ptr<ui::View> bottomLine_;
};
