// A seeded, repeatable run of mutated records through the inbound decoder,
// so the fuzz target's properties are checked in CI under the sanitizers.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <random>

#include "sync/inbound_record_check.h"

using namespace korvane;

// Declared by hand with C linkage so that the name matches the libFuzzer entry point, whose
// definition must be linked into this test.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Sorting by name fixes the index of each seed, which the repeatable run depends on. A missing
// directory or an unreadable file only shortens the list, so the tests check its size.
std::vector<QByteArray> seeds() {
  std::vector<QByteArray> out;
  const QDir dir(QStringLiteral(KORVANE_INBOUND_CORPUS));
  for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::ReadOnly)) out.push_back(file.readAll());
  }
  return out;
}

// Turns a seed into a damaged variant: half the time by editing JSON values, a quarter by editing
// raw bytes, a quarter by joining two seeds. Every choice draws from one generator, so adding or
// moving a draw changes all inputs after it.
class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : m_random(seed) {}

  QByteArray mutate(const QByteArray& seed, const QByteArray& other) {
    switch (pick(4)) {
      case 0:
      case 1:
        return structured(seed);
      case 2:
        return bytes(seed);
      default:
        return splice(seed, other);
    }
  }

 private:
  // Gives 0 to n - 1. n must be at least 1, since the distribution has no valid range for 0;
  // callers guard empty texts and key lists for this reason.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

  QJsonValue randomValue() {
    static const char* kTexts[] = {
        "",
        " ",
        "SYP",
        "USD",
        "syp",
        "1,500.25",
        "1e999",
        "-1e999",
        "nan",
        "inf",
        "0x10",
        "٣٤",
        "12abc",
        "2024-03-05",
        "2024-02-30",
        "20240305",
        "2024-03-05T10:00:00.123456Z",
        "9999-12-31T23:59:59.999999-23:59",
        "+999999-12-31T23:59:59Z",
        "-0001-01-01",
        "0000-01-01T00:00:00Z",
        "2024-03-05T24:00:00Z",
        "2024-03-05T10:00:00+14:00",
        "2024-03-05 10:00",
        "projects",
        "statement_items",
        "\xd8\xa8\xd8\xb1\xd8\xac",
        "\\u0000",
        "a\"b",
        "سوري",
        "دولار",
    };
    // 9.3e18 lies just beyond the signed 64-bit range, which ends near 9.22e18, so an unchecked
    // conversion to an integer would overflow.
    static const double kNumbers[] = {0.0, -0.0, 1.0, 4.9, -3.5, 1e300, -1e300, 9.3e18, -9.3e18, 5e-324, 2e9};
    switch (pick(7)) {
      case 0:
        return QJsonValue::Null;
      case 1:
        return pick(2) == 0;
      case 2:
        return kNumbers[pick(int(std::size(kNumbers)))];
      case 3:
        return std::uniform_int_distribution<int>(-100000, 100000)(m_random);
      case 4:
        // The element is drawn the same way, so arrays can nest; each further level has a chance
        // of one in seven.
        return QJsonArray{randomValue()};
      case 5: {
        QString text;
        // Takes 0 to 11 random UTF-16 units. Lone surrogates can occur, which have no valid UTF-8
        // form.
        for (int i = pick(12); i > 0; --i)
          text.append(QChar(char16_t(std::uniform_int_distribution<int>(1, 0xFFFF)(m_random))));
        return text;
      }
      default:
        return QString::fromUtf8(kTexts[pick(int(std::size(kTexts)))]);
    }
  }

  // Half the draws reuse a key the object already has, so that real fields get hit. The fixed list
  // mixes envelope and payload names, so a key such as version can also land at the wrong level.
  QString randomKey(const QJsonObject& object) {
    static const char* kKeys[] = {"id",         "entity",     "payload",     "record",      "server_id",
                                  "version",    "created_at", "updated_at",  "is_deleted",  "name",
                                  "project_id", "date",       "period_from", "period_to",   "note",
                                  "notes",      "title",      "currency",    "amount",      "category",
                                  "start_date", "type",       "status",      "description", "entry_type"};
    const QStringList keys = object.keys();
    if (!keys.isEmpty() && pick(2) == 0) return keys[pick(int(keys.size()))];
    return QString::fromLatin1(kKeys[pick(int(std::size(kKeys)))]);
  }

  // Changes, adds or removes a few values of the envelope or its payload.
  QByteArray structured(const QByteArray& seed) {
    QJsonObject envelope = QJsonDocument::fromJson(seed).object();
    for (int i = 1 + pick(3); i > 0; --i) {
      const bool inPayload = pick(3) != 0;
      // Worked out again for each edit, because an earlier one may have removed or added payload.
      const QString container =
          envelope.contains(QStringLiteral("payload")) ? QStringLiteral("payload") : QStringLiteral("record");
      // If an earlier edit replaced the container with a number or text, toObject gives an empty
      // object and this edit starts a new one.
      QJsonObject target = inPayload ? envelope.value(container).toObject() : envelope;
      const QString key = randomKey(target);
      if (pick(5) == 0) {
        target.remove(key);
      } else {
        target.insert(key, randomValue());
      }
      if (inPayload) {
        // target is a copy, so the edit is lost unless it is written back.
        envelope.insert(container, target);
      } else {
        envelope = target;
      }
    }
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
  }

  QByteArray bytes(QByteArray text) {
    // Deletions can empty the text before the edits run out, and pick cannot take a size of 0.
    for (int i = 1 + pick(4); i > 0 && !text.isEmpty(); --i) {
      const int at = pick(int(text.size()));
      switch (pick(4)) {
        case 0:
          text[at] = char(pick(256));
          break;
        case 1:
          text.remove(at, 1 + pick(8));
          break;
        case 2:
          // The literal holds 14 characters, so this bound must change along with it.
          text.insert(at, "\"\\,:{}[]0-eE.\""[pick(14)]);
          break;
        default:
          text.insert(at, text.mid(pick(int(text.size())), pick(16)));
      }
    }
    return text;
  }

  QByteArray splice(const QByteArray& a, const QByteArray& b) {
    // The + 1 lets a cut fall at the very end, so either part may be empty or whole.
    return a.left(pick(int(a.size()) + 1)) + b.mid(pick(int(b.size()) + 1));
  }

  std::mt19937 m_random;
};

