#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

#include <QLatin1StringView>

namespace korvo::db {

// The one row of the company's identity and regional data. No column has a default.
// The row a device makes when it cannot read the table: codecs/company_settings_defaults.h.
#define KORVO_COMPANY_SETTINGS_COLUMNS(X)                                                                    \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(name, "name", Text, Nullable)                                                                          \
    X(logoUrl, "logo_url", Text, Nullable)                                                                   \
    X(currency, "currency", Text, Nullable, .maxLen(10))                                                     \
    X(currencyCode, "currency_code", Text, Nullable, .maxLen(3))                                             \
    X(country, "country", Text, Nullable, .maxLen(2))                                                        \
    X(requestedCountry, "requested_country", Text, Nullable, .maxLen(2))                                     \
    X(taxNumber, "tax_number", Text, Nullable, .maxLen(100))                                                 \
    X(phone, "phone", Text, Nullable, .maxLen(20))                                                           \
    X(email, "email", Text, Nullable, .maxLen(100))                                                          \
    X(address, "address", Text, Nullable)                                                                    \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(CompanySettingsTable, CompanySetting, CompanySettingsCompanion, "company_settings",
    KORVO_COMPANY_SETTINGS_COLUMNS)

// An entry of the notification centre: a server notification (`server_id` set) or a local
// alert (`source` "local", keyed by `dedupe_key`, see codecs/notification_keys.h). Ids only grow:
// the desktop poll reads the rows above the highest id it has seen.
#define KORVO_NOTIFICATIONS_COLUMNS(X)                                                                       \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(title, "title", Text, NotNull)                                                                         \
    X(message, "message", Text, NotNull)                                                                     \
    X(type, "type", Text, NotNull)                                                                           \
    X(relatedId, "related_id", Integer, Nullable)                                                            \
    X(relatedType, "related_type", Text, Nullable)                                                           \
    X(relatedRef, "related_ref", Text, Nullable)                                                             \
    X(isRead, "is_read", Boolean, NotNull, .defaultFalse())                                                  \
    X(scheduledAt, "scheduled_at", DateTime, Nullable)                                                       \
    X(sentAt, "sent_at", DateTime, Nullable)                                                                 \
    X(readAt, "read_at", DateTime, Nullable)                                                                 \
    X(serverId, "server_id", Text, Nullable)                                                                 \
    X(source, "source", Text, NotNull, .defaultSql("'local'"))                                               \
    X(dedupeKey, "dedupe_key", Text, Nullable)                                                               \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(
    NotificationsTable, Notification, NotificationsCompanion, "notifications", KORVO_NOTIFICATIONS_COLUMNS)

namespace notification_source {
inline constexpr QLatin1StringView local { "local" };
inline constexpr QLatin1StringView server { "server" };
} // namespace notification_source

// Types the local alerts write; server rows carry the server's type, "alert" when it sends none.
namespace notification_type {
inline constexpr QLatin1StringView debt { "debt" };
inline constexpr QLatin1StringView lowStock { "lowStock" };
inline constexpr QLatin1StringView expiringSoon { "expiringSoon" };
inline constexpr QLatin1StringView alert { "alert" };
} // namespace notification_type

// The assistant's past conversations as the server last returned them; `messages_json` is
// null until the conversation has been opened (see codecs/ai_cached_messages.h).
#define KORVO_AI_CONVERSATIONS_CACHE_COLUMNS(X)                                                              \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(userId, "user_id", Integer, Nullable)                                                                  \
    X(title, "title", Text, NotNull)                                                                         \
    X(preview, "preview", Text, Nullable)                                                                    \
    X(lastMessageAt, "last_message_at", DateTime, Nullable)                                                  \
    X(messagesJson, "messages_json", Text, Nullable)                                                         \
    X(cachedAt, "cached_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(AiConversationsCacheTable, AiConversationsCacheData, AiConversationsCacheCompanion,
    "ai_conversations_cache", KORVO_AI_CONVERSATIONS_CACHE_COLUMNS, "id")

KORVO_INDEX(idxAiConversationsCacheUser, "idx_ai_conversations_cache_user",
    "CREATE INDEX idx_ai_conversations_cache_user ON ai_conversations_cache (user_id, last_message_at)")

// The dashboard's sales goal of one calendar day (local midnight); one row per day is kept by
// the writer, not by a constraint.
#define KORVO_DAILY_TARGETS_COLUMNS(X)                                                                       \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(date, "date", DateTime, NotNull)                                                                       \
    X(targetAmount, "target_amount", Real, NotNull)                                                          \
    X(vatId, "vat_id", Integer, Nullable, .references("REFERENCES taxes (id)"))                              \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(
    DailyTargetsTable, DailyTarget, DailyTargetsCompanion, "daily_targets", KORVO_DAILY_TARGETS_COLUMNS)

} // namespace korvo::db
