#include "features/whats_new/data/whats_new_item.h"

#include "core/utils/wire_dates.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace korvo::whats_new {

namespace {
namespace whats_new_item_cpp {

using Json = nlohmann::ordered_json;

const QHash<QString, QRgb> &colours()
{
    static const QHash<QString, QRgb> table {
        { QStringLiteral("primary"), 0x4169E1 },
        { QStringLiteral("blue"), 0x1840BB },
        { QStringLiteral("green"), 0x198754 },
        { QStringLiteral("orange"), 0xE19C2E },
        { QStringLiteral("red"), 0xFC1854 },
        { QStringLiteral("purple"), 0x7B4BC9 },
        { QStringLiteral("teal"), 0x0E9594 },
        { QStringLiteral("gold"), 0xDDA853 },
    };
    return table;
}

const QStringList &iconKeys()
{
    static const QStringList keys { QStringLiteral("sparkles"), QStringLiteral("bolt"),
        QStringLiteral("invoice"), QStringLiteral("product"), QStringLiteral("customers"),
        QStringLiteral("warehouse"), QStringLiteral("cash"), QStringLiteral("chart"), QStringLiteral("sync"),
        QStringLiteral("backup"), QStringLiteral("support"), QStringLiteral("bell"), QStringLiteral("shield"),
        QStringLiteral("settings"), QStringLiteral("label"), QStringLiteral("desktop"),
        QStringLiteral("clock"), QStringLiteral("star"), QStringLiteral("check"),
        QStringLiteral("download") };
    return keys;
}

bool absent(const Json &json, const char *key)
{
    return !json.contains(key) || json[key].is_null();
}

QString textOf(const Json &json, const char *key, const QString &fallback)
{
    if (absent(json, key))
        return fallback;
    if (!json[key].is_string())
        throw WhatsNewFormatException(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    return QString::fromStdString(json[key].get<std::string>());
}

qint64 idOf(const Json &json)
{
    if (absent(json, "id"))
        return 0;
    const Json &id = json["id"];
    if (id.is_number_integer())
        return id.get<qint64>();
    if (!id.is_number())
        throw WhatsNewFormatException(QStringLiteral("\"id\" is not a number"));
    const double value = std::trunc(id.get<double>());
    // An id beyond the integer range (or not finite) cannot name an item.
    if (!std::isfinite(value) || std::abs(value) > 9.0e18)
        throw WhatsNewFormatException(QStringLiteral("\"id\" is out of range"));
    return static_cast<qint64>(value);
}

QString scalarText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// Values become trimmed texts; null and blank ones are dropped; a non-object is no texts.
WhatsNewItem::Texts textsOf(const Json &json, const char *key)
{
    WhatsNewItem::Texts texts;
    if (!json.contains(key) || !json[key].is_object())
        return texts;
    for (const auto &[language, value] : json[key].items()) {
        if (value.is_null())
            continue;
        const QString text = scalarText(value).trimmed();
        if (!text.isEmpty())
            texts.insert(QString::fromStdString(language), text);
    }
    return texts;
}

Json textsJson(const WhatsNewItem::Texts &texts)
{
    Json object = Json::object();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        object[it.key().toStdString()] = it.value().toStdString();
    return object;
}

QString resolve(const WhatsNewItem::Texts &texts, const QString &languageCode)
{
    if (auto it = texts.constFind(languageCode); it != texts.cend())
        return *it;
    return texts.value(QStringLiteral("ar"));
}

} // namespace whats_new_item_cpp
} // namespace

WhatsNewFormatException::WhatsNewFormatException(const QString &detail)
    : KorvoException(
        QStringLiteral("whats_new_load_failed"), {}, QStringLiteral("WhatsNewFormatException: ") + detail)
{
}

WhatsNewItem WhatsNewItem::fromJson(const Json &json)
{
    using namespace whats_new_item_cpp;
    WhatsNewItem item;
    item.id = idOf(json);
    item.icon = textOf(json, "icon", item.icon);
    item.color = textOf(json, "color", item.color);
    item.title = textsOf(json, "title");
    item.body = textsOf(json, "body");
    item.publishedAt = wire_dates::parseWireInstantText(textOf(json, "published_at", {}));
    return item;
}

WhatsNewItem::Json WhatsNewItem::toJson() const
{
    using namespace whats_new_item_cpp;
    Json json = Json::object();
    json["id"] = id;
    json["icon"] = icon.toStdString();
    json["color"] = color.toStdString();
    json["title"] = textsJson(title);
    json["body"] = textsJson(body);
    json["published_at"]
        = publishedAt ? Json(publishedAt->toString(Qt::ISODateWithMs).toStdString()) : Json(nullptr);
    return json;
}

QString WhatsNewItem::titleFor(const QString &languageCode) const
{
    return whats_new_item_cpp::resolve(title, languageCode);
}

QString WhatsNewItem::bodyFor(const QString &languageCode) const
{
    return whats_new_item_cpp::resolve(body, languageCode);
}

QString WhatsNewItem::iconKey() const
{
    return whats_new_item_cpp::iconKeys().contains(icon) ? icon : QStringLiteral("sparkles");
}

QColor WhatsNewItem::accent() const
{
    const auto &table = whats_new_item_cpp::colours();
    return QColor(table.value(color, table.value(QStringLiteral("primary"))));
}

namespace whats_new_json {

WhatsNewItems parseList(const nlohmann::ordered_json &value)
{
    WhatsNewItems items;
    if (!value.is_array())
        return items;
    for (const auto &element : value) {
        if (element.is_object())
            items.append(WhatsNewItem::fromJson(element));
    }
    return items;
}

nlohmann::ordered_json toJsonArray(const WhatsNewItems &items)
{
    auto array = nlohmann::ordered_json::array();
    for (const WhatsNewItem &item : items)
        array.push_back(item.toJson());
    return array;
}

} // namespace whats_new_json
} // namespace korvo::whats_new
