/*
 * Turns the JSON list of networks into Network values, or into one error that refuses the whole
 * list. fromJson() checks the outer shape and gives each element to a RowReader, which reads the
 * members through a JsonReader and records failures there, so read() always returns a row and the
 * caller must look at the reader's state before using it. bundled() takes the same path for the
 * configuration resource, so both sources obey the same rules. countingNamed() maps the
 * configuration's words to the counting methods.
 */
#include "Services/Captions/NetworkTable.h"

#include "Services/Support/JsonReader.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <optional>

using CaptionLength::Counting;
using CaptionLength::Network;

namespace NetworkTable {
namespace {

// A configuration may list a few dozen networks; a longer list is a mistake.
constexpr qsizetype MaxRows = 64;
// The most any count may be: far above every network's limit, far below int.
constexpr qint64 MaxCount = 10'000'000;

// Reported as every configuration value's decoding error is.
Error refused(const QString &description)
{
    return Error{QStringLiteral("DecodingError"), 4864, description};
}

// The match is exact and case-sensitive. An unknown name gives no value, and RowReader::counting()
// turns that into an error naming the member.
std::optional<Counting> countingNamed(const QString &name)
{
    if (name == QLatin1String("weighted"))
        return Counting::twitterWeighted;
    if (name == QLatin1String("graphemes"))
        return Counting::graphemes;
    if (name == QLatin1String("code_points"))
        return Counting::codePoints;
    if (name == QLatin1String("utf8_bytes"))
        return Counting::utf8Bytes;
    return std::nullopt;
}

class RowReader
{
public:
    RowReader(const QJsonValue &value, const QString &path)
        : r(value, path)
    {
    }

    // Reads straight through even after a failure. The checks made here test r.ok() first, so they
    // do not report on a value whose reading has already failed.
    Network read()
    {
        Network n;
        n.id = r.string("id");
        n.name = r.string("name");
        n.shortName = r.string("badge");
        // The fallback only fills the field: a counting that is not recognised has already failed
        // the row. For alt_counting below, the fallback is the real default when the member is
        // absent.
        n.counting = counting("counting", true).value_or(Counting::codePoints);
        n.limit = count("limit", true);
        if (r.ok() && n.id.isEmpty())
            r.fail(r.pathOf(QStringLiteral("id")) + QStringLiteral(" is empty"));
        if (r.ok() && n.limit <= 0)
            r.fail(r.pathOf(QStringLiteral("limit")) + QStringLiteral(" must be above 0"));
        n.linkLength = count("link_length");
        n.linksNeedScheme = flag("links_need_scheme");
        n.mentionsAsLocalPart = choice("mentions", QStringLiteral("as_written"), QStringLiteral("local_part"));
        n.emojiAsUtf8Bytes = choice("emoji", QStringLiteral("as_counted"), QStringLiteral("utf8_bytes"));
        n.maxBytes = count("max_bytes");
        n.maxHashtags = count("max_hashtags");
        n.maxLinks = count("max_links");
        if (r.has("forbidden"))
            n.forbidden = r.string("forbidden");
        n.titleLimit = count("title");
        n.altTextLimit = count("alt_text");
        n.altTextCounting = counting("alt_counting", false).value_or(Counting::codePoints);
        n.shownByDefault = flag("shown");
        n.userLimit = flag("user_limit");
        return n;
    }

    // Public because fromJson() has to ask it whether the row returned by read() may be used.
    JsonReader r;

private:
    // An absent optional count becomes 0, the same as a written 0. The value is read as 64 bits
    // and checked before it is narrowed: 10000000 passes, 10000001 fails the row, and the int
    // returned then is not used.
    int count(const char *key, bool required = false)
    {
        if (!required && !r.has(key))
            return 0;
        const qint64 value = r.int64(key);
        if (r.ok() && (value < 0 || value > MaxCount))
            r.fail(r.pathOf(QString::fromLatin1(key)) + QStringLiteral(" is out of range"));
        return int(value);
    }
    bool flag(const char *key) { return r.has(key) && r.boolean(key); }
    std::optional<Counting> counting(const char *key, bool required)
    {
        if (!required && !r.has(key))
            return std::nullopt;
        const QString name = r.string(key);
        const std::optional<Counting> value = countingNamed(name);
        if (r.ok() && !value)
            r.fail(QStringLiteral("Unknown counting \"%1\" for \"%2\"").arg(name, r.pathOf(QString::fromLatin1(key))));
        return value;
    }
    // A member naming one of two rules: false for the first (the default), true for the second.
    bool choice(const char *key, const QString &plain, const QString &special)
    {
        if (!r.has(key))
            return false;
        const QString name = r.string(key);
        if (r.ok() && name != plain && name != special)
            r.fail(QStringLiteral("Unknown rule \"%1\" for \"%2\"").arg(name, r.pathOf(QString::fromLatin1(key))));
        return name == special;
    }
};

// Any problem on the way, such as a resource that does not open or a refused row, ends in an empty
// list, so callers need to cope with a table without networks.
QList<Network> readBundled()
{
    QFile file(QStringLiteral(":/config/default_config.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject entries = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("entries")).toObject();
    // The entry is a string that itself holds JSON text, so it is parsed a second time. Text that
    // does not parse yields an empty array, which fromJson() accepts as an empty table.
    const QJsonDocument table = QJsonDocument::fromJson(entries.value(QLatin1String("network_limits")).toString().toUtf8());
    Result<QList<Network>> rows = fromJson(QJsonValue(table.array()));
    return rows.ok() ? rows.value() : QList<Network>();
}

} // namespace

Result<QList<Network>> fromJson(const QJsonValue &json)
{
    if (!json.isArray())
        return refused(QStringLiteral("network_limits is not an array"));
    const QJsonArray array = json.toArray();
    if (array.size() > MaxRows)
        return refused(QStringLiteral("network_limits has more than %1 networks").arg(MaxRows));
    QList<Network> table;
    QSet<QString> ids;
    for (qsizetype i = 0; i < array.size(); ++i) {
        RowReader row(array.at(i), QStringLiteral("network_limits[%1]").arg(i));
        const Network network = row.read();
        if (!row.r.ok())
            return refused(row.r.error());
        // The user's choices are stored by id, so two rows with one id would share a single limit
        // and badge setting.
        if (ids.contains(network.id))
            return refused(QStringLiteral("network_limits lists \"%1\" twice").arg(network.id));
        ids.insert(network.id);
        table.append(network);
    }
    return table;
}

const QList<Network> &bundled()
{
    // Read once, on the first call; the reference stays valid for later callers because the list
    // is static.
    static const QList<Network> table = readBundled();
    return table;
}

QString describe(const QList<Network> &table)
{
    QStringList rows;
    rows.reserve(table.size());
    // A row with id x and limit 280 becomes "x 280"; an empty table gives "[]".
    for (const Network &network : table)
        rows << QStringLiteral("%1 %2").arg(network.id).arg(network.limit);
    return QStringLiteral("[%1]").arg(rows.join(QStringLiteral(", ")));
}

} // namespace NetworkTable
