#pragma once

// Runs a test in a fixed local time zone, so that local days and UTC
// instants differ (the machines here run in UTC). The zone is three hours
// ahead of UTC all year, without daylight saving.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace korvane::test {

class LocalZone {
 public:
  explicit LocalZone(const char* posixZone = "KRV-3") : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
    qputenv("TZ", posixZone);
    tzset();
  }
  ~LocalZone() {
    if (m_had) {
      qputenv("TZ", m_old);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  bool m_had;
  QByteArray m_old;
};

}  // namespace korvane::test
