/*
 * Starts from the last good server answer, or the built-in lists without one, and replaces the
 * state after each successful refresh.
 */
#include "features/meta/data/meta_enums.h"

#include <QDebug>
#include <QPointer>

namespace korvane {

namespace {
AppEnums initialLists(const MetaRemoteDataSource& source) {
  return source.lastGoodAnswer() ? AppEnums::fromServer(*source.lastGoodAnswer()) : AppEnums::defaults();
}
}  // namespace

MetaEnums::MetaEnums(MetaRemoteDataSource& source, QObject* parent)
    : Notifier(initialLists(source), parent), m_source(source) {}

QCoro::Task<> MetaEnums::refresh() {
  // The object may be destroyed while the request runs; the guarded pointer keeps the resumed
  // coroutine from touching it.
  const QPointer<MetaEnums> self(this);
  try {
    auto fetch = m_source.fetchEnums();
    const QJsonObject answer = co_await fetch;
    if (self) setState(AppEnums::fromServer(answer, state()));
  } catch (const std::exception& e) {
    qDebug() << "the server's option lists could not be read:" << e.what();
  }
}

}  // namespace korvane
