#include "core/settings/preference_store.h"

#include <limits>

namespace korvo {

PreferenceStore::~PreferenceStore() = default;

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    const auto value = read(key);
    if (!value || value->typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return value->toBool();
}

std::optional<qint64> PreferenceStore::getInt64(const QString &key) const
{
    const auto value = read(key);
    if (!value) {
        return std::nullopt;
    }
    const int type = value->typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong) {
        return std::nullopt;
    }
    return value->toLongLong();
}

std::optional<int> PreferenceStore::getInt(const QString &key) const
{
    const auto value = getInt64(key);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return int(*value);
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    const auto value = read(key);
    if (!value || value->typeId() != QMetaType::Double) {
        return std::nullopt;
    }
    return value->toDouble();
}

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const auto value = read(key);
    if (!value || value->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value->toString();
}

std::optional<QStringList> PreferenceStore::getStringList(const QString &key) const
{
    const auto value = read(key);
    if (!value) {
        return std::nullopt;
    }
    if (value->typeId() == QMetaType::QStringList) {
        return value->toStringList();
    }
    if (value->typeId() == QMetaType::QVariantList) {
        QStringList texts;
        for (const QVariant &item : value->toList()) {
            texts.append(item.toString());
        }
        return texts;
    }
    return std::nullopt;
}

std::optional<QVariant> MemoryPreferenceStore::read(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

QCoro::Task<bool> MemoryPreferenceStore::write(QString key, QVariant value)
{
    if (!value.isValid()) {
        m_values.remove(key);
    } else {
        m_values.insert(key, std::move(value));
    }
    ++m_writes;
    co_return !m_failWrites;
}

QCoro::Task<bool> MemoryPreferenceStore::remove(QString key)
{
    m_values.remove(key);
    ++m_writes;
    co_return !m_failWrites;
}

} // namespace korvo
