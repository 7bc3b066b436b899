#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
class ScrollView;
class TextField;
class TextFieldDelegate;
class TextView;
class TextViewDelegate;
class View;
}  // namespace ui

// The form both composers write in: the recipients (caption, names in green, the choose button),
// a title field and a text view with its placeholder and the counter below. Built into a screen's
// view; the screen keeps it and handles its inputs' delegate calls.
struct NoticeComposeForm {
  static constexpr std::size_t kTitleLimit = 20;
  static constexpr std::size_t kTextLimit = 140;

  // How the boxes stand: the gap above each box and the recipients box's height for one line.
  struct Layout {
    double gap = 20;
    double topHeight = 50;
  };

  // Builds the form into `view` (grey background, a scroll view, a tap that ends editing).
  void build(ui::View& view, const std::string& recipientsCaption, Layout layout,
             const std::shared_ptr<ui::TextFieldDelegate>& fieldDelegate,
             const std::shared_ptr<ui::TextViewDelegate>& textDelegate, std::function<void()> choose);
  // Shows the recipients' names and moves the boxes below them.
  void setRecipients(const std::string& names);
  void relayout();
  // "还可输入%lu字" in light grey, or "超出%lu字" in red beyond the limit; also hides the placeholder.
  void showCount();
  // The notice of the first failed check before a send (`noRecipients` when none is chosen), or
  // null when the form may go.
  const char* problem(const char* noRecipients) const;
  void endEditing();

  Layout layout;
  long totalNumber = static_cast<long>(kTextLimit);
  std::shared_ptr<ui::ScrollView> sv;
  std::shared_ptr<ui::View> topView, titleBgView, textBgView;
  std::shared_ptr<ui::Button> bookmarkBtn;
  std::shared_ptr<ui::Label> noftTitleClassLabel, noftClassLabel, noftTitleTitleLabel, noftTextPLabel, countLabel;
  std::shared_ptr<ui::TextField> noftTitleField;
  std::shared_ptr<ui::TextView> tv;
  // Top and foot lines of the three boxes.
  std::vector<std::shared_ptr<ui::View>> lines;
};

// The text without spaces and tabs at either end.
std::string trimNoticeSpacesAndTabs(const std::string& text);
