/*
 * Declares the nickname variant of the text editor, which overrides the editor's hooks and shares
 * ownership of the member record they read and update.
 */
#pragma once
#include <memory>

#include "groups/screens/GroupTextEditorViewController.h"

struct ZQVChatGroupMember;

// "我在本群的昵称": the signed-in user's nickname in a group ("/05/15"); only for the user's own
// member record.
class ZQVModifyGroupNickNameViewController : public GroupTextEditorViewController {
 public:
  // Set the record before the editor is used: with null the start text is empty and refusal()
  // gives its message.
  void setMember(std::shared_ptr<ZQVChatGroupMember> member) { member_ = std::move(member); }
  const std::shared_ptr<ZQVChatGroupMember>& member() const { return member_; }
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

 protected:
  Texts texts() const override;
  std::string startText() const override;
  std::string refusal() const override;
  void send(const std::string& text, Done done) override;
  Store storeAction(const std::string& text) const override;

 private:
  std::shared_ptr<ZQVChatGroupMember> member_;
};
