#pragma once
#include <algorithm>
#include <cmath>
#include <optional>

#include "render/QtText.h"
#include "ui/Label.h"

// What a label draws, read the way the text layer lays it out.
namespace test {

// Whether `label` draws its text whole, as the text layer lays it out to draw it in the label: no
// line cut or elided for its width, none left out of its height or its number of lines.
inline bool drawsWhole(const ui::Label& label) {
  if (label.text().empty() || label.bounds().width() <= 0) return true;
  const auto laid = render::layoutText(label.effectiveText(), label.bounds().width(), std::max(label.bounds().height(), 1.0),
                                       label.numberOfLines(), render::LinesKept::WholeGlyphs);
  return !laid.truncated;
}

// The size a label draws its largest run at, and the largest size it was given.
struct LabelScale {
  double drawn = 0;
  double given = 0;
};

inline LabelScale labelScale(const ui::Label& label) {
  LabelScale out;
  for (const auto& run : label.effectiveText().runs) out.drawn = std::max(out.drawn, run.font ? run.font->pointSize : 0.0);
  if (label.attributedText())
    for (const auto& run : label.attributedText()->runs) out.given = std::max(out.given, run.font.value_or(label.font()).pointSize);
  else
    out.given = label.font().pointSize;
  return out;
}

// Whether a label set to shrink its text to fit draws it cut or elided though it could still have
// drawn it smaller: above the smallest size its minimum scale allows (sizes go by half points).
inline bool elidedAboveItsMinimumScale(const ui::Label& label) {
  if (!label.adjustsFontSizeToFitWidth() || drawsWhole(label)) return false;
  const LabelScale scale = labelScale(label);
  const double minimum = label.minimumScaleFactor() > 0 ? label.minimumScaleFactor() : 0.1;
  return scale.drawn > std::floor(scale.given * minimum * 2) / 2 + 0.01;
}

}  // namespace test
