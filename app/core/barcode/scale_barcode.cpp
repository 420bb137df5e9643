#include "core/barcode/scale_barcode.h"

#include "core/barcode/gtin.h"
#include "core/settings/preference_store.h"
#include "core/utils/number_clamp.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

using Json = nlohmann::ordered_json;

namespace {
namespace scale_barcode_cpp {

QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

void wrongType(const char *key)
{
    throw std::invalid_argument(std::string("scale rule: \"") + key + "\" has the wrong type");
}

// The value of `key` when it is present and not null.
const Json *present(const Json &map, const char *key)
{
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

QString readText(const Json &map, const char *key)
{
    const Json *value = present(map, key);
    if (!value) {
        return {};
    }
    if (!value->is_string()) {
        wrongType(key);
    }
    return QString::fromStdString(value->get<std::string>());
}

int readDivisor(const Json &map, const char *key, int fallback)
{
    const Json *value = present(map, key);
    if (!value) {
        return fallback;
    }
    if (!value->is_number()) {
        wrongType(key);
    }
    return clampToInteger<int>(value->get<double>());
}

QStringList readPrefixes(const Json &map)
{
    const Json *value = present(map, "prefix");
    QStringList prefixes;
    if (value && value->is_array()) {
        // Listed prefixes are taken as they stand, an empty one included.
        for (const Json &element : *value) {
            prefixes.append(textOf(element));
        }
        return prefixes;
    }
    const QString joined = value ? textOf(*value) : QString();
    for (const QString &piece : joined.split(QLatin1Char(','))) {
        if (const QString trimmed = piece.trimmed(); !trimmed.isEmpty()) {
            prefixes.append(trimmed);
        }
    }
    return prefixes;
}

std::optional<double> scaled(const QString &digits, int divisor)
{
    if (digits.isEmpty() || divisor <= 0) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return QString::number(double(value) / divisor, 'f', 3).toDouble();
}

std::optional<ScalePayload> apply(const QString &label, const ScaleBarcodeRule &rule)
{
    ScalePayload payload;
    payload.rule = rule;
    payload.raw = label;
    QString weightDigits;
    QString priceDigits;
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar digit = label[i];
        switch (rule.pattern[i].unicode()) {
        case u'I':
            payload.itemCode.append(digit);
            payload.maskedCode.append(digit);
            break;
        case u'F':
            payload.maskedCode.append(digit);
            break;
        case u'W':
            weightDigits.append(digit);
            payload.maskedCode.append(QLatin1Char('0'));
            break;
        case u'P':
            priceDigits.append(digit);
            payload.maskedCode.append(QLatin1Char('0'));
            break;
        default: // C and X
            payload.maskedCode.append(QLatin1Char('0'));
            break;
        }
    }
    if (payload.itemCode.isEmpty()) {
        return std::nullopt;
    }
    payload.weight = scaled(weightDigits, rule.weightDivisor);
    payload.price = scaled(priceDigits, rule.priceDivisor);
    return payload;
}

QList<ScaleBarcodeRule> rulesFromText(const QString &text)
{
    QList<ScaleBarcodeRule> rules;
    const Json list = Json::parse(text.toStdString());
    if (!list.is_array()) {
        throw std::invalid_argument("not a list");
    }
    for (const Json &element : list) {
        if (!element.is_object()) {
            throw std::invalid_argument("a rule is not an object");
        }
        rules.append(ScaleBarcodeRule::fromMap(element));
    }
    return rules;
}

} // namespace scale_barcode_cpp
} // namespace

ScaleItemLookup ScaleItemLookups::fromName(const QString &name)
{
    if (name == QLatin1String("sku")) {
        return ScaleItemLookup::sku;
    }
    if (name == QLatin1String("plu")) {
        return ScaleItemLookup::plu;
    }
    return ScaleItemLookup::masked;
}

