#include "classes/ChoiceRows.h"

#include "ui/TableViewCell.h"

void addLastChoiceRowLine(ui::TableViewCell& cell, double tableWidth) {
  auto line = std::make_shared<ui::View>(ui::Rect(0, kChoiceRowHeight - 0.5, tableWidth, 0.5));
  line->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  cell.addSubview(line);
}
