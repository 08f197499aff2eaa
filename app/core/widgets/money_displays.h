#pragma once

// How screens show money: a USD amount over an SYP amount counting up
// (CurrencyDual), one amount (CurrencySingle), a static boxed pair
// (CurrencyDualBadge) and a signed figure (SignedAmount). Numbers always go
// through formatNumber; each money line is written left to right, the number
// first and the currency mark after it, and is shrunk (never cut) to fit.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include "core/theme/app_typography.h"

class QVariantAnimation;

namespace korvane {

// The figure style: ink, Tajawal 14 semibold.
AppTextStyle figureStyle();
inline constexpr QRgb kUsdMarkColour = 0xFF2E7D32;
inline constexpr QRgb kSypMarkColour = 0xFF1565C0;
inline const QString kUsdMark = QStringLiteral("$");
inline const QString kSypMark = QStringLiteral("ل.س");

struct TextRun {
  QString text;
  QFont font;
  QColor colour;
};

// A row of text runs laid out left to right with a gap between them, scaled
// down as a whole when it is wider than the space it gets, standing at the
// start side of any spare width.
class FitLine : public QWidget {
  Q_OBJECT

 public:
  explicit FitLine(QWidget* parent = nullptr);

  void setRuns(QList<TextRun> runs, qreal gap = 4);
  const QList<TextRun>& runs() const { return m_runs; }
  // The runs' texts joined by single spaces, as a person reads the line.
  QString text() const;
  // The factor the line is drawn at now (1 when it fits).
  qreal scale() const;
  qreal naturalWidth() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<TextRun> m_runs;
  qreal m_gap = 4;
};

// A number that counts up to its value over 1.5 s along the ease-out-expo
// curve. At most 16 instances animate across the window: an instance takes
// one of the slots when it is created with a value other than 0 and holds it
// for its whole life; instances without a slot show their value at once.
class CountUpText : public FitLine {
  Q_OBJECT

 public:
  static constexpr int kSlots = 16;
  static constexpr int kDurationMs = 1500;

  CountUpText(double value, AppTextStyle style = figureStyle(), QString prefix = {}, QString suffix = {},
              int durationMs = kDurationMs, bool animate = true, QWidget* parent = nullptr);
  ~CountUpText() override;

  void setValue(double value);
  double value() const { return m_value; }
  // A run drawn after the number (the currency mark of a money line).
  void setTrailing(const TextRun& mark, qreal gap);

  bool holdsSlot() const { return m_holdsSlot; }
  // The number shown now.
  double shownValue() const;
  QVariantAnimation* animation() const { return m_animation; }
  static int slotsInUse();

 private:
  void refresh();

  double m_value;
  double m_from = 0;
  AppTextStyle m_style;
  QString m_prefix;
  QString m_suffix;
  bool m_animate;
  bool m_holdsSlot = false;
  std::optional<TextRun> m_trailing;
  qreal m_trailingGap = 4;
  QVariantAnimation* m_animation;
};

// A USD line over an SYP line, both counting up, aligned to the start edge.
class CurrencyDual : public QWidget {
  Q_OBJECT

 public:
  CurrencyDual(double usd, double syp, QWidget* parent = nullptr);

  void setAmounts(double usd, double syp);
  CountUpText* usdLine() const { return m_usd; }
  CountUpText* sypLine() const { return m_syp; }

 private:
  CountUpText* m_usd;
  CountUpText* m_syp;
};

// One amount with "$" (usd true) or "ل.س".
class CurrencySingle : public CountUpText {
  Q_OBJECT

 public:
  CurrencySingle(double value, bool usd, QWidget* parent = nullptr);
};

// A static boxed pair for table rows and footers, shrunk as a whole to fit.
class CurrencyDualBadge : public QWidget {
  Q_OBJECT

 public:
  CurrencyDualBadge(double usd, double syp, QWidget* parent = nullptr);

  QString usdText() const;
  QString sypText() const;
  qreal scale() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSizeF naturalSize() const;

  double m_usd;
  double m_syp;
};

// A signed figure: "+" and green when the shown value is above 0, red below,
// ink when it shows 0 (the sign of the value rounded to two decimals).
class SignedAmount : public FitLine {
  Q_OBJECT

 public:
  explicit SignedAmount(double value, QWidget* parent = nullptr);
};

}  // namespace korvane
