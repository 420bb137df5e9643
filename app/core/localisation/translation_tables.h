#pragma once

#include "core/localisation/app_locales.h"
#include "core/localisation/translator.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace korvo {

// The translation tables: one file per language under the program's resources
// (":/translations/ar.txt", "fr.txt", "en.txt") and one per regional variant holding only the
// texts that differ ("ar-DZ.txt"). A file has one "key = text" per line so that a new key is one
// line per language; dots in a key make nested tables ("home.title").
class FreshTranslationsLoader {
public:
    explicit FreshTranslationsLoader(QString folder = QStringLiteral(":/translations"));

    // The table of `locale`; a regional locale gets its base language's table with the regional
    // one laid over it (the base alone, with a logged line, when the regional one is missing).
    // None when neither exists.
    std::optional<nlohmann::ordered_json> load(const AppLocale &locale) const;

    // A copy of `base` where every key of `overlay` replaces the base's value, except that two
    // nested tables are merged in turn. Keys only in the base stay.
    static nlohmann::ordered_json mergeTranslations(
        const nlohmann::ordered_json &base, const nlohmann::ordered_json &overlay);

    // One file's text as nested tables. Blank lines and lines starting with "#" are skipped;
    // "\n" in a text is a line break.
    static nlohmann::ordered_json parseTable(const QString &text);

    // The table file of a code ("ar", "ar-DZ"); none when there is none; throws when it cannot
    // be read.
    std::optional<nlohmann::ordered_json> loadFile(const QString &code) const;

private:
    QString m_folder;
};

// Every text of a table under its dotted key.
QHash<QString, QString> flattenTranslations(const nlohmann::ordered_json &table);

// The registry's `Translator`: the table of the current interface locale, loaded again when the
// locale changes. A key the table lacks shows as the key itself.
class TableTranslator : public QObject, public Translator {
    Q_OBJECT
public:
    explicit TableTranslator(
        CurrentLocale &locale, FreshTranslationsLoader loader = FreshTranslationsLoader());

    QString translate(const QString &key, const QStringList &args) const override;
    QString translateNamed(const QString &key, const QHash<QString, QString> &args) const override;
    bool contains(const QString &key) const { return m_texts.contains(key); }

private:
    void reload();

    QPointer<CurrentLocale> m_locale;
    FreshTranslationsLoader m_loader;
    QHash<QString, QString> m_texts;
};

} // namespace korvo
