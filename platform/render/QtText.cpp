#include "render/QtText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLine>
#include <algorithm>
#include <cmath>
#include <map>

namespace render {

namespace {

// Faces come from the colour emoji font, placed after the text fonts: Qt picks a font per
// character in list order, and the emoji font also has digits, '#' and '*', which ordinary text
// must keep drawing in its own font. It stands before DejaVu Sans, whose outline faces would
// otherwise win.
QStringList familiesOfName(const std::string& name) {
  const QString cjk = QStringLiteral("Noto Sans CJK SC");
  const QString emoji = QStringLiteral("Noto Color Emoji");
  const QString dejaVu = QStringLiteral("DejaVu Sans");
  const auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
  if (name.empty()) return {cjk, emoji, dejaVu};
  if (starts("Helvetica") || starts("Arial")) return {QStringLiteral("Liberation Sans"), cjk, emoji};
  if (starts("Times")) return {QStringLiteral("Liberation Serif"), cjk, emoji};
  if (starts("Courier")) return {QStringLiteral("Liberation Mono"), cjk, emoji};
  if (starts("PingFang") || starts("STHeiti") || starts("Heiti")) return {cjk, emoji};
  // The phone's colour emoji font (by its file or its family name) is the installed one; the text
  // font still comes first, as that font's digits and signs are grey keycap bases, not text.
  if (starts("AppleColorEmoji") || starts("Apple Color Emoji")) return {cjk, emoji};
  // A family by name when installed; the brand font and anything unknown fall back to the system font.
  return {QString::fromStdString(name).section('-', 0, 0), cjk, emoji, dejaVu};
}

// Every text drawn or measured asks for its font's families: each name's list is made once per
// thread (the app names few fonts).
const QStringList& familiesFor(const ui::Font& f) {
  thread_local std::map<std::string, QStringList> lists;
  auto it = lists.find(f.name);
  if (it == lists.end()) it = lists.emplace(f.name, familiesOfName(f.name)).first;
  return it->second;
}

QTextOption::WrapMode wrapFor(ui::LineBreakMode mode, int lines) {
  switch (mode) {
    case ui::LineBreakMode::WordWrap: return QTextOption::WrapAtWordBoundaryOrAnywhere;
    case ui::LineBreakMode::CharWrap: return QTextOption::WrapAnywhere;
    default: return lines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere;
  }
}

Qt::TextElideMode elideFor(ui::LineBreakMode mode) {
  switch (mode) {
    case ui::LineBreakMode::TruncateHead: return Qt::ElideLeft;
    case ui::LineBreakMode::TruncateMiddle: return Qt::ElideMiddle;
    case ui::LineBreakMode::TruncateTail: return Qt::ElideRight;
    default: return Qt::ElideNone;
  }
}

}  // namespace

QColor qtColor(const ui::Color& c) {
  return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(std::clamp(c.a, 0.0, 1.0)));
}

