#pragma once
#include <optional>
#include <string>

// One row of a settings-style list: its id, its name, the detail text at its right and an icon.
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
  void setSpecifier(std::string text) { specifier = std::move(text); }
};
