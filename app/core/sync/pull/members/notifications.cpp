#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

namespace korvo::sync::members {

// Pulled notifications are matched to their local row by the server's id, so the local id
// and a read state kept here survive; read moves one way only, from unread to read.
MemberPull notifications()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        const db::NotificationsTable &table = list.database().notifications();
        for (const pulled::Json &item : list.items()) {
            const QString serverId = QString::number(pulled::intOf(item, "id"));
            if (pulled::isDeleted(item)) {
                table.deleteWhere(c, QStringLiteral("server_id = ?"), { serverId });
                continue;
            }
            list.writeItem(serverId, [&] {
                const std::vector<db::Notification> local
                    = table.select(c, QStringLiteral("WHERE server_id = ?"), { serverId });
                db::NotificationsCompanion cs;
                cs.serverId = serverId;
                cs.title = pulled::textOr(item, "title");
                std::optional<QString> message = pulled::textOf(item, "body");
                if (!message) {
                    message = pulled::textOf(item, "message");
                }
                cs.message = message.value_or(QString());
                cs.type = pulled::textOr(item, "type", QStringLiteral("alert"));
                const std::optional<QString> ref = pulled::relatedRef(item);
                cs.relatedRef = ref;
                bool whole = false;
                const qint64 relatedId = ref ? ref->toLongLong(&whole) : 0;
                cs.relatedId = whole ? std::optional<qint64>(relatedId) : std::nullopt;
                std::optional<QString> relatedType = pulled::textOf(item, "related_type");
                if (!relatedType) {
                    relatedType = pulled::textOf(item, "entity_type");
                }
                cs.relatedType = relatedType ? std::optional<QString>(relatedType->toLower()) : std::nullopt;
                const pulled::Json &read = pulled::member(item, "is_read");
                cs.isRead
                    = (!read.is_null() && pulled::asBool(read)) || (!local.empty() && local.front().isRead);
                cs.readAt = pulled::instantOf(item, "read_at");
                cs.sentAt = pulled::instantOf(item, "created_at");
                cs.createdAt = pulled::instantOf(item, "created_at").value_or(list.now());
                cs.updatedAt = pulled::instantOf(item, "updated_at").value_or(list.now());
                cs.source = QStringLiteral("server");
                if (local.empty()) {
                    table.insert(c, cs);
                } else {
                    table.update(c, cs, QStringLiteral("server_id = ?"), { serverId });
                }
            });
        }
    };
    return member;
}

} // namespace korvo::sync::members
