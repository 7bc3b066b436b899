/*
 * Declares the group-name variant of the text editor, which overrides the editor's hooks and keeps
 * the group they all work on.
 */
#pragma once
#include <memory>

#include "groups/screens/GroupTextEditorViewController.h"

struct ZQVChatGroupModel;

// "群名称": renames a group ("/05/16"); only a manager of the group may save.
class ZQVModifyGroupNameViewController : public GroupTextEditorViewController {
 public:
  // Set the group before the editor is used: without one the start text is empty and refusal()
  // turns the rename down.
  void setZqvGroup(std::shared_ptr<ZQVChatGroupModel> group) { zqvGroup_ = std::move(group); }
  const std::shared_ptr<ZQVChatGroupModel>& zqvGroup() const { return zqvGroup_; }

 protected:
  Texts texts() const override;
  std::string startText() const override;
  std::string refusal() const override;
  void send(const std::string& text, Done done) override;
  Store storeAction(const std::string& text) const override;

 private:
  std::shared_ptr<ZQVChatGroupModel> zqvGroup_;
};