QFont qtFont(const ui::Font& f) {
  QFont font;
  font.setFamilies(familiesFor(f));
  font.setPointSizeF(f.pointSize > 0 ? f.pointSize : 17);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QPaintDevice* metricsDevice() {
  static QImage device = [] {
    QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(2835);  // 72 dpi
    img.setDotsPerMeterY(2835);
    return img;
  }();
  return &device;
}

TextLayoutResult layoutText(const ui::AttributedString& text, double width, double maxHeight, int numberOfLines,
                            LinesKept kept) {
  TextLayoutResult out;
  QString all;
  QList<QTextLayout::FormatRange> formats;
  ui::Font firstFont = ui::Font::systemFont(17);
  bool haveFirst = false;
  std::vector<std::pair<int, const ui::TextRun*>> runStarts;
  std::vector<double> runSizes;  // each run's point size, by the index of runStarts
  for (const auto& run : text.runs) {
    const QString piece = QString::fromStdString(run.text);
    if (piece.isEmpty()) continue;
    const ui::Font font = run.font.value_or(ui::Font::systemFont(17));
    if (!haveFirst) firstFont = font, haveFirst = true;
    QTextCharFormat fmt;
    fmt.setFont(qtFont(font), QTextCharFormat::FontPropertiesAll);
    fmt.setForeground(qtColor(run.color.value_or(ui::Color::black())));
    if (run.underline) fmt.setFontUnderline(true);
    if (run.strikethrough) fmt.setFontStrikeOut(true);
    if (!run.background.isClear()) fmt.setBackground(qtColor(run.background));
    runStarts.push_back({int(all.size()), &run});
    runSizes.push_back(font.pointSize > 0 ? font.pointSize : 17);
    formats.push_back({int(all.size()), int(piece.size()), fmt});
    all += piece;
  }
  // The platform breaks lines at "\n" and "\r\n" alike; Qt wants U+2028 inside one layout.
  all.replace(QStringLiteral("\r\n"), QStringLiteral(" \u2028"));
  all.replace(QChar('\n'), QChar(0x2028));
  out.layout = std::make_unique<QTextLayout>(all, qtFont(firstFont), metricsDevice());
  out.layout->setFormats(formats);
  QTextOption option;
  option.setWrapMode(wrapFor(text.lineBreakMode, numberOfLines));
  option.setAlignment(Qt::AlignLeft);  // lines are placed by hand, also unwrapped ones
  option.setUseDesignMetrics(true);
  out.layout->setTextOption(option);
  out.layout->setCacheEnabled(true);
  out.layout->beginLayout();
  double y = 0, maxWidth = 0;
  const double lineWidth = std::max(0.0, width);
  // A line's em: that of its largest run.
  const auto emOf = [&](const QTextLine& line) {
    const int start = line.textStart(), end = start + line.textLength();
    double em = 0;
    for (std::size_t i = 0; i < runStarts.size(); ++i) {
      const int runEnd = i + 1 < runStarts.size() ? runStarts[i + 1].first : int(all.size());
      if (runStarts[i].first < end && runEnd > start) em = std::max(em, runSizes[i]);
    }
    return em > 0 ? em : 17.0;
  };
  while (true) {
    QTextLine line = out.layout->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(option.wrapMode() == QTextOption::NoWrap ? 1e7 : lineWidth);
    const double h = line.height();
    const double top = out.lineCount > 0 ? y + text.lineSpacing : 0;
    // A line that does not fit the box is dropped, except the first. The glyphs of the lines from
    // the first to this one are as high as the lines less the room this line's box has above and
    // below its em square.
    const double needs = kept == LinesKept::WholeGlyphs ? top + std::min(h, emOf(line)) : top + h;
    if (out.lineCount > 0 && needs > maxHeight + 0.01) {
      out.truncated = true;
      line.setPosition(QPointF(0, 1e7));
      break;
    }
    line.setPosition(QPointF(0, top));
    ++out.lineCount;
    maxWidth = std::max(maxWidth, line.naturalTextWidth());
    y = top + h;
    if (numberOfLines > 0 && out.lineCount >= numberOfLines) {
      QTextLine next = out.layout->createLine();
      if (next.isValid()) {
        out.truncated = true;
        next.setLineWidth(lineWidth);
        next.setPosition(QPointF(0, 1e7));  // out of sight, never drawn
      }
      break;
    }
  }
  out.layout->endLayout();
  // A single line that is wider than the box is cut or shortened to it.
  const bool oneLineTooWide = out.lineCount == 1 && option.wrapMode() == QTextOption::NoWrap && maxWidth > lineWidth;
  if (oneLineTooWide) out.truncated = true;
  if ((out.truncated || oneLineTooWide) && elideFor(text.lineBreakMode) != Qt::ElideNone && out.lineCount > 0) {
    QTextLine last = out.layout->lineAt(out.lineCount - 1);
    const int start = last.textStart();
    const ui::TextRun* run = runStarts.empty() ? nullptr : runStarts.front().second;
    for (auto& [pos, r] : runStarts)
      if (pos <= start) run = r;
    out.lastLineFont = run && run->font ? *run->font : firstFont;
    out.lastLineColor = run && run->color ? *run->color : ui::Color::black();
    QString rest = all.mid(start);
    rest.replace(QChar(0x2028), QChar(' '));
    QFontMetricsF fm(qtFont(out.lastLineFont), metricsDevice());
    out.elidedLastLine = fm.elidedText(rest, elideFor(text.lineBreakMode), lineWidth);
    maxWidth = std::min(std::max(maxWidth, fm.horizontalAdvance(out.elidedLastLine)), lineWidth);
  } else if (oneLineTooWide) {
    maxWidth = lineWidth;
  }
  out.size = QSizeF(maxWidth, std::max(0.0, y));
  return out;
}

void drawText(QPainter& painter, const ui::AttributedString& text, const ui::Rect& rect, int numberOfLines,
              bool verticallyCentered) {
  if (text.empty() || rect.width() <= 0) return;
  // Centred text may stand out of its box by the room around its glyphs, half at either side;
  // top-aligned text would stand out below it by all of that room.
  auto laid = layoutText(text, rect.width(), std::max(rect.height(), 1.0), numberOfLines,
                         verticallyCentered ? LinesKept::WholeGlyphs : LinesKept::WholeLineBoxes);
  double top = rect.y();
  if (verticallyCentered) top += (rect.height() - laid.size.height()) / 2;
  const int plain = laid.elidedLastLine.isEmpty() ? laid.lineCount : laid.lineCount - 1;
  painter.save();
  for (int i = 0; i < plain; ++i) {
    QTextLine line = laid.layout->lineAt(i);
    const double w = line.naturalTextWidth();
    double x = rect.x();
    if (text.alignment == ui::TextAlignment::Center) x += (rect.width() - w) / 2;
    else if (text.alignment == ui::TextAlignment::Right) x += rect.width() - w;
    line.draw(&painter, QPointF(x, top));
  }
  if (!laid.elidedLastLine.isEmpty()) {
    QTextLine last = laid.layout->lineAt(laid.lineCount - 1);
    QFont f = qtFont(laid.lastLineFont);
    QFontMetricsF fm(f, metricsDevice());
    const double w = fm.horizontalAdvance(laid.elidedLastLine);
    double x = rect.x();
    if (text.alignment == ui::TextAlignment::Center) x += (rect.width() - w) / 2;
    else if (text.alignment == ui::TextAlignment::Right) x += rect.width() - w;
    painter.setFont(f);
    painter.setPen(qtColor(laid.lastLineColor));
    painter.drawText(QPointF(x, top + last.y() + last.ascent()), laid.elidedLastLine);
  }
  painter.restore();
}

}  // namespace render
