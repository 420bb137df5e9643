#include "core/settings/preference_store.h"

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

std::optional<int> PreferenceStore::getInt(const QString &key) const
{
    const auto value = read(key);
    if (!value) {
        return std::nullopt;
    }
    const int type = value->typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong) {
        return std::nullopt;
    }
    return value->toInt();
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
    m_values.insert(key, std::move(value));
    ++m_writes;
    co_return !m_failWrites;
}

} // namespace korvo
