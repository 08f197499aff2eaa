/*
 * Lays out a scrollable guide page: a top bar above one card that holds two bulleted lists. The
 * texts are fixed in the ShortcutsCard constructor, and the shortcuts are only described here, not
 * handled. The card has no layout object; arrange() does both the measuring for heightForWidth()
 * and the placing on resize, so the height reported and the positions used come from the same
 * arithmetic. The list entries wrap, which is why the height depends on the width.
 */
#include "features/shortcuts/shortcuts_screen.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/theme/app_theme.h"
#include "core/widgets/page_top_bar.h"

namespace korvane {

namespace {

constexpr int kCardPadding = 30;
constexpr int kListGap = 24;

QLabel* iconLabel(const QString& glyph, qreal size, QRgb colour, QWidget* parent) {
  auto* label = new QLabel(glyph, parent);
  label->setFont(iconFont(size));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, AppColors::color(colour));
  label->setPalette(p);
  return label;
}

// A 5 × 5 circular dot, pushed 8 px down.
class BulletDot : public QWidget {
 public:
  // The height of 13 is the 8 px offset plus the 5 px dot, so a dot aligned to the top of its row
  // is lowered towards the first line of text.
  explicit BulletDot(QWidget* parent) : QWidget(parent) { setFixedSize(5, 13); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::color(AppColors::muted));
    p.drawEllipse(QRectF(0, 8, 5, 5));
  }
};

}  // namespace

ShortcutBulletList::ShortcutBulletList(const QString& title, const QString& icon, Style style,
                                       const QList<Entry>& entries, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ShortcutBulletList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* heading = new QHBoxLayout;
  heading->setSpacing(6);
  heading->addWidget(iconLabel(icon, 16, AppColors::ink, this));
  auto* titleLabel = new QLabel(title, this);
  titleLabel->setObjectName(QStringLiteral("bulletListTitle"));
  titleLabel->setFont(appFont(16, AppFontWeight::bold));
  QPalette tp = titleLabel->palette();
  tp.setColor(QPalette::WindowText, AppColors::color(AppColors::ink));
  titleLabel->setPalette(tp);
  heading->addWidget(titleLabel);
  heading->addStretch(1);
  column->addLayout(heading);
  column->addSpacing(12);

  const QString colour = cssColor(AppColors::color(style.colour));
  for (const Entry& entry : entries) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->setContentsMargins(0, 0, 0, 6);
    row->addWidget(new BulletDot(this), 0, Qt::AlignTop);
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("bulletEntry"));
    text->setWordWrap(true);
    text->setFont(appFont(style.size));
    // Rich text only for the bold label and the line height; the texts are our
    // own. The paragraph is right to left even when it starts with a Latin key
    // name. Qt's line height is relative to the font's line spacing, not to
    // its size.
    const QFont font = appFont(style.size);
    // The wanted line height is style.lineHeight times the font size, turned into a percentage of
    // the font's own line spacing. For size 15 and factor 1.55 that is 23.25; with a line spacing
    // of 18.6 the result would be 125. A factor of 1.0 or less skips this and uses 100, the font's
    // natural spacing.
    const double percent = 100.0 * style.lineHeight * style.size / QFontMetricsF(font).lineSpacing();
    QString html = QStringLiteral("<p dir=\"rtl\" style=\"color:%1; line-height:%2%; margin:0;\">")
                       .arg(colour)
                       .arg(style.lineHeight > 1.0 ? qRound(percent) : 100);
    // Label and text are escaped so that characters such as & or < show as typed rather than being
    // read as markup.
    if (!entry.label.isEmpty()) html += QStringLiteral("<b>%1 : </b>").arg(entry.label.toHtmlEscaped());
    html += entry.text.toHtmlEscaped() + QStringLiteral("</p>");
    text->setTextFormat(Qt::RichText);
    text->setText(html);
    // The label widget holds HTML by now, so the plain strings are kept as properties and can be
    // read back unformatted.
    text->setProperty("entryLabel", entry.label);
    text->setProperty("entryText", entry.text);
    row->addWidget(text, 1);
    column->addLayout(row);
  }
}

