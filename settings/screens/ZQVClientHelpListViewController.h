#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "settings/ZQVSettingCellShowModel.h"
#include "sys/JsonFwd.h"

namespace ui {
class WebView;
}
class ZQVClientHelpBotVIew;

// "帮助与客服": the frequent questions from "/08/1", each opening its answer, above the help bar
// (the hotline and the feedback form). The list is asked for once, when the screen loads.
class ZQVClientHelpListViewController : public BaseTableViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadDataSource();
  // Rows from a reply: one per object of "data" (missing, not a list: none).
  void showReply(const sys::Json& reply);

  // The help bar of a help screen: the hotline asks and calls through a zero-size web view kept in
  // `callWebView`; feedback pushes a new form. Both hold the screen weakly.
  static std::shared_ptr<ZQVClientHelpBotVIew> makeHelpBar(const std::shared_ptr<BaseViewController>& screen,
                                                           std::shared_ptr<ui::WebView>& callWebView);

  // --- Table ---
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<ZQVSettingCellShowModel>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ZQVClientHelpBotVIew>& clientHelpBotView();

 private:
  std::vector<ZQVSettingCellShowModel> dataSource_;
  std::shared_ptr<ZQVClientHelpBotVIew> clientHelpBotView_;
  std::shared_ptr<ui::WebView> callWebView_;
};
