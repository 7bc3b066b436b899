/*
 * Declares a table of children with tick marks and the row it uses. A row passes a tap on its
 * relation area to its delegate, and the screen is both that delegate and the relation picker's,
 * so the tap arrives in bingDingCell and the picked relation in relationPickerPickerViewNotice.
 * The ticked children and the relation ids are kept in vectors of the screen, apart from the list
 * it is given. Whoever opens the screen hands over the children, the phone and the page type
 * through plain setters.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "children/ZQVRelationPickerView.h"
#include "foundation/BaseTableViewController.h"
#include "ui/TableViewCell.h"

namespace ui {
// Forward declarations are enough because the header holds these types only through shared_ptr and
// references; a source file that calls their members needs the full headers.
class Button;
class ImageView;
class Label;
}  // namespace ui
class ZQVUserInfoModel;
class ZQVBingDingChildListTableViewCell;

// The callback has an empty body, so an implementer that has no use for the tap can leave it out.
class ZQVBingDingChildListCellDelegate {
 public:
  virtual ~ZQVBingDingChildListCellDelegate() = default;
  // The relation area of a row was tapped.
  virtual void bingDingCell(ZQVBingDingChildListTableViewCell& cell) {}
};

// One found child: tick, name, school and class, and (for a child without a relation yet) the
// relation area "请选择与孩子的关系" or "我是孩子的 …".
class ZQVBingDingChildListTableViewCell : public ui::TableViewCell {
 public:
  ZQVBingDingChildListTableViewCell();
  // isRelation is passed separately here, to listCellTableViewH and to showVIew, and the cell has
  // no field that keeps it, so the caller has to give one row the same value in each call.
  static std::shared_ptr<ZQVBingDingChildListTableViewCell> initWithStyle(const std::string& reuseIdentifier,
                                                                         bool isRelation);
  // Static because a table asks for a row's height without having a cell for it.
  static double listCellTableViewH(bool isRelation);
  void showVIew(const std::shared_ptr<ZQVUserInfoModel>& child, bool isRelation);
  void tap();

  // Null when no delegate was set or the delegate has since been destroyed, so test the result
  // before calling through it.
  std::shared_ptr<ZQVBingDingChildListCellDelegate> cdelegate() const { return cdelegate_.lock(); }
  // Held weakly: a row must not keep its screen alive, as the screen's table in turn holds the
  // row.
  void setCdelegate(const std::shared_ptr<ZQVBingDingChildListCellDelegate>& d) { cdelegate_ = d; }
  const std::shared_ptr<ZQVUserInfoModel>& child() const { return child_; }
  const std::shared_ptr<ui::View>& cellBgView() const { return cellBgView_; }
  const std::shared_ptr<ui::ImageView>& chooseImageView() const { return chooseImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& schoolLabel() const { return schoolLabel_; }
  const std::shared_ptr<ui::Label>& relationLabel() const { return relationLabel_; }
  const std::shared_ptr<ui::Button>& relationButton() const { return relationButton_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const std::shared_ptr<ui::View>& line1() const { return line1_; }
  const char* className() const override { return "ZQVBingDingChildListTableViewCell"; }

 private:
  void createCellSubView();
  std::weak_ptr<ZQVBingDingChildListCellDelegate> cdelegate_;
  std::shared_ptr<ZQVUserInfoModel> child_;
  std::shared_ptr<ui::View> cellBgView_;
  std::shared_ptr<ui::ImageView> chooseImageView_;
  std::shared_ptr<ui::Label> nameLabel_, schoolLabel_, relationLabel_;
  std::shared_ptr<ui::Button> relationButton_;
  std::shared_ptr<ui::View> line_, line1_;
};

// "孩子信息": the children the service found for the parent's phone. The parent ticks theirs, each
// with a relation, and binds them at once ("/03/6/0"), or skips; the finish page follows either way.
class ZQVBingDingChildListViewController : public BaseTableViewController,
                                           public ZQVBingDingChildListCellDelegate,
                                           public ZQVRelationPickerViewDelegate {
 public:
  const std::vector<std::shared_ptr<ZQVUserInfoModel>>& dataSource() const { return dataSource_; }
  // Swaps the list and nothing more: the table is not reloaded, and selectedArray_ and
  // relationids_ keep what they held. The vector is moved in, but its elements are shared
  // pointers, so the models stay shared with the caller.
  void setDataSource(std::vector<std::shared_ptr<ZQVUserInfoModel>> children) { dataSource_ = std::move(children); }
  // 1 after registration: no way back into the registration road.
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  const std::string& phone() const { return phone_; }
  void setPhone(const std::string& phone) { phone_ = phone; }
  // The phone as the header shows it: five characters from the fourth masked, what exists of them.
  static std::string maskedPhone(const std::string& phone);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void tableviewHeaderView();
  void lowButtonView();
  void bingingButtonEnable();
  void bingingCilck();
  void skipCilck();
  void popPage();
  void getMsgList();

  // With one section, the row number alone tells the rows apart.
  int numberOfSectionsInTableView(ui::TableView& tableView) override { return 1; }
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void bingDingCell(ZQVBingDingChildListTableViewCell& cell) override;
  void relativeClick();
  bool isRelationPickerView();
  void relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) override;

  const std::vector<std::string>& relationids() const { return relationids_; }
  const std::vector<std::shared_ptr<ZQVUserInfoModel>>& selectedArray() const { return selectedArray_; }
  // The view pointers start out null and stay so until the code that builds the views assigns
  // them.
  const std::shared_ptr<ui::Button>& bindingButton() const { return bindingButton_; }
  const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }
  const std::shared_ptr<ZQVRelationPickerView>& relationPickerView() const { return relationPickerView_; }

 private:
  // Ticks are looked up by user id, not by row or by object.
  bool isTicked(const std::string& userId) const;
  void untick(const std::string& userId);

  std::vector<std::shared_ptr<ZQVUserInfoModel>> dataSource_;
  int pageType_ = 0;
  std::string phone_;
  std::vector<std::string> relationids_;
  std::vector<std::shared_ptr<ZQVUserInfoModel>> selectedArray_;
  std::shared_ptr<ZQVUserInfoModel> sUserModel_;
  std::shared_ptr<ZQVRelationPickerView> relationPickerView_;
  std::shared_ptr<ui::Button> bindingButton_, skipButton_;
  // A shared_ptr<void> can own an object of any class and still destroys it correctly, so the
  // header needs to know nothing about what is kept alive here.
  std::shared_ptr<void> inFlight_;
};