ShortcutsCard::ShortcutsCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ShortcutsCard"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  m_first = new ShortcutBulletList(
      QStringLiteral("اختصارات عامة"), AppIcons::globe, {AppColors::ink, 15, 1.55},
      {{QStringLiteral("Alt + N"),
        QStringLiteral("إضافة عنصر جديد (مشروع، فاتورة، دفعة...) حسب الصفحة التي تقف عليها.")},
       {QStringLiteral("Alt + S"), QStringLiteral("تفعيل حقل البحث للبدء بالكتابة والفلترة فوراً.")},
       {QStringLiteral("Alt + P"), QStringLiteral("تصدير الشاشة الحالية كملف PDF بلمحة بصر.")},
       {QStringLiteral("Alt + E"), QStringLiteral("تصدير الجدول الحالي كملف Excel (CSV).")},
       {QStringLiteral("Alt + K"), QStringLiteral("فتح دليل الاختصارات الذي تقرأه الآن.")},
       {QStringLiteral("Esc"), QStringLiteral("إغلاق أي نافذة منبثقة (Modal) بسلاسة.")}},
      this);
  // Replaces the shared object name set by the list's constructor, so the two lists can be told
  // apart by name.
  m_first->setObjectName(QStringLiteral("generalShortcuts"));
  m_second = new ShortcutBulletList(
      QStringLiteral("نصائح العمل"), AppIcons::lightBulb, {AppColors::muted, 14.5, 1.0},
      {{QStringLiteral("Tab"), QStringLiteral("للتنقل السريع بين الحقول داخل نوافذ الإضافة.")},
       {QStringLiteral("Enter"), QStringLiteral("أثناء التواجد في أي حقل لإرسال النموذج وحفظه.")},
       {QString(),
        QStringLiteral("الأعمدة الأولى في جميع الجداول مثبتة، يمكنك التمرير الأفقي براحة لمطابقة الأرقام الطويلة.")}},
      this);
  m_second->setObjectName(QStringLiteral("workTips"));
}

// Measures the card for a width, and with apply set also places the lists; returns the full height
// including the padding. At 684 px the content is 684 - 60 = 624, so the lists stand side by side,
// each (624 - 24) / 2 = 300 px wide; at 683 px they are stacked. Below 60 px the content width is
// held at 0 instead of turning negative.
int ShortcutsCard::arrange(int width, bool apply) {
  const int content = std::max(0, width - 2 * kCardPadding);
  const bool side = content >= kSideBySideWidth;
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  int height = 0;
  if (side) {
    const int each = (content - kListGap) / 2;
    const int h = std::max(m_first->heightForWidth(each), m_second->heightForWidth(each));
    if (apply) {
      // The first list stands on the start side.
      const int startX = rtl ? kCardPadding + content - each : kCardPadding;
      // With the same 684 px, left to right puts the first list at x = 30 and the second at 30 +
      // 624 - 300 = 354; right to left swaps the two.
      const int endX = rtl ? kCardPadding : kCardPadding + content - each;
      m_first->setGeometry(startX, kCardPadding, each, m_first->heightForWidth(each));
      m_second->setGeometry(endX, kCardPadding, each, m_second->heightForWidth(each));
    }
    height = h;
  } else {
    const int h1 = m_first->heightForWidth(content);
    const int h2 = m_second->heightForWidth(content);
    if (apply) {
      m_first->setGeometry(kCardPadding, kCardPadding, content, h1);
      m_second->setGeometry(kCardPadding, kCardPadding + h1 + kListGap, content, h2);
    }
    height = h1 + kListGap + h2;
  }
  // A mere height query leaves the flag alone, so isSideBySide() describes the arrangement in
  // place, not the last width asked about.
  if (apply) m_sideBySide = side;
  return height + 2 * kCardPadding;
}

// The cast relies on arrange() changing the card solely when apply is true, so any new change of
// state there has to stay behind that flag.
int ShortcutsCard::heightForWidth(int width) const { return const_cast<ShortcutsCard*>(this)->arrange(width, false); }

QSize ShortcutsCard::sizeHint() const { return {800, heightForWidth(800)}; }

void ShortcutsCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(width(), true);
}

void ShortcutsCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(AppColors::color(AppColors::line), 1));
  p.setBrush(AppColors::color(AppColors::white));
  // The half-pixel inset puts the 1 px outline on pixel centres and keeps it inside the widget,
  // where its outer half would otherwise be cut off.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

ShortcutsScreen::ShortcutsScreen(ProviderScope&, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ShortcutsScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // The body follows the viewport's width, so the card is arranged again on a resize rather than
  // scrolled sideways.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);

  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("shortcutsBody"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* topBar = new PageTopBar(QStringLiteral("لوحة اختصارات الكيبورد"));
  topBar->setTitleBadge(iconLabel(AppIcons::keyboard, 18, AppColors::ink, nullptr));
  auto* subtitle = new QLabel(QStringLiteral("اختصارات لتسريع العمل على النظام عبر أجهزة الكمبيوتر"));
  subtitle->setFont(appFont(13.5));
  QPalette sp = subtitle->palette();
  sp.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
  subtitle->setPalette(sp);
  topBar->setSubtitle(subtitle);
  column->addWidget(topBar);

  m_card = new ShortcutsCard(body);
  column->addWidget(m_card);
  column->addStretch(1);
  scroll->setWidget(body);
  scroll->viewport()->setAutoFillBackground(false);
  // Must follow setWidget(), which switches automatic background filling on for the widget it is
  // given.
  body->setAutoFillBackground(false);
}

}  // namespace korvane
