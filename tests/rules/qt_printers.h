#pragma once

// Readable failure messages for Qt values in the rule tests.

#include <QDateTime>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QDateTime& value, std::ostream* os) {
  *os << value.toString(Qt::ISODateWithMs).toStdString() << " (spec " << static_cast<int>(value.timeSpec()) << ')';
}
