/*
 * Declares a list screen on which several subjects can be ticked, and the interface that carries
 * the result back to its opener. The offered and the chosen subjects are separate vectors held by
 * value, so a caller can preset the choice before the list has arrived. The subject request ends
 * in either queSucceed or queFail.
 */
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "accounts/ZQVTeacherSubjectModel.h"
#include "foundation/BaseTableViewController.h"

class ZQVSubjectListRequest;

class ZQVChoiceSubjectDelegate {
 public:
  virtual ~ZQVChoiceSubjectDelegate() = default;
  // The empty body makes the callback optional for a delegate. The vector is lent for the call, so
  // copy what is needed later.
  virtual void chooseSubject(const std::vector<ZQVTeacherSubjectModel>& subjects) {}
};

// "任课": the subjects of "/05/5" in the reply's order, a tick on each chosen one. Taps toggle
// subjects; "完成" hands the chosen ones (in the order chosen) to the delegate and closes.
class ZQVChoiceSubjectViewController : public BaseTableViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void rightItemAction() override;
  void queSucceed(const sys::Json& reply);
  void queFail(const sys::Error& error);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<ZQVTeacherSubjectModel>& contentArray() const { return contentArray_; }
  const std::vector<ZQVTeacherSubjectModel>& selectedArray() const { return selectedArray_; }
  // Replaces the whole choice and nothing more: rows already on screen are not redrawn from here.
  void setSelectedArray(std::vector<ZQVTeacherSubjectModel> subjects) { selectedArray_ = std::move(subjects); }
  std::shared_ptr<ZQVChoiceSubjectDelegate> chooseClassDelegate() const { return delegate_.lock(); }
  void setChooseClassDelegate(const std::shared_ptr<ZQVChoiceSubjectDelegate>& delegate) { delegate_ = delegate; }

 private:
  bool isChosen(const std::string& subjectId) const;

  std::vector<ZQVTeacherSubjectModel> contentArray_;
  std::vector<ZQVTeacherSubjectModel> selectedArray_;
  // Weak, so a delegate that owns this screen forms no ownership cycle with it.
  std::weak_ptr<ZQVChoiceSubjectDelegate> delegate_;
  std::shared_ptr<ZQVSubjectListRequest> subjectListQue_;
};
