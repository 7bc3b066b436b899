#pragma once
#include "groups/screens/ZQVGroupListViewController.h"

// The group list as the chat contacts' "群聊" opens it: the user's groups, nothing added.
class ZQVAddressListViewController final : public ZQVGroupListViewController {};