QString ScaleItemLookups::name(ScaleItemLookup lookup)
{
    switch (lookup) {
    case ScaleItemLookup::sku:
        return QStringLiteral("sku");
    case ScaleItemLookup::plu:
        return QStringLiteral("plu");
    case ScaleItemLookup::masked:
        break;
    }
    return QStringLiteral("masked");
}

std::optional<QString> ScaleBarcodeRule::validationError() const
{
    if (pattern.isEmpty()) {
        return QStringLiteral("scale_rule_error_pattern_empty");
    }
    for (const QChar c : pattern) {
        if (!QStringLiteral("FIWPCX").contains(c)) {
            return QStringLiteral("scale_rule_error_pattern_chars");
        }
    }
    if (!pattern.contains(QLatin1Char('I'))) {
        return QStringLiteral("scale_rule_error_no_item");
    }
    if (!hasWeight() && !hasPrice()) {
        return QStringLiteral("scale_rule_error_no_value");
    }
    if (prefixes.isEmpty()) {
        return QStringLiteral("scale_rule_error_no_prefix");
    }
    for (const QString &prefix : prefixes) {
        if (prefix.size() > pattern.size()) {
            return QStringLiteral("scale_rule_error_prefix_long");
        }
        if (!prefix.isEmpty() && !Gtin::isNumeric(prefix)) {
            return QStringLiteral("scale_rule_error_prefix_digits");
        }
    }
    if (weightDivisor < 1 || priceDivisor < 1) {
        return QStringLiteral("scale_rule_error_divisor");
    }
    return std::nullopt;
}

ScaleBarcodeRule ScaleBarcodeRule::copyWith(bool enabledNow) const
{
    ScaleBarcodeRule copy = *this;
    copy.enabled = enabledNow;
    return copy;
}

ScaleBarcodeRule ScaleBarcodeRule::fromMap(const Json &map)
{
    using namespace scale_barcode_cpp;
    if (!map.is_object()) {
        throw std::invalid_argument("scale rule: not an object");
    }
    ScaleBarcodeRule rule;
    rule.name = readText(map, "name");
    rule.prefixes = readPrefixes(map);
    rule.pattern = readText(map, "pattern").toUpper();
    if (const Json *enabled = present(map, "enabled")) {
        if (!enabled->is_boolean()) {
            wrongType("enabled");
        }
        rule.enabled = enabled->get<bool>();
    }
    rule.weightDivisor = readDivisor(map, "weight_divisor", 1000);
    rule.priceDivisor = readDivisor(map, "price_divisor", 100);
    rule.itemLookup = ScaleItemLookups::fromName(readText(map, "item_lookup"));
    return rule;
}

Json ScaleBarcodeRule::toMap() const
{
    Json map = Json::object();
    map["name"] = name.toStdString();
    map["prefix"] = prefixes.join(QLatin1Char(',')).toStdString();
    map["pattern"] = pattern.toStdString();
    map["enabled"] = enabled;
    map["weight_divisor"] = weightDivisor;
    map["price_divisor"] = priceDivisor;
    map["item_lookup"] = ScaleItemLookups::name(itemLookup).toStdString();
    return map;
}

std::optional<ScalePayload> ScaleBarcodeDecoder::decode(
    const QString &label, const QList<ScaleBarcodeRule> &rules)
{
    if (!Gtin::isNumeric(label)) {
        return std::nullopt;
    }
    for (const ScaleBarcodeRule &rule : rules) {
        if (!rule.enabled || rule.validationError() || rule.pattern.size() != label.size()) {
            continue;
        }
        const bool prefixed = std::any_of(rule.prefixes.cbegin(), rule.prefixes.cend(),
            [&label](const QString &prefix) { return label.startsWith(prefix); });
        if (!prefixed) {
            continue;
        }
        if (std::optional<ScalePayload> payload = scale_barcode_cpp::apply(label, rule)) {
            return payload;
        }
    }
    return std::nullopt;
}

