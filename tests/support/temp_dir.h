#pragma once

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace korvane::test {

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return m_dir.filePath(name); }
  QTemporaryDir m_dir;
};

}  // namespace korvane::test
