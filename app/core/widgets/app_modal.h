#pragma once

// The modal frame of every add and edit form: a dimmed layer inside the
// window with a white panel (title, then the form), at most 420 px wide and
// 85 % of the window high, scrolling when taller. It completes with the value
// it was closed with: true after a save (the form closes it so), false from
// "إلغاء", none from a click outside or Esc.
//
//   whenFinished(this,
//                AppModal::show<bool>(this, "مورد جديد", [=](QWidget* parent) { return new SupplierForm(parent); }),
//                [](QFuture<std::optional<bool>> saved) { ... });
//
// Inside the form: AppModal::close(this, true) closes the form's own modal
// only; after that modal has gone it does nothing.

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "core/widgets/modal_layer.h"

class QScrollArea;
class QLabel;

namespace korvane {

// The layer opened by AppModal: its content is registered as an open modal
// (Esc) and Enter inside it presses the form's save.
class ModalFrame : public ModalLayer {
  Q_OBJECT

 public:
  using Builder = std::function<QWidget*(QWidget* parent)>;

  ModalFrame(QWidget* context, const QString& title, const Builder& builder);
  ~ModalFrame() override;

  bool isCompact() const { return m_compact; }
  QWidget* content() const { return m_content; }
  QWidget* form() const { return m_form; }
  QScrollArea* scrollArea() const { return m_scroll; }

 protected:
  void placePanel() override;
  // The cursor goes to the form's first field that takes typing (top to
  // bottom), so that typing and Enter work without a click first; a form
  // with no such field focuses its first field of any kind.
  void focusFirst() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool m_compact = false;
  QWidget* m_content = nullptr;  // title and form, scrolled together
  QPointer<QWidget> m_form;
  QScrollArea* m_scroll = nullptr;
  QLabel* m_title = nullptr;
};

// The style of the scroll areas inside dialogs: a thin bar, no arrows.
QString modalScrollStyle();

class AppModal {
 public:
  using Builder = ModalFrame::Builder;

  static constexpr int kMaxWidth = 420;
  static constexpr qreal kMaxHeightFactor = 0.85;
  static constexpr int kWindowMargin = 16;

  // Opens the frame and returns it; closed(result) reports the end.
  static ModalFrame* open(QWidget* context, const QString& title, const Builder& builder);

  // Opens the frame and completes with the value it was closed with, or
  // none when it was dismissed (or closed with a value that is no T).
  template <typename T = bool>
  static QFuture<std::optional<T>> show(QWidget* context, const QString& title, const Builder& builder) {
    auto promise = std::make_shared<QPromise<std::optional<T>>>();
    promise->start();
    QFuture<std::optional<T>> future = promise->future();
    if (context == nullptr) {
      // No window to open it in (a frame without one would be a window of
      // its own): dismissed at once.
      promise->addResult(std::optional<T>());
      promise->finish();
      return future;
    }
    ModalFrame* frame = open(context, title, builder);
    auto done = std::make_shared<bool>(false);
    QObject::connect(frame, &ModalLayer::closed, frame, [promise, done](const QVariant& result) {
      std::optional<T> value;
      if (result.isValid() && result.canConvert<T>()) value = result.value<T>();
      *done = true;
      promise->addResult(value);
      promise->finish();
    });
    // Taken down with its window: completes as dismissed.
    QObject::connect(frame, &QObject::destroyed, [promise, done] {
      if (*done) return;
      *done = true;
      promise->addResult(std::optional<T>());
      promise->finish();
    });
    return future;
  }

  // Closes the modal that holds `inside` with `result`. Nothing happens
  // (false) when `inside` is in no open modal any more.
  static bool close(const QWidget* inside, const QVariant& result);
};

}  // namespace korvane
