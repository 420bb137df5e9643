#include "core/localisation/translation_tables.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace korvo {

namespace translation_tables_cpp {

QString unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            out.append(next == u'n' ? QChar(u'\n') : next);
        } else {
            out.append(text.at(i));
        }
    }
    return out;
}

void flattenInto(const nlohmann::ordered_json &table, const QString &prefix, QHash<QString, QString> &out)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QString key = prefix + QString::fromStdString(it.key());
        if (it->is_object()) {
            flattenInto(*it, key + u'.', out);
        } else if (it->is_string()) {
            out.insert(key, QString::fromStdString(it->get<std::string>()));
        }
    }
}

} // namespace translation_tables_cpp

FreshTranslationsLoader::FreshTranslationsLoader(QString folder)
    : m_folder(std::move(folder))
{
}

nlohmann::ordered_json FreshTranslationsLoader::parseTable(const QString &text)
{
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (line.isEmpty() || line.startsWith(u'#') || equals <= 0) {
            continue;
        }
        const QStringList path = line.left(equals).trimmed().split(u'.');
        nlohmann::ordered_json *node = &table;
        for (qsizetype i = 0; i + 1 < path.size(); ++i) {
            nlohmann::ordered_json &child = (*node)[path.at(i).toStdString()];
            if (!child.is_object()) {
                child = nlohmann::ordered_json::object();
            }
            node = &child;
        }
        (*node)[path.back().toStdString()]
            = translation_tables_cpp::unescape(line.mid(equals + 1).trimmed()).toStdString();
    }
    return table;
}

std::optional<nlohmann::ordered_json> FreshTranslationsLoader::loadFile(const QString &code) const
{
    const QString path = QDir(m_folder).filePath(code + QStringLiteral(".txt"));
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(
            QString(QStringLiteral("cannot read ") + path + QStringLiteral(": ") + file.errorString())
                .toStdString());
    }
    return parseTable(QString::fromUtf8(file.readAll()));
}

std::optional<nlohmann::ordered_json> FreshTranslationsLoader::load(const AppLocale &locale) const
{
    const QString language = locale.language.toLower();
    if (locale.country.isEmpty()) {
        return loadFile(language);
    }
    const std::optional<nlohmann::ordered_json> base = loadFile(language);
    const QString regionalCode = language + u'-' + locale.country.toUpper();
    std::optional<nlohmann::ordered_json> regional;
    QString error;
    try {
        regional = loadFile(regionalCode);
        if (!regional) {
            error = QStringLiteral("no table ") + regionalCode;
        }
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!regional) {
        qDebug().noquote() << QStringLiteral("Regional translations ") + language + u'_'
                + locale.country.toUpper() + QStringLiteral(" missing, using base: ") + error;
        return base;
    }
    return mergeTranslations(base.value_or(nlohmann::ordered_json::object()), *regional);
}

nlohmann::ordered_json FreshTranslationsLoader::mergeTranslations(
    const nlohmann::ordered_json &base, const nlohmann::ordered_json &overlay)
{
    nlohmann::ordered_json merged = base;
    for (auto it = overlay.cbegin(); it != overlay.cend(); ++it) {
        auto existing = merged.find(it.key());
        if (existing != merged.end() && existing->is_object() && it->is_object()) {
            *existing = mergeTranslations(*existing, *it);
        } else {
            merged[it.key()] = *it;
        }
    }
    return merged;
}

QHash<QString, QString> flattenTranslations(const nlohmann::ordered_json &table)
{
    QHash<QString, QString> out;
    translation_tables_cpp::flattenInto(table, QString(), out);
    return out;
}

TableTranslator::TableTranslator(CurrentLocale &locale, FreshTranslationsLoader loader)
    : m_locale(&locale)
    , m_loader(std::move(loader))
{
    connect(&locale, &CurrentLocale::localeChanged, this, &TableTranslator::reload);
    reload();
}

void TableTranslator::reload()
{
    if (!m_locale) {
        return;
    }
    try {
        const std::optional<nlohmann::ordered_json> table = m_loader.load(m_locale->locale());
        m_texts = table ? flattenTranslations(*table) : QHash<QString, QString>();
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("TableTranslator: ") + QString::fromUtf8(e.what());
        m_texts.clear();
    }
}

QString TableTranslator::translate(const QString &key, const QStringList &args) const
{
    const auto it = m_texts.constFind(key);
    if (it == m_texts.constEnd()) {
        return key;
    }
    QString text = *it;
    qsizetype from = 0;
    for (const QString &arg : args) {
        const qsizetype at = text.indexOf(QStringLiteral("{}"), from);
        if (at < 0) {
            break;
        }
        text.replace(at, 2, arg);
        from = at + arg.size();
    }
    return text;
}

QString TableTranslator::translateNamed(const QString &key, const QHash<QString, QString> &args) const
{
    QString text = m_texts.value(key, key);
    for (auto it = args.cbegin(); it != args.cend(); ++it) {
        text.replace(u'{' + it.key() + u'}', it.value());
    }
    return text;
}

} // namespace korvo
