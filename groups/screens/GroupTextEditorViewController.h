#pragma once
#include <functional>
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "sys/Error.h"
#include "ui/TextField.h"

// What the group name and nickname editors share: one field of at most 15 UTF-16 units under the
// navigation bar, saved by the right item "保存" with a wait overlay; success stores the text and
// pops the screen, a failure shows the service's message and keeps the text. A save under way
// takes no second tap. A success is stored even when the parent went back before it came, unless
// that parent has signed out by then; only a screen still on top is popped.
class GroupTextEditorViewController : public BaseViewController, public ui::TextFieldDelegate {
 public:
  static constexpr std::size_t kMaxUnits = 15;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void rightItemAction() override;
  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  const std::shared_ptr<ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<ui::View>& line1() const { return line1_; }
  bool saving() const { return saving_; }

 protected:
  struct Texts {
    std::string title, emptyNotice, longNotice, waitText;
  };
  using Done = std::function<void(const std::optional<sys::Error>& error)>;
  virtual Texts texts() const = 0;
  virtual std::string startText() const = 0;
  // Refuses the save before anything is sent, with a notice of its own; empty: allowed.
  virtual std::string refusal() const { return ""; }
  virtual void send(const std::string& text, Done done) = 0;
  // What a success stores: it holds the record, not the screen, which may be gone by then.
  using Store = std::function<void()>;
  virtual Store storeAction(const std::string& text) const = 0;

 private:
  std::shared_ptr<ui::TextField> nameField_;
  std::shared_ptr<ui::View> line1_;
  bool saving_ = false;
};
