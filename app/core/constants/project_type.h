#pragma once

// The type of a project, stored and sent by its Arabic label. Values compare
// by member; the member order is the order of the choice list.

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace korvane {

class ProjectType {
 public:
  static const ProjectType structure;
  static const ProjectType finishing;
  static const ProjectType structureAndFinishing;

  static const std::array<ProjectType, 3>& values();

  // The member whose label equals the whole text exactly; structure for any
  // other text and for no text.
  static ProjectType fromLabel(const std::optional<QString>& label);

  constexpr ProjectType() = default;

  QString label() const;
  constexpr int index() const { return m_index; }

  constexpr bool operator==(const ProjectType&) const = default;
  friend size_t qHash(ProjectType value, size_t seed = 0) noexcept { return ::qHash(value.m_index, seed); }

 private:
  constexpr explicit ProjectType(int index) : m_index(index) {}
  int m_index = 0;
};

inline constexpr ProjectType ProjectType::structure{0};
inline constexpr ProjectType ProjectType::finishing{1};
inline constexpr ProjectType ProjectType::structureAndFinishing{2};

}  // namespace korvane
