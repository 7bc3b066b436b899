#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

class Label;
class ImageView;
class Button;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

// One row of a table. Subclasses put their views into contentView(); the labels and the image
// view of the standard styles are made on first use. A table reuses cells by their identifier
// and calls prepareForReuse() before handing one out again.
class TableViewCell : public View {
 public:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = "");
  ~TableViewCell() override;

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Called by the table before a dequeued cell is returned; the base resets selection, editing and
  // a shown delete button.
  virtual void prepareForReuse();

  const ViewPtr& contentView();
  const std::shared_ptr<Label>& textLabel();
  // None in the default style.
  std::shared_ptr<Label> detailTextLabel();
  const std::shared_ptr<ImageView>& imageView();

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);
  const ViewPtr& accessoryView() const { return accessoryView_; }
  void setAccessoryView(const ViewPtr& view);

  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
  const ViewPtr& backgroundView() const { return backgroundView_; }
  void setBackgroundView(const ViewPtr& view);
  // Shown behind the content while the cell is selected or highlighted; a grey view by default.
  ViewPtr selectedBackgroundView();
  void setSelectedBackgroundView(const ViewPtr& view);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated);
  void setSelected(bool selected) { setSelected(selected, false); }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated);

  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated);
  // The delete button a swipe (or the editing control) reveals; its title comes from the table.
  bool showsDeleteConfirmation() const { return deleteButton_ != nullptr; }
  std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }

  const EdgeInsets& separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const EdgeInsets& insets);

  void layoutSubviews() override;
  void didMoveToSuperview() override;
  const char* className() const override { return "TableViewCell"; }

 private:
  friend class TableView;
  void applySeparator(TableViewCellSeparatorStyle style, const Color& color, const EdgeInsets& tableInset);
  void showDeleteConfirmation(const std::string& title, std::function<void()> onTap);
  void hideDeleteConfirmation();
  void updateSelectionLook();
  // Subviews join the tree once the cell is owned (a view cannot adopt children while it is made).
  void ensureSubviews();
  bool subviewsAttached_ = false;
  ViewPtr makeAccessory() const;

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  ViewPtr contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  ViewPtr accessoryView_;
  ViewPtr shownAccessory_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  ViewPtr backgroundView_;
  ViewPtr selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  std::shared_ptr<Button> deleteButton_;
  EdgeInsets separatorInset_{0, 15, 0, 0};
  bool ownSeparatorInset_ = false;
  ViewPtr separator_;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace ui
