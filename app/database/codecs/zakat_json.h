#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvo::db {

// The zakat settings in force when a hawl was closed (`zakat_periods.settings_json`). The
// texts naming each choice are those the zakat feature writes.
struct ZakatSettingsRecord {
    QString calendar {};
    QString valuationBasis {};
    std::optional<qint64> priceLevelId {};
    QString nisabBase {};
    double goldGramPrice = 0.0;
    double silverGramPrice = 0.0;
    double manualNisabAmount = 0.0;
    std::optional<QDateTime> nisabPriceUpdatedAt {};
    QString liabilityPolicy {};
    QList<qint64> excludedCategoryIds {};
    QList<qint64> excludedProductIds {};
    QList<qint64> warehouseIds {};
    QList<qint64> vaultIds {};
    bool netNegativeStock = false;
    qint64 stalePriceAfterDays = 0;
    QString baseCurrency {};
    qint64 decimals = 2;

    bool operator==(const ZakatSettingsRecord &) const = default;
};

// One part of the zakat base: "inventory", "cash", "receivables", "payables",
// "manualAssets" or "manualLiabilities".
struct ZakatComponent {
    QString kind {};
    double amount = 0.0;

    // Payables and manual liabilities are taken off the base.
    bool isDeduction() const;
    bool operator==(const ZakatComponent &) const = default;
};

// The result of the computation at closing (`zakat_periods.snapshot_json`).
struct ZakatSnapshotRecord {
    QDateTime asOf {};
    ZakatSettingsRecord settings {};
    QList<ZakatComponent> components {};
    double inventoryValue = 0.0;
    double excludedStockValue = 0.0;
    double negativeStockValue = 0.0;
    double cashOnHand = 0.0;
    double receivablesGross = 0.0;
    double doubtfulReceivables = 0.0;
    double payablesGross = 0.0;
    double customerCredits = 0.0;
    double supplierAdvances = 0.0;
    double manualAssets = 0.0;
    double manualLiabilities = 0.0;
    double totalAssets = 0.0;
    double totalLiabilities = 0.0;
    double netBaseRaw = 0.0;
    double netBase = 0.0;
    double nisab = 0.0;
    bool nisabKnown = false;
    bool reachesNisab = false;
    double rate = 0.0;
    double zakatDue = 0.0;
    QStringList warnings {};

    bool operator==(const ZakatSnapshotRecord &) const = default;
};

namespace zakat_json {

// Compact JSON with the keys in their fixed order; id lists ascending; times as ISO-8601
// texts (local time without offset, UTC with "Z").
QString writeSettings(const ZakatSettingsRecord &settings);
QString writeSnapshot(const ZakatSnapshotRecord &snapshot);

// Null for a text that is not a JSON object; missing or mistyped keys take the defaults.
std::optional<ZakatSettingsRecord> readSettings(const QString &text);
std::optional<ZakatSnapshotRecord> readSnapshot(const QString &text);

} // namespace zakat_json

} // namespace korvo::db
