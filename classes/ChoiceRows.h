#pragma once
#include <memory>

class BaseViewController;
namespace ui {
class TableViewCell;
}

// The choice lists' rows are 44 high; the last one closes the list with a grey line across the table.
inline constexpr double kChoiceRowHeight = 44;
void addLastChoiceRowLine(ui::TableViewCell& cell, double tableWidth);

// A sign-out ("HOMESCHOOL_LOGINLOGOUT") answers none of a request's closures: the screen's wait
// overlay is closed then instead.
void closeWaitViewOnSignOut(const std::shared_ptr<BaseViewController>& screen);
