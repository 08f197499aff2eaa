#pragma once

// The summary strip at the top of the account pages: large labelled figures
// side by side between thin rules (wide) or stacked (narrow).

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace korvane {

class BreakpointWatcher;

enum class StampTone { normal, positive, negative };

struct StampItem {
  QString label;
  std::function<QWidget*()> value;  // usually a CurrencyDual or CurrencySingle
  StampTone tone = StampTone::normal;
};

QRgb stampToneColour(StampTone tone);

class StampRow : public QWidget {
  Q_OBJECT

 public:
  StampRow(QList<StampItem> items, bool topBorder = false, std::optional<int> bottomMargin = std::nullopt,
           QWidget* parent = nullptr);

  bool isWide() const;
  // The stamp cells in order.
  QList<QWidget*> cells() const { return m_cells; }
  // The rules between cells (wide) or separators (narrow).
  QList<QWidget*> rules() const { return m_rules; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  int bottomMargin() const;
  int padding() const;
  int stripHeight(int width) const;

  QList<StampItem> m_items;
  bool m_topBorder;
  std::optional<int> m_bottomMargin;
  BreakpointWatcher* m_breakpoint;
  QWidget* m_strip = nullptr;
  QList<QWidget*> m_cells;
  QList<QWidget*> m_rules;
};

}  // namespace korvane
