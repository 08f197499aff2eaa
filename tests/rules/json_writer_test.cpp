/*
 * Checks the JSON text built by JsonText, JsonObjectWriter and JsonArrayWriter, mostly character
 * for character. JsonText holds one encoded value, and the writers collect such values, or other
 * writers, in the order they are added. Several results are also parsed with Qt, to show that they
 * are valid JSON and that the values survive.
 */
#include "core/utils/json_writer.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace korvane {
namespace {

// Whole doubles keep a ".0", which tells them apart from integers, and -0.0 loses its sign. Large
// and small values switch to an exponent: 1e15 is written out but 1e21 is not, and 1e-6 is but
// 1.5e-7 is not.
TEST(JsonWriter, NumbersAreDecimalsThatReadBackExactly) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "0.0"},
      {10.0, "10.0"},
      {1500.0, "1500.0"},
      {10.127, "10.127"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1e21, "1e+21"},
      {1.5e-7, "1.5e-07"},
      {123456789.125, "123456789.125"},
      {1e15, "1000000000000000.0"},
      {2000000.0, "2000000.0"},
      {1e-6, "0.000001"},
      {999999.0, "999999.0"},
  };
  for (const auto& c : cases) {
    const QByteArray text = JsonText::number(c.value).text();
    EXPECT_EQ(text, QByteArray(c.text)) << c.value;
    // A QJsonDocument holds an array or object at its top, so the bare value is wrapped in
    // brackets.
    const QJsonDocument back = QJsonDocument::fromJson("[" + text + "]");
    ASSERT_TRUE(back.isArray()) << text.constData();
    EXPECT_EQ(back.array().at(0).toDouble(), c.value == 0.0 ? 0.0 : c.value);
  }
}

// JSON has no notation for these values, so the call throws instead of producing text.
TEST(JsonWriter, NonFiniteNumbersAreRefused) {
  EXPECT_THROW(JsonText::number(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
  EXPECT_THROW(JsonText::number(std::numeric_limits<double>::infinity()), std::domain_error);
  EXPECT_THROW(JsonText::number(-std::numeric_limits<double>::infinity()), std::domain_error);
}

TEST(JsonWriter, KeysKeepTheirOrderAndValuesTheirKinds) {
  JsonObjectWriter inner;
  // Added out of alphabetical order on purpose: a QJsonObject would sort the keys, the writer must
  // not.
  inner.add("z", 1).add("a", true);
  JsonArrayWriter list;
  list.append(JsonText::integer(2)).append(QString("ب")).append(inner);
  JsonObjectWriter object;
  // An empty optional still writes its key, with null. 9007199254740993 is 2^53 + 1, which a
  // double cannot hold, so it comes out intact only if integers bypass double.
  object.add("id", "p-1")
      .add("name", QString("مشروع"))
      .add("client_name", std::optional<QString>())
      .add("amount", 10.0)
      .add("rate", std::optional<double>(2.5))
      .add("count", std::int64_t{9007199254740993})
      .add("flag", false)
      .add("nothing", nullptr)
      .add("items", list)
      .add("inner", inner);
  EXPECT_EQ(object.toString(),
            QString::fromUtf8("{\"id\":\"p-1\",\"name\":\"مشروع\",\"client_name\":null,\"amount\":10.0,\"rate\":2.5,"
                              "\"count\":9007199254740993,\"flag\":false,\"nothing\":null,"
                              "\"items\":[2,\"ب\",{\"z\":1,\"a\":true}],\"inner\":{\"z\":1,\"a\":true}}"));
  EXPECT_TRUE(QJsonDocument::fromJson(object.toJson()).isObject());
}

TEST(JsonWriter, StringsAreEscaped) {
  const struct {
    QString value;
    const char* text;
  } cases[] = {
      {QString("a\"b"), R"("a\"b")"},
      {QString("back\\slash"), R"("back\\slash")"},
      {QString("line\nbreak\ttab\r"), R"("line\nbreak\ttab\r")"},
      {QString(QChar(0x01)) + QChar(0x1F), R"("\u0001\u001f")"},
      {QString("</script>"), R"("</script>")"},
      {QString::fromUtf8("\u202B\u062F"), "\"\u202B\u062F\""},
  };
  for (const auto& c : cases) {
    const QByteArray text = JsonText::string(c.value).text();
    EXPECT_EQ(text, QByteArray(c.text));
    const QJsonDocument back = QJsonDocument::fromJson("[" + text + "]");
    ASSERT_TRUE(back.isArray()) << text.constData();
    EXPECT_EQ(back.array().at(0).toString(), c.value);
  }
}

TEST(JsonWriter, ValuesReadWithQtAreWrittenBack) {
  const QJsonObject read =
      QJsonDocument::fromJson(R"({"n":3,"d":2.25,"s":"x","b":true,"z":null,"a":[1,"y"]})").object();
  JsonObjectWriter object;
  // The 3 stays "3", unlike JsonText::number, which would write "3.0". The keys are listed by hand
  // because iterating over the QJsonObject would give them sorted.
  for (const char* key : {"n", "d", "s", "b", "z", "a"}) object.add(key, JsonText::fromQJson(read.value(key)));
  EXPECT_EQ(object.toJson(), QByteArray(R"({"n":3,"d":2.25,"s":"x","b":true,"z":null,"a":[1,"y"]})"));
}

}  // namespace
}  // namespace korvane
