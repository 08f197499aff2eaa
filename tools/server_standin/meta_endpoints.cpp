// GET "/meta/enums": the server's option lists of the forms (workshop
// categories, contract units, supplier materials). Tests script other
// answers with StandinServer::script.

#include <QJsonArray>
#include <QJsonObject>

#include "server_standin/standin_endpoints.h"
#include "server_standin/standin_server.h"

namespace korvane::standin {

QJsonObject standardEnums() {
  auto list = [](std::initializer_list<const char*> items) {
    QJsonArray array;
    for (const char* item : items) array.append(QString::fromUtf8(item));
    return array;
  };
  return QJsonObject{
      {QStringLiteral("workshop_categories"),
       list({"نجار بيتون", "حفر وتربة", "حدادة تسليح", "معلم صحي (سباكة)", "كهربائي", "بلاط ورخام", "دهان",
             "ألمنيوم وزجاج", "عزل ومقاولات عامة", "تمديدات تكييف"})},
      {QStringLiteral("contract_units"), list({"م.ط", "م2", "م3", "طن", "عدد", "يوم عمل", "مقطوع"})},
      {QStringLiteral("supplier_materials"),
       list({"حديد تسليح", "اسمنت", "حصويات", "بلوك", "رمل", "خشب قوالب", "مواد عزل", "أخرى"})},
  };
}

void installMetaEndpoints(StandinServer& server) {
  server.route("GET", "/meta/enums", [](const StandinRequest&) { return StandinResponse::json(200, standardEnums()); });
}

}  // namespace korvane::standin
