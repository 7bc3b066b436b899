#pragma once
#include <optional>
#include <string>

// One row of a settings-style list: its id, its name, the detail text at its right and an icon.
// Lists pick a row's action by its id as text. An empty iconName means the row has no icon.
struct ZQVSettingCellShowModel {
  std::string cellId;
  std::string name;
  std::string specifier;
  std::string iconName;

  // A missing detail reads as "".
  static ZQVSettingCellShowModel initCellId(std::string cellId, std::string cellName,
                                            const std::optional<std::string>& cellSpecifier) {
    return {std::move(cellId), std::move(cellName), cellSpecifier.value_or(""), ""};
  }
  static ZQVSettingCellShowModel initCellId(std::string cellId, std::string cellIcon, std::string cellName,
                                            const std::optional<std::string>& cellSpecifier) {
    auto model = initCellId(std::move(cellId), std::move(cellName), cellSpecifier);
    model.iconName = std::move(cellIcon);
    return model;
  }
  void setSpecifier(std::string text) { specifier = std::move(text); }
};
