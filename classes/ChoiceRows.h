#pragma once

namespace ui {
class TableViewCell;
}

// The choice lists' rows are 44 high; the last one closes the list with a grey line across the table.
inline constexpr double kChoiceRowHeight = 44;
void addLastChoiceRowLine(ui::TableViewCell& cell, double tableWidth);
