/*
 * Shows a list of labelled figures as one strip, side by side when the window is wide and stacked
 * when it is narrow. The constructor and each wide/narrow switch run rebuild(), which throws away
 * the strip with its cells and makes new ones from the kept items. StampRow has no layout of its
 * own: resizeEvent() places the strip by hand, heightForWidth() adds up the height around it and
 * paintEvent() draws the border lines in the gaps. These three rely on the same paddings and
 * margins, so a change to one must be made in the others.
 */
#include "core/widgets/stamp_row.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/widgets/equal_height_row.h"
#include "core/widgets/window_breakpoint.h"

namespace korvane {

namespace {

// The vertical rule between two wide cells: the middle 70 % of the height.
class StampRule : public QWidget {
 public:
  explicit StampRule(QWidget* parent = nullptr) : QWidget(parent) {
    setObjectName(QStringLiteral("stampRule"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  }
  // Asks for no height of its own; only the 1 px width matters.
  QSize sizeHint() const override { return QSize(1, 0); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF(0, height() * 0.15, width(), height() * 0.7), AppColors::color(AppColors::line));
  }
};

// The horizontal separator between two narrow cells: 70 % wide, centred,
// with 4 px above and below.
class StampSeparator : public QWidget {
 public:
  explicit StampSeparator(QWidget* parent = nullptr) : QWidget(parent) {
    setObjectName(QStringLiteral("stampSeparator"));
    // 4 px above, the 1 px line drawn at y = 4, and 4 px below make 9.
    setFixedHeight(9);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF(width() * 0.15, 4, width() * 0.7, 1), AppColors::color(AppColors::line));
  }
};

// Builds one cell: the label, a gap and the figure, held in the vertical middle by equal stretches
// at both ends. The wide layout passes no parent, because the cell is then handed to an
// EqualHeightRow.
QWidget* stampCell(const StampItem& item, bool narrow, QWidget* parent) {
  auto* cell = new QWidget(parent);
  cell->setObjectName(QStringLiteral("stampCell"));
  auto* column = new QVBoxLayout(cell);
  const int pad = narrow ? 12 : 10;
  column->setContentsMargins(pad, pad, pad, pad);
  column->setSpacing(0);
  column->addStretch(1);
  auto* label = new QLabel(item.label, cell);
  label->setObjectName(QStringLiteral("stampLabel"));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  QFont font = appFont(narrow ? 11.5 : 13.5, AppFontWeight::semibold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  label->setFont(font);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
  label->setPalette(pal);
  column->addWidget(label);
  column->addSpacing(narrow ? 6 : 14);
  // An empty function must not be called, since std::function would throw, and the function may
  // also return null. In both cases the cell shows its label alone. The function runs again on
  // each rebuild, so it has to make a new widget every time.
  if (item.value) {
    if (QWidget* value = item.value()) {
      // Offered, not imposed: money lines keep their own figure style.
      value->setFont(appFont(narrow ? 20 : 26, AppFontWeight::bold));
      QPalette vp = value->palette();
      vp.setColor(QPalette::WindowText, AppColors::color(stampToneColour(item.tone)));
      value->setPalette(vp);
      column->addWidget(value, 0, Qt::AlignHCenter);
    }
  }
  column->addStretch(1);
  return cell;
}

}  // namespace

QRgb stampToneColour(StampTone tone) {
  switch (tone) {
    case StampTone::positive:
      return AppColors::success;
    case StampTone::negative:
      return AppColors::danger;
    case StampTone::normal:
      break;
  }
  return AppColors::ink;
}

// The watcher has to exist before rebuild() runs, because rebuild() asks isWide() which layout to
// build.
StampRow::StampRow(QList<StampItem> items, bool topBorder, std::optional<int> bottomMargin, QWidget* parent)
    : QWidget(parent),
      m_items(std::move(items)),
      m_topBorder(topBorder),
      m_bottomMargin(bottomMargin),
      m_breakpoint(new BreakpointWatcher(this)) {
  setObjectName(QStringLiteral("stampRow"));
  // As tall as its content at its width, never stretched.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { rebuild(); });
  rebuild();
}

bool StampRow::isWide() const { return m_breakpoint->isWide(); }
int StampRow::padding() const { return isWide() ? 30 : 10; }
// A margin given to the constructor, 0 included, holds at both widths; the 30 and 20 px defaults
// apply only when none was given.
int StampRow::bottomMargin() const { return m_bottomMargin.value_or(isWide() ? 30 : 20); }

void StampRow::rebuild() {
  // The old cells and rules go with the strip, so both lists are cleared before anything can read
  // them. Pointers taken earlier from cells() or rules() do not survive a rebuild.
  delete m_strip;
  m_strip = nullptr;
  m_cells.clear();
  m_rules.clear();
  // Without items m_strip stays null. The size methods then report 0 and the paint and resize
  // handlers return early, so the row takes no space and draws no lines.
  if (m_items.isEmpty()) {
    updateGeometry();
    return;
  }
  m_strip = new QWidget(this);
  const bool narrow = !isWide();
  if (narrow) {
    auto* column = new QVBoxLayout(m_strip);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < m_items.size(); ++i) {
      if (i > 0) {
        auto* separator = new StampSeparator(m_strip);
        m_rules.append(separator);
        column->addWidget(separator);
      }
      QWidget* cell = stampCell(m_items[i], true, m_strip);
      m_cells.append(cell);
      column->addWidget(cell);
    }
  } else {
    QList<EqualHeightSlot> items;
    // Cells and rules alternate, starting and ending with a cell. resizeEvent() lists its widths
    // in this same order, so the two loops must stay in step.
    for (int i = 0; i < m_items.size(); ++i) {
      if (i > 0) {
        auto* rule = new StampRule;
        m_rules.append(rule);
        items.append({1, rule});
      }
      QWidget* cell = stampCell(m_items[i], false, nullptr);
      m_cells.append(cell);
      items.append({0, cell});
    }
    auto* row = new EqualHeightRow(items, 0, m_strip);
    auto* column = new QVBoxLayout(m_strip);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(row);
  }
  // Qt does not show a child added to a parent that is already visible, as happens when the
  // breakpoint changes, so the strip is shown explicitly.
  m_strip->show();
  updateGeometry();
  // A rebuild need not change the row's size, so no resize event can be counted on to place the
  // new strip. The handler ignores its argument, which makes the null harmless.
  resizeEvent(nullptr);
}

// Height of the strip alone at width w. Stacked cells are measured by their layout, separators
// included; side by side, the tallest cell decides.
int StampRow::stripHeight(int w) const {
  if (!m_strip) return 0;
  if (!isWide()) return m_strip->layout()->totalHeightForWidth(w);
  const int n = int(m_cells.size());
  // Rounds down, so text is measured at no more than the width resizeEvent() gives a cell: three
  // cells in 900 px are measured at 898 / 3 = 299 and get 299.33. The two max() calls keep the
  // divisor above 0 and the width from going negative.
  const int cellW = std::max(0, (w - (n - 1)) / std::max(1, n));
  int h = 0;
  for (QWidget* cell : m_cells) {
    h = std::max(h, cell->hasHeightForWidth() ? cell->heightForWidth(cellW) : cell->sizeHint().height());
  }
  return h;
}

int StampRow::heightForWidth(int w) const {
  if (!m_strip) return 0;
  // Top line, padding, strip, padding, bottom line, margin. A wide row with a top border, the
  // default margin and a 100 px strip needs 1 + 30 + 100 + 30 + 1 + 30 = 192 px.
  return (m_topBorder ? 1 : 0) + padding() + stripHeight(w) + padding() + 1 + bottomMargin();
}

QSize StampRow::sizeHint() const {
  if (!m_strip) return QSize(0, 0);
  const int w = m_strip->sizeHint().width();
  return QSize(w, heightForWidth(std::max(width(), w)));
}

// A minimum width of 0 lets the row become narrower than its cells would like, so it does not stop
// the window from shrinking past the breakpoint.
QSize StampRow::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void StampRow::resizeEvent(QResizeEvent*) {
  if (!m_strip) return;
  const int top = (m_topBorder ? 1 : 0) + padding();
  const int w = width();
  if (isWide() && !m_items.isEmpty()) {
    // n cells and n - 1 rules of 1 px share the width.
    auto* row = m_strip->findChild<EqualHeightRow*>();
    const int n = int(m_items.size());
    // Four cells in 1003 px get (1003 - 3) / 4 = 250 each, and with the three rules the widths add
    // up to 1003 again.
    const double cellW = (w - (n - 1)) / double(n);
    std::vector<double> widths;
    for (int i = 0; i < n; ++i) {
      if (i > 0) widths.push_back(1);
      widths.push_back(cellW);
    }
    if (row && row->widths() != widths) row->setWidths(widths);
  }
  m_strip->setGeometry(0, top, w, stripHeight(w));
  // Changing the width can rewrap labels and so change the height needed. The parent layout is
  // told only when the present height is wrong, which lets the exchange come to rest once they
  // agree.
  if (heightForWidth(w) != height()) updateGeometry();
}

void StampRow::paintEvent(QPaintEvent*) {
  if (!m_strip) return;
  QPainter p(this);
  const QColor line = AppColors::color(AppColors::line);
  if (m_topBorder) p.fillRect(QRect(0, 0, width(), 1), line);
  // Counted from the bottom edge: at 192 px with a 30 px margin the line is at y = 161, just below
  // the 1 + 30 + 100 + 30 px above it.
  const int bottomBorder = height() - bottomMargin() - 1;
  p.fillRect(QRect(0, bottomBorder, width(), 1), line);
}

}  // namespace korvane
