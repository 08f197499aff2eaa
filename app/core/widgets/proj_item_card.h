#pragma once

// The entity card of the card lists (projects, workshops, suppliers): accent
// bar, title with a trailing badge, subtitle, chips and small money figures,
// with edit and delete actions that show on hover (wide) or as a menu
// (narrow). The screens build the cards; the card knows no entities.
//
// The card is a button: a click anywhere, or Enter or Space while it has the
// focus, emits clicked(); its actions emit editRequested() and
// deleteRequested(), which its owner connects.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/widgets/row_actions.h"
#include "core/widgets/table_button.h"

class QGraphicsDropShadowEffect;
class QGraphicsOpacityEffect;
class QVariantAnimation;
class QVBoxLayout;

namespace korvane {

class BreakpointWatcher;

enum class ItemCardStatus { normal, paused, finished };
enum class MiniStatTone { none, ok, no };

// A small labelled figure of a card.
struct MiniStat {
  QString label;
  std::function<QWidget*()> value;  // builds the figure (a CurrencyDual)
  MiniStatTone tone = MiniStatTone::none;
};

// A dollar and a pound amount, named so they cannot be swapped.
struct UsdSyp {
  double usd = 0;
  double syp = 0;
};

// A MiniStat showing the pair as a CurrencyDual (USD over SYP). Call it as
// dualStat(label, {.usd = paidUsd, .syp = paidSyp}).
MiniStat dualStat(const QString& label, UsdSyp amounts, MiniStatTone tone = MiniStatTone::none);

// The label (muted, 12.5) over the value, which is offered ink 13.5 or the
// tone's colour unless it sets its own style.
class MiniStatView : public QWidget {
  Q_OBJECT

 public:
  explicit MiniStatView(const MiniStat& stat, QWidget* parent = nullptr);

  QWidget* value() const { return m_value; }

 private:
  QWidget* m_value = nullptr;
};

// Shows `actions` over the top-left corner of `child`, inside `inset`, only
// while the pointer is over it: they fade in and out over 200 ms and ignore
// the pointer while hidden.
class HoverReveal : public QWidget {
  Q_OBJECT

 public:
  HoverReveal(QWidget* child, QWidget* actions, int inset = 12, QWidget* parent = nullptr);

  bool isRevealed() const { return m_revealed; }
  qreal actionsOpacity() const;
  QWidget* actions() const { return m_actions; }
  QVariantAnimation* animation() const { return m_animation; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void setRevealed(bool revealed);

  QWidget* m_child;
  QWidget* m_actions;
  int m_inset;
  bool m_revealed = false;
  QGraphicsOpacityEffect* m_fade;
  QVariantAnimation* m_animation;
};

struct ProjItemCardConfig {
  QString title;
  QString subtitle;                         // empty for none
  std::function<QList<QWidget*>()> chips;   // usually StatusBadges
  std::function<QWidget*()> trailingBadge;  // shown after the title (pending badge)
  QList<MiniStat> stats;
  ItemCardStatus status = ItemCardStatus::normal;
  bool goldAccent = false;
  // The actions offered (edit, delete); none for a card that only opens.
  RowActionSet actions;
};

class ProjItemCard : public TableButton {
  Q_OBJECT

 public:
  static constexpr int kTransitionMs = 300;
  static constexpr int kRevealMs = 200;

  explicit ProjItemCard(ProjItemCardConfig config, QWidget* parent = nullptr);

  bool isHovered() const { return m_hovered; }
  // The edit and delete actions (chips when wide, a menu when narrow), or
  // null when none is offered; the chips' fade (0 hidden, 1 shown).
  QWidget* actions() const { return m_actions; }
  qreal actionsOpacity() const { return m_actionsOpacity; }
  QVariantAnimation* revealAnimation() const { return m_reveal; }
  QColor accentColour() const;
  // The opacity the card is heading for, and the one drawn now.
  qreal targetOpacity() const;
  qreal opacity() const;
  QColor background() const;
  QVariantAnimation* transition() const { return m_transition; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 signals:
  void editRequested();
  void deleteRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Veil;

  void buildActions();
  void placeActions();
  void applyMargins();
  void setHovered(bool hovered);
  void applyTransition();
  void setActionsOpacity(qreal opacity);

  ProjItemCardConfig m_config;
  BreakpointWatcher* m_breakpoint;
  QWidget* m_content;
  QVBoxLayout* m_column;
  QPointer<QWidget> m_actions;
  Veil* m_actionsVeil;
  Veil* m_veil;
  bool m_hovered = false;
  qreal m_opacity = 1;
  qreal m_opacityFrom = 1;
  qreal m_shadowFrom = 0;
  qreal m_actionsOpacity = 0;
  QVariantAnimation* m_transition;
  QVariantAnimation* m_reveal;
  QGraphicsDropShadowEffect* m_shadow;
};

}  // namespace korvane
