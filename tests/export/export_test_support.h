#pragma once

// What the export tests share: a save dialog stand-in on the host's file
// selector channel, a shown window to ask from, waiting for a future, and
// running the poppler tools on a written PDF.

#include <gtest/gtest.h>
#include <QDir>
#include <QFuture>
#include <QProcess>
#include <QPromise>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <stdexcept>

#include "core/services/toast_service.h"
#include "host_api/method_channels.h"
#include "host_api/native_channels.h"

namespace korvane::test {

template <typename T>
T awaitFuture(QFuture<T> future, int timeoutMs = 60000) {
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs)) throw std::runtime_error("future timed out");
  if constexpr (std::is_void_v<T>) {
    future.waitForFinished();
  } else {
    return future.result();
  }
}

// The save dialog as the host offers it, answering what a test scripts:
// a path, a cancel (null), a failure, or nothing until release() is called.
class FakeSaveDialog {
 public:
  enum class Answer { path, cancel, fail, hold };

  FakeSaveDialog() {
    host::MethodChannel channel;
    channel.setMethod(host::channels::kGetSavePath, [this](const host::ChannelArguments& arguments) {
      calls.append(arguments);
      switch (answer) {
        case Answer::path:
          return host::MethodChannel::succeeded(path);
        case Answer::cancel:
          return host::MethodChannel::succeeded(QVariant());
        case Answer::fail:
          return host::MethodChannel::failed(host::channels::kNotAvailable, QStringLiteral("dialog broke"));
        case Answer::hold:
          break;
      }
      held = std::make_shared<QPromise<QVariant>>();
      held->start();
      return held->future();
    });
    registry.registerChannel(host::channels::kFileSelector, std::move(channel));
  }

  // Answers a held call with the path (or a cancel when it is empty).
  void release(const QString& chosen) {
    if (!held) return;
    held->addResult(chosen.isEmpty() ? QVariant() : QVariant(chosen));
    held->finish();
    held.reset();
  }

  QString suggestedName(int call = 0) const {
    return calls.value(call).value(host::channels::kArgSuggestedName).toString();
  }
  QVariantMap typeGroup(int call = 0) const {
    const QVariantList groups = calls.value(call).value(host::channels::kArgAcceptedTypeGroups).toList();
    return groups.size() == 1 ? groups.first().toMap() : QVariantMap();
  }

  host::MethodChannelRegistry registry;
  Answer answer = Answer::path;
  QString path;
  QList<host::ChannelArguments> calls;
  std::shared_ptr<QPromise<QVariant>> held;
};

// A shown window whose page asks for exports; toasts of earlier tests are gone.
class ShownScreen {
 public:
  ShownScreen() {
    for (ToastBubble* b : ToastService::bubbles()) b->setCurrentTime(ToastService::kGoneAtMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(window.get());
    page = new QWidget;
    column->addWidget(page);
    window->resize(900, 600);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  static QStringList toastTexts() {
    QStringList texts;
    for (ToastBubble* b : ToastService::bubbles()) texts.append(b->message());
    return texts;
  }
  static QList<ToastType> toastTypes() {
    QList<ToastType> types;
    for (ToastBubble* b : ToastService::bubbles()) types.append(b->type());
    return types;
  }

  std::unique_ptr<QWidget> window;
  QWidget* page = nullptr;
};

// Runs a poppler tool and gives its standard output.
inline QString runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    throw std::runtime_error((program + " failed: " + process.readAllStandardError()).toStdString());
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Where tests leave images for a person to look at.
inline QString imageFolder() {
  const QString dir = QDir::temp().filePath(QStringLiteral("korvane-export-images"));
  QDir().mkpath(dir);
  return dir;
}

}  // namespace korvane::test
