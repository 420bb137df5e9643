#pragma once

#include "database/daos/sync/sync_hooks.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

namespace korvo::di {
class ServiceRegistry;
} // namespace korvo::di

namespace korvo::sync {

// Where the company's data lives, chosen on the server.
enum class SyncMode { onlineOnly, offlineOnly, hybrid };

// "online_only", "offline_only" or "hybrid": the stored and the wire form.
QString syncModeText(SyncMode mode);
// Anything but the two exact texts (capitals, blanks, nothing) reads as hybrid.
SyncMode syncModeFromText(const std::optional<QString> &text);

// What the current mode allows. Callers test `queuesWrites` first: when it is false,
// `requiresOnline` tells immediate writes (online-only) from local-only ones (offline-only).
class SyncStrategy : public db::SyncStrategy {
public:
    virtual SyncMode mode() const = 0;
    // The outbox drains and server data is pulled on their own (timers, reconnects).
    virtual bool autoSync() const = 0;
    // The device exchanges data with the server at all.
    virtual bool usesServer() const = 0;
    // Writes wait in the outbox and are pushed later.
    virtual bool queuesWrites() const = 0;
    // Every write must reach the server at once: none without internet.
    virtual bool requiresOnline() const = 0;

    bool isHybrid() const final { return mode() == SyncMode::hybrid; }
    bool isOfflineOnly() const final { return mode() == SyncMode::offlineOnly; }
    bool isOnlineOnly() const final { return mode() == SyncMode::onlineOnly; }
};

class HybridSyncStrategy final : public SyncStrategy {
public:
    SyncMode mode() const override { return SyncMode::hybrid; }
    bool autoSync() const override { return true; }
    bool usesServer() const override { return true; }
    bool queuesWrites() const override { return true; }
    bool requiresOnline() const override { return false; }
};

class OfflineSyncStrategy final : public SyncStrategy {
public:
    SyncMode mode() const override { return SyncMode::offlineOnly; }
    bool autoSync() const override { return false; }
    bool usesServer() const override { return false; }
    bool queuesWrites() const override { return false; }
    bool requiresOnline() const override { return false; }
};

class OnlineSyncStrategy final : public SyncStrategy {
public:
    SyncMode mode() const override { return SyncMode::onlineOnly; }
    bool autoSync() const override { return false; }
    bool usesServer() const override { return true; }
    bool queuesWrites() const override { return false; }
    bool requiresOnline() const override { return true; }
};

std::unique_ptr<SyncStrategy> strategyFor(SyncMode mode);

// The strategy the registry gives now, or none when it has none (readers then act as in
// hybrid mode). Safe from any thread.
std::shared_ptr<const SyncStrategy> registeredStrategy(di::ServiceRegistry &registry);

} // namespace korvo::sync
