#pragma once

// The conversions of a project ("/project/:id/conversions"): each change of
// dollars into pounds or back with its effect on both balances, searched and
// sorted, exported as CSV or PDF, and added, edited and deleted through a modal form
// with a rate calculator while the project is active.

#include <QList>
#include <QString>

#include <memory>

#include "features/conversions/presentation/conversion_providers.h"
#include "features/projects/presentation/project_register_page.h"

namespace korvane {

class ConversionsScreen : public ProjectRegisterPage {
  Q_OBJECT

 public:
  ConversionsScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
  ~ConversionsScreen() override;

  // The conversions in the table's order, after the search.
  const QList<Conversion>& shownConversions() const { return m_shown; }

  void addRecord() override;
  void editConversion(const Conversion& conversion);
  void deleteConversion(const QString& conversionId);
  void exportCsv() override;
  bool offersPdf() const override { return true; }
  void exportPdf() override;

 protected:
  void refresh() override;

 private:
  std::shared_ptr<Conversions> m_conversions;
  QList<Conversion> m_shown;
};

}  // namespace korvane
