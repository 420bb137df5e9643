#pragma once

#include "core/errors/korvo_exception.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace korvo::whats_new {

// A reply or stored copy whose items have fields of the wrong type: the whole list is refused.
class WhatsNewFormatException : public KorvoException {
public:
    explicit WhatsNewFormatException(const QString &detail);
};

// One announcement of the what's-new feed. Titles and bodies are plain text keyed by language.
struct WhatsNewItem {
    using Json = nlohmann::ordered_json;
    using Texts = QMap<QString, QString>;

    qint64 id = 0;
    QString icon = QStringLiteral("sparkles");
    QString color = QStringLiteral("primary");
    Texts title;
    Texts body;
    std::optional<QDateTime> publishedAt;

    // Throws WhatsNewFormatException when "id" is not a number or "icon", "color" or
    // "published_at" is not a text (absent or null is fine).
    static WhatsNewItem fromJson(const Json &json);
    Json toJson() const;

    // The text for `languageCode`, else the Arabic one, else empty.
    QString titleFor(const QString &languageCode) const;
    QString bodyFor(const QString &languageCode) const;
    // The table's key for the icon, "sparkles" for one the table does not know.
    QString iconKey() const;
    QColor accent() const;

    bool operator==(const WhatsNewItem &) const = default;
};

using WhatsNewItems = QList<WhatsNewItem>;

namespace whats_new_json {
// Objects of an array become items in order; anything else in it is skipped. A value that is
// no array is an empty list.
WhatsNewItems parseList(const nlohmann::ordered_json &value);
nlohmann::ordered_json toJsonArray(const WhatsNewItems &items);
} // namespace whats_new_json

} // namespace korvo::whats_new
