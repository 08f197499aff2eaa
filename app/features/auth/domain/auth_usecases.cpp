/*
 * Checks the typed credentials before the repository is asked, and passes logout straight on.
 */
#include "features/auth/domain/auth_usecases.h"

#include "features/auth/domain/auth_exception.h"

namespace korvane {

QCoro::Task<LoginOutcome> LoginUsecase::call(QString password, QString username) {
  const QString name = username.trimmed();
  // A password of blanks passes, since only the name was trimmed.
  if (name.isEmpty() || password.isEmpty()) throw AuthException(auth_messages::kCredentialsRequired);
  co_return co_await m_repository.login(password, name);
}

QCoro::Task<> LogoutUsecase::call() { co_await m_repository.logout(); }

}  // namespace korvane
