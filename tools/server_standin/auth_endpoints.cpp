// POST "/auth/login" with {"username", "password"} of a configured user
// answers a new bearer token and the user record; POST "/auth/logout" ends
// the token it was sent with.

#include <QJsonObject>

#include "server_standin/standin_endpoints.h"
#include "server_standin/standin_server.h"

namespace korvane::standin {

// The login handler captures the server by reference, so the server must outlive its routes. Login
// is registered with Access::open because a caller has no token yet at that point. Logout passes
// no access argument and so takes the default of route().
void installAuthEndpoints(StandinServer& server) {
  server.route(
      "POST", "/auth/login",
      [&server](const StandinRequest& request) {
        const QJsonValue body = request.json();
        const QJsonObject object = body.toObject();
        // toObject() gives an empty object for a body of another kind. The type checks matter
        // because toString() would turn a password sent as the number 123 into an empty text; here
        // it is answered with 422 before the credentials are looked up.
        if (!body.isObject() || !object.value(QStringLiteral("username")).isString() ||
            !object.value(QStringLiteral("password")).isString()) {
          return StandinResponse::error(422, "VALIDATION", "الرجاء إدخال اسم المستخدم وكلمة المرور");
        }
        const auto user = server.userByCredentials(object.value(QStringLiteral("username")).toString().toStdString(),
                                                   object.value(QStringLiteral("password")).toString().toStdString());
        // An unknown name and a wrong password both arrive here as an empty result and get the
        // same answer.
        if (!user) return StandinResponse::error(401, "INVALID_CREDENTIALS", "اسم المستخدم أو كلمة المرور غير صحيحة");
        const std::string token = server.issueToken(user->id);
        return StandinResponse::json(
            200, QJsonObject{{QStringLiteral("access_token"), QString::fromStdString(token)},
                             {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                             {QStringLiteral("expires_in"), 3600},
                             {QStringLiteral("user"),
                              QJsonObject{{QStringLiteral("id"), QString::fromStdString(user->id)},
                                          {QStringLiteral("username"), QString::fromStdString(user->username)},
                                          {QStringLiteral("display_name"), QString::fromStdString(user->displayName)},
                                          {QStringLiteral("role"), QString::fromStdString(user->role)}}}});
      },
      Access::open);

  // The token comes from the request itself, so the body is not read.
  server.route("POST", "/auth/logout", [&server](const StandinRequest& request) {
    server.revokeToken(request.token);
    return StandinResponse::noContent();
  });
}

}  // namespace korvane::standin