// Only InvalidRemoteRecord counts as a refusal; another exception escapes and fails the calling
// test.
bool decodesToARow(const QByteArray& json) {
  const QJsonDocument document = QJsonDocument::fromJson(json);
  if (!document.isObject()) return false;
  try {
    const auto record = RemoteRecordCodec::readEnvelope(document.object(), QDateTime::currentDateTime());
    RemoteRecordCodec::decodeRecord(record.table, record.payload, record.meta);
    return true;
  } catch (const InvalidRemoteRecord&) {
    return false;
  }
}

}  // namespace

TEST(InboundFuzz, SeedsDecodeAsExpected) {
  const auto all = seeds();
  ASSERT_GE(all.size(), 12u);
  int rows = 0;
  for (const QByteArray& seed : all) {
    EXPECT_EQ(test::checkInboundRecord(seed), "") << seed.toStdString();
    rows += decodesToARow(seed);
  }
  // Every seed of a synced table is a valid record; the unknown entity is not.
  EXPECT_EQ(rows, int(all.size()) - 1);
  // The fuzz target's entry returns normally on a valid record.
  EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(all.front().constData()),
                                   std::size_t(all.front().size())),
            0);
}

TEST(InboundFuzz, MutatedRecordsGiveARowOrARefusal) {
  const auto all = seeds();
  ASSERT_FALSE(all.empty());
  Mutator mutator(20261217);
  // Seeds are chosen by a separate generator, so a change in how many draws the mutator makes does
  // not alter which seeds are paired. Adding a seed file does, through the modulo.
  std::mt19937 choose(17);
  int rows = 0;
  constexpr int kRuns = 4000;
  for (int i = 0; i < kRuns; ++i) {
    const QByteArray& seed = all[choose() % all.size()];
    const QByteArray& other = all[choose() % all.size()];
    const QByteArray input = mutator.mutate(seed, other);
    const std::string problem = test::checkInboundRecord(input);
    // Stops at the first problem and prints the input, which can then be replayed by itself.
    ASSERT_EQ(problem, "") << "input: " << input.toStdString();
    rows += decodesToARow(input);
  }
  // The mutations keep enough records valid to reach the row rules.
  EXPECT_GT(rows, kRuns / 10);
  // At least one input must fail to give a row; otherwise the run would never have left the valid
  // path. With 4000 runs, the count must lie between 401 and 3999.
  EXPECT_LT(rows, kRuns);
}
