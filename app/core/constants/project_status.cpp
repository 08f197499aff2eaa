/*
 * Maps project statuses to their labels by index, and labels back to statuses by searching the
 * members.
 */
#include "core/constants/project_status.h"

namespace korvane {

namespace {
// In index order: active, paused, finished. A changed label makes projects stored under the old
// one read as active.
constexpr const char* kLabels[] = {"نشط", "متوقف", "منتهي"};
}  // namespace

const std::array<ProjectStatus, 3>& ProjectStatus::values() {
  static const std::array<ProjectStatus, 3> kValues{active, paused, finished};
  return kValues;
}

ProjectStatus ProjectStatus::fromLabel(const std::optional<QString>& label) {
  if (!label) return active;
  for (const ProjectStatus& member : values()) {
    if (member.label() == *label) return member;
  }
  return active;
}

QString ProjectStatus::label() const { return QString::fromUtf8(kLabels[m_index]); }

}  // namespace korvane
