/*
 * Opens a save dialog for a channel call and answers later through a future, with the chosen path
 * or an empty value on cancel. The arguments are first reduced to one type group, its plain
 * extensions and a bare file name, which set up the dialog. The dialog's finished and destroyed
 * signals share one completion function, and whichever comes first settles the promise.
 */
#include "plugins/file_selector_plugin.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>

#include "host_api/native_channels.h"

namespace korvane::host {
namespace {

QStringList plainExtensions(const QStringList& extensions) {
  // Anything but letters and digits could alter the filter's pattern syntax: "pdf" is kept,
  // "tar.gz" and "*" are dropped.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
  QStringList kept;
  for (const QString& extension : extensions) {
    if (plain.match(extension).hasMatch()) kept.append(extension);
  }
  return kept;
}

// The dialog completes through its signals: no nested event loop waits for it.
QFuture<QVariant> openSaveDialog(QWidget* parent, const ChannelArguments& arguments) {
  const QVariantList groups = arguments.value(channels::kArgAcceptedTypeGroups).toList();
  // Only the first group counts; without one, the label and extensions stay empty and no filter is
  // set.
  const QVariantMap group = groups.isEmpty() ? QVariantMap() : groups.first().toMap();
  const QString label = group.value(channels::kArgTypeGroupLabel).toString();
  const QStringList extensions = plainExtensions(group.value(channels::kArgTypeGroupExtensions).toStringList());
  // Only a name: the folder is the dialog's choice, never the caller's.
  const QString suggestedName = QFileInfo(arguments.value(channels::kArgSuggestedName).toString()).fileName();

  auto* dialog = new QFileDialog(parent != nullptr ? parent->window() : nullptr);
  dialog->setObjectName(QStringLiteral("saveFileDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  if (!extensions.isEmpty()) {
    dialog->setNameFilter(saveDialogNameFilter(label, extensions));
    // Completes a name typed without an extension, so "report" becomes "report.pdf" when pdf comes
    // first.
    dialog->setDefaultSuffix(extensions.first());
  }
  // In the user's documents, not the program's working folder.
  dialog->setDirectory(saveDialogStartFolder());
  if (!suggestedName.isEmpty()) dialog->selectFile(suggestedName);

  auto promise = std::make_shared<QPromise<QVariant>>();
  promise->start();
  auto finish = [promise](const QVariant& value) {
    // A normal close emits finished and later destroyed, so the second call must not answer again.
    if (promise->future().isFinished()) return;
    promise->addResult(value);
    promise->finish();
  };
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, finish](int result) {
    const QStringList chosen = dialog->selectedFiles();
    if (result == QDialog::Accepted && !chosen.isEmpty() && !chosen.first().isEmpty()) {
      finish(chosen.first());
    } else {
      finish(QVariant());
    }
  });
  // A dialog that goes with its window counts as cancelled.
  QObject::connect(dialog, &QObject::destroyed, [finish] { finish(QVariant()); });
  // Returns at once, so the signals have to be connected before this.
  dialog->open();
  return promise->future();
}

}  // namespace

QString saveDialogStartFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

QString saveDialogNameFilter(const QString& label, const QStringList& extensions) {
  QStringList patterns;
  for (const QString& extension : plainExtensions(extensions)) patterns.append(QStringLiteral("*.") + extension);
  const QString name = label.isEmpty() ? patterns.join(QLatin1Char(' ')) : label;
  // Label "Docs" with pdf and txt gives "Docs (*.pdf *.txt)". Passing both texts to one arg call
  // keeps a "%2" inside the label from being replaced.
  return QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
}

void registerFileSelectorPlugin(PluginRegistrar* registrar) {
  // The view may be destroyed before a call arrives; the pointer then reads as null and the dialog
  // opens without a parent.
  QPointer<QWidget> view = registrar->view;
  MethodChannel channel;
  channel.setMethod(channels::kGetSavePath,
                    [view](const ChannelArguments& arguments) { return openSaveDialog(view.data(), arguments); });
  registrar->messenger->registerChannel(channels::kFileSelector, std::move(channel));
}

}  // namespace korvane::host
