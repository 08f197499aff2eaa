/*
 * Maps the read, write and delete channel methods to keychain jobs. Each handler refuses an empty
 * key, then calls runJob with one function that prepares the job and another that turns its result
 * into the answer. The job runs asynchronously, and its finished signal settles the returned
 * future.
 */
#include "plugins/secure_storage_plugin.h"

#include <QPromise>

#include <memory>

#include <qt6keychain/keychain.h>

#include "host_api/native_channels.h"

namespace korvane::host {
namespace {

QFuture<QVariant> invalidKey() {
  return MethodChannel::failed(channels::kInvalidArguments, QStringLiteral("a non-empty key is required"));
}

// Runs one keychain job and answers through the returned future. "Entry not
// found" is an answer (no value), not a failure; anything else that went wrong,
// a missing backend included, is a failure. Values never appear in messages.
template <typename Job, typename Configure, typename Answer>
QFuture<QVariant> runJob(const QString& key, Configure configure, Answer answer) {
  auto* job = new Job(kSecureStorageService);
  // The job deletes itself after finishing, so nothing here may keep or delete the pointer.
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(key);
  configure(*job);

  // Shared with the finished handler, because this function returns before the job is done.
  auto promise = std::make_shared<QPromise<QVariant>>();
  promise->start();
  QObject::connect(job, &QKeychain::Job::finished, [promise, answer](QKeychain::Job* finished) {
    const QKeychain::Error error = finished->error();
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) {
      // The cast holds because the job was created as a Job above. The flag lets a read tell a
      // missing entry, answered with an invalid QVariant, from a stored empty text.
      promise->addResult(answer(static_cast<Job&>(*finished), error == QKeychain::EntryNotFound));
    } else {
      promise->setException(ChannelError(channels::kSecureStorageError, finished->errorString()));
    }
    promise->finish();
  });
  // Comes last, so that the key, the data and the finished handler are in place before any result
  // can arrive.
  job->start();
  return promise->future();
}

}  // namespace

void registerSecureStoragePlugin(PluginRegistrar* registrar) {
  MethodChannel channel;
  channel.setMethod(channels::kSecureRead, [](const ChannelArguments& arguments) {
    const QString key = arguments.value(channels::kArgKey).toString();
    if (key.isEmpty()) return invalidKey();
    return runJob<QKeychain::ReadPasswordJob>(
        key, [](QKeychain::ReadPasswordJob&) {},
        [](QKeychain::ReadPasswordJob& job, bool missing) { return missing ? QVariant() : QVariant(job.textData()); });
  });
  channel.setMethod(channels::kSecureWrite, [](const ChannelArguments& arguments) {
    const QString key = arguments.value(channels::kArgKey).toString();
    if (key.isEmpty()) return invalidKey();
    const QString value = arguments.value(channels::kArgValue).toString();
    // The value is captured by copy and set before the job starts; success is answered with an
    // empty QVariant.
    return runJob<QKeychain::WritePasswordJob>(
        key, [value](QKeychain::WritePasswordJob& job) { job.setTextData(value); },
        [](QKeychain::WritePasswordJob&, bool) { return QVariant(); });
  });
  channel.setMethod(channels::kSecureDelete, [](const ChannelArguments& arguments) {
    const QString key = arguments.value(channels::kArgKey).toString();
    if (key.isEmpty()) return invalidKey();
    // Deleting an entry that does not exist also succeeds, since runJob treats a missing entry as
    // an answer.
    return runJob<QKeychain::DeletePasswordJob>(
        key, [](QKeychain::DeletePasswordJob&) {}, [](QKeychain::DeletePasswordJob&, bool) { return QVariant(); });
  });
  registrar->messenger->registerChannel(channels::kSecureStorage, std::move(channel));
}

}  // namespace korvane::host
