/*
 * Wraps text in a matched pair of Unicode direction isolates.
 */
#include "core/utils/bidi_text.h"

namespace korvane {

QString ltrIsolate(const QString& text) { return QChar(0x2066) + text + QChar(0x2069); }

}  // namespace korvane
