/*
 * Constructs the workshop pages as PlaceholderPage widgets, handing each its own class name, its
 * route and its parent. The provider scope parameter is unnamed, so no provider is read here. The
 * routes are put together from the ids: project "p1" with workshop "w7" gives
 * "/project/p1/workshop/w7/contract", and the settlement and payments pages differ only in the
 * last segment. The list page needs the project alone and gets "/project/p1/workshops". Ids are
 * inserted as they are, without any encoding.
 */
#include "features/workshops/presentation/workshop_screens.h"

namespace korvane {

WorkshopsListScreen::WorkshopsListScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("WorkshopsListScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/workshops"), parent) {}

WorkshopContractScreen::WorkshopContractScreen(ProviderScope&, const QString& projectId, const QString& workshopId,
                                               QWidget* parent)
    : PlaceholderPage(QStringLiteral("WorkshopContractScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/workshop/") + workshopId +
                          QStringLiteral("/contract"),
                      parent) {}

WorkshopSettlementScreen::WorkshopSettlementScreen(ProviderScope&, const QString& projectId, const QString& workshopId,
                                                   QWidget* parent)
    : PlaceholderPage(QStringLiteral("WorkshopSettlementScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/workshop/") + workshopId +
                          QStringLiteral("/settlement"),
                      parent) {}

WorkshopPaymentsScreen::WorkshopPaymentsScreen(ProviderScope&, const QString& projectId, const QString& workshopId,
                                               QWidget* parent)
    : PlaceholderPage(QStringLiteral("WorkshopPaymentsScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/workshop/") + workshopId +
                          QStringLiteral("/payments"),
                      parent) {}

}  // namespace korvane
