#pragma once
#include <memory>

#include <string>

class BaseViewController;
class ZQVNoticeSendObjectTableViewCell;
namespace ui {
class TableViewCell;
}

// The choice lists' rows are 44 high; the last one closes the list with a grey line across the table.
inline constexpr double kChoiceRowHeight = 44;
void addLastChoiceRowLine(ui::TableViewCell& cell, double tableWidth);
// A fresh recipient row of the screen's width and `height` showing `text`, ticked or not, its own
// line moved half a point down and made half a point high (a hairline on the row's foot).
std::shared_ptr<ZQVNoticeSendObjectTableViewCell> recipientChoiceRow(const std::string& text, bool chosen,
                                                                     double height);

// A sign-out ("HOMESCHOOL_LOGINLOGOUT") answers none of a request's closures: the screen's wait
// overlay is closed then instead.
void closeWaitViewOnSignOut(const std::shared_ptr<BaseViewController>& screen);