QList<ScaleBarcodeRule> ScalePatternDetector::detect(const QString &sample, bool isWeight, double value)
{
    if (!Gtin::isNumeric(sample) || !(value > 0)) {
        return {};
    }
    struct Candidate {
        ScaleBarcodeRule rule;
        int score;
    };
    std::vector<Candidate> candidates;
    const qsizetype n = sample.size();
    for (int i = 1; i <= 2; ++i) {
        for (int j = 3; j <= 7; ++j) {
            for (int k = 0; k <= 1; ++k) {
                for (int l = 4; l <= 6; ++l) {
                    const int a = i + j + k;
                    const qsizetype b = n - a - l;
                    if (b < 0 || b > 2) {
                        continue;
                    }
                    const qlonglong v = sample.mid(a, l).toLongLong();
                    if (v == 0) {
                        continue;
                    }
                    for (int d : { 1000, 100, 10 }) {
                        if (std::abs(double(v) / d - value) > 0.0005) {
                            continue;
                        }
                        ScaleBarcodeRule rule;
                        rule.prefixes = { sample.left(i) };
                        rule.pattern = QString(i, QLatin1Char('F')) + QString(j, QLatin1Char('I'))
                            + QString(k, QLatin1Char('C')) + QString(l, QLatin1Char(isWeight ? 'W' : 'P'))
                            + QString(b, QLatin1Char('C'));
                        rule.weightDivisor = isWeight ? d : 1000;
                        rule.priceDivisor = isWeight ? 100 : d;
                        const int score = (k == 0 ? 40 : 0) + (b == 1 ? 30 : 0) + (j == 5 ? 20 : 0)
                            + (d == 1000 ? 10 : 0);
                        candidates.push_back({ std::move(rule), score });
                    }
                }
            }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const Candidate &x, const Candidate &y) { return x.score > y.score; });
    QList<ScaleBarcodeRule> rules;
    for (Candidate &c : candidates) {
        if (!c.rule.validationError()) {
            rules.append(std::move(c.rule));
        }
    }
    return rules;
}

ScaleSettingsService::ScaleSettingsService(PreferenceStore &store)
    : m_store(store)
{
}

QList<ScaleBarcodeRule> ScaleSettingsService::rules()
{
    if (m_serverRules) {
        return *m_serverRules;
    }
    if (!m_localRules) {
        m_localRules.emplace();
        if (const std::optional<QString> text = m_store.getString(kRulesKey)) {
            try {
                *m_localRules = scale_barcode_cpp::rulesFromText(*text);
            } catch (const std::exception &error) {
                // Left as stored: a later save replaces it.
                qDebug().noquote() << QStringLiteral("Scale: rules decode failed: ")
                        + QString::fromUtf8(error.what());
            }
        }
    }
    return *m_localRules;
}

QList<ScaleBarcodeRule> ScaleSettingsService::activeRules()
{
    QList<ScaleBarcodeRule> active;
    for (ScaleBarcodeRule &rule : rules()) {
        if (rule.enabled && !rule.validationError()) {
            active.append(std::move(rule));
        }
    }
    return active;
}

QCoro::Task<bool> ScaleSettingsService::save(QList<ScaleBarcodeRule> rules)
{
    Json list = Json::array();
    for (const ScaleBarcodeRule &rule : rules) {
        list.push_back(rule.toMap());
    }
    m_localRules = std::move(rules);
    auto write = m_store.setString(kRulesKey, QString::fromStdString(list.dump()));
    co_return co_await std::move(write);
}

void ScaleSettingsService::applyServerRules(const std::optional<Json> &value)
{
    if (!value || !value->is_array()) {
        m_serverRules.reset();
        return;
    }
    QList<ScaleBarcodeRule> rules;
    for (const Json &element : *value) {
        if (!element.is_object()) {
            continue;
        }
        try {
            rules.append(ScaleBarcodeRule::fromMap(element));
        } catch (const std::exception &error) {
            qDebug().noquote() << QStringLiteral("Scale: server rule skipped: ")
                    + QString::fromUtf8(error.what());
        }
    }
    m_serverRules = std::move(rules);
}

} // namespace korvo
