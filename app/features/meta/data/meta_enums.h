#pragma once

// The pick lists in use (metaEnumsProvider): the built-in ones, or those of
// the last good server answer of this run; refresh() asks the server again.

#include <qcoro/qcorotask.h>

#include "core/state/notifier.h"
#include "features/meta/data/meta_remote_data_source.h"
#include "features/meta/domain/app_enums.h"

namespace korvane {

class MetaEnums : public Notifier<AppEnums> {
 public:
  explicit MetaEnums(MetaRemoteDataSource& source, QObject* parent = nullptr);

  // Replaces the lists the answer holds; a key it lacks keeps the list in
  // use. Never fails: an error leaves everything as it was.
  QCoro::Task<> refresh();

 private:
  MetaRemoteDataSource& m_source;
};

}  // namespace korvane
