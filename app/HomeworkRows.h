#pragma once

// Finding a homework among a homework list's rows (the tab's, the history's), for the demo walks.

#include <cstddef>
#include <variant>

#include "homework/ZQVChildUpHomeWorkModel.h"

namespace walk_steps {

// The first of `rows` holding a homework that `wanted` picks, or -1.
template <typename Rows, typename Wanted>
int homeworkRow(const Rows& rows, Wanted wanted) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (const auto* homework = std::get_if<HomeWorkPtr>(&rows[i]); homework && *homework && wanted(**homework))
      return static_cast<int>(i);
  return -1;
}

}  // namespace walk_steps
