#include "core/sync/pull/pulled_list.h"

#include "core/sync/pull/pulled_json.h"
#include "core/sync/pull_guard.h"
#include "database/connection/connection.h"
#include "database/layer/invalid_data_exception.h"

#include <QDebug>

namespace korvo::sync {

bool PulledList::writeItem(const QString &id, const std::function<void()> &write)
{
    try {
        // A savepoint, so that a refused item leaves none of its rows behind.
        connection().transaction([&] { write(); });
        return true;
    } catch (const pulled::WrongType &e) {
        qDebug().noquote() << m_context.logPrefix + QStringLiteral("skipped ") + spec().key + QLatin1Char('#')
                + id + QStringLiteral(" — ") + QString::fromUtf8(e.what());
    } catch (const db::InvalidDataException &e) {
        qDebug().noquote() << m_context.logPrefix + QStringLiteral("skipped ") + spec().key + QLatin1Char('#')
                + id + QStringLiteral(" — ") + e.text();
    }
    ++m_skipped;
    return false;
}

void PulledList::applyByText(const std::function<void(const Json &item, const QString &id)> &upsert,
    const std::function<void(const QString &id)> &remove)
{
    for (const Json &item : items()) {
        const QString id = pulled::idText(pulled::member(item, "id"));
        if (pulled::isDeleted(item)) {
            if (!guard() || !guard()->unsentCreateIds().contains(id)) {
                remove(id);
            }
            continue;
        }
        if (guard() && guard()->keepsLocal(id, pulled::instantOf(item, "updated_at"))) {
            continue;
        }
        writeItem(id, [&] { upsert(item, id); });
    }
}

void PulledList::apply(const std::function<void(const Json &item, qint64 id)> &upsert,
    const std::function<void(qint64 id)> &remove)
{
    for (const Json &item : items()) {
        const qint64 id = pulled::intOf(item, "id");
        const QString text = QString::number(id);
        if (pulled::isDeleted(item)) {
            if (!guard() || !guard()->unsentCreateIds().contains(text)) {
                remove(id);
            }
            continue;
        }
        if (guard() && guard()->keepsLocal(text, pulled::instantOf(item, "updated_at"))) {
            continue;
        }
        writeItem(text, [&] { upsert(item, id); });
    }
}

} // namespace korvo::sync
