#pragma once

// How the screens reach conversions: the repository and the use cases (kept
// alive), the live list of a project, and the form notifier through which
// conversions are added, edited and deleted. Auto-disposed single providers
// are families with no key:
//
//   auto conversions = scope.get(conversionsProvider, projectId);
//   auto form = scope.get(conversionFormProvider, {});
//   form->submitDelete(conversionId);

#include <QFuture>
#include <QString>

#include <variant>
#include <vector>

#include "core/state/form_submit_notifier.h"
#include "core/state/provider_scope.h"
#include "features/conversions/domain/conversion.h"
#include "features/conversions/domain/conversion_repository.h"
#include "features/conversions/domain/usecases/add_conversion_usecase.h"
#include "features/conversions/domain/usecases/delete_conversion_usecase.h"
#include "features/conversions/domain/usecases/edit_conversion_usecase.h"
#include "shared_providers/stream_value.h"

namespace korvane {

class ConversionFormNotifier : public FormSubmitNotifier {
 public:
  explicit ConversionFormNotifier(ProviderScope& scope) : m_scope(scope) {}

  QFuture<void> submitAdd(const NewConversion& input);
  QFuture<void> submitEdit(const Conversion& stored, const ConversionChanges& changes);
  QFuture<void> submitDelete(const QString& conversionId);

 private:
  ProviderScope& m_scope;
};

using Conversions = StreamValue<std::vector<Conversion>>;

extern const Provider<ConversionRepository> conversionRepositoryProvider;
extern const Provider<AddConversionUsecase> addConversionUsecaseProvider;
extern const Provider<EditConversionUsecase> editConversionUsecaseProvider;
extern const Provider<DeleteConversionUsecase> deleteConversionUsecaseProvider;

// Live conversions of a project, newest date first.
extern const ProviderFamily<Conversions, QString> conversionsProvider;
extern const ProviderFamily<ConversionFormNotifier, std::monostate> conversionFormProvider;

}  // namespace korvane
