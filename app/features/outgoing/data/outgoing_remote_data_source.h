#pragma once

// The server's total of a project's outgoing payments: GET "/payments/outgoing".

#include <QString>

#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "features/projects/domain/dual_amount.h"

namespace korvane {

class ApiClient;

// The server answered, but not with an object.
class OutgoingFormatException : public std::runtime_error {
 public:
  OutgoingFormatException() : std::runtime_error("استجابة غير متوقعة لسجل المدفوعات") {}
};

class OutgoingRemoteDataSource {
 public:
  explicit OutgoingRemoteDataSource(ApiClient& client) : m_client(client) {}

  // The pair under "total" of the answer (a bare amount is dollars, null or
  // missing is zero). Throws OutgoingFormatException for an answer that is
  // not an object (an empty one included) and ApiException when the request
  // fails.
  QCoro::Task<DualAmount> fetchTotal(QString projectId);

 private:
  ApiClient& m_client;
};

}  // namespace korvane
