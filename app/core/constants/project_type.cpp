/*
 * Maps project types to their labels by index, and labels back to types by searching the members.
 */
#include "core/constants/project_type.h"

namespace korvane {

namespace {
constexpr const char* kLabels[] = {"هيكل", "إكساء", "هيكل وإكساء"};
}  // namespace

const std::array<ProjectType, 3>& ProjectType::values() {
  static const std::array<ProjectType, 3> kValues{structure, finishing, structureAndFinishing};
  return kValues;
}

ProjectType ProjectType::fromLabel(const std::optional<QString>& label) {
  if (!label) return structure;
  for (const ProjectType& member : values()) {
    // The whole text must match: the third label begins with the first, so a prefix test would
    // take it for structure.
    if (member.label() == *label) return member;
  }
  return structure;
}

QString ProjectType::label() const { return QString::fromUtf8(kLabels[m_index]); }

}  // namespace korvane
