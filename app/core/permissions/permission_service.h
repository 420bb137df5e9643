#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace korvo {

class PreferenceStore;

// The signed-in user's permission codes. An administrator (session key "isAdmin") holds every
// code; anyone else holds the codes stored under "permissions", and a family code
// ("invoices.edit") grants each of its type codes. Every answer is read from the store at the
// call, so a sign-in, a user switch, a refresh or a sign-out that rewrites the keys changes the
// next answer at once; missing keys hold nothing. Reads are safe from any thread the store
// allows; writes come from the store's thread.
class PermissionService {
public:
    static const QString kPermissionsKey; // "permissions"
    static const QString kIsAdminKey; // "isAdmin"

    // `store` must outlive this object.
    explicit PermissionService(PreferenceStore &store);

    // Stores the codes; the store holds them in memory at once and writes them to storage
    // without being waited for.
    void setPermissions(const QStringList &codes);
    // The stored codes (none when absent).
    QStringList permissions() const;
    // The stored codes, logged.
    QStringList getAll() const;

    bool has(const QString &code) const;
    bool isAdminUser() const;
    bool seesProfit() const { return has(QStringLiteral("reports.view_profit")); }
    bool seesHomeSummary() const { return has(QStringLiteral("dashboard.view_summary")); }

    // Adds a code that an upgrade has just granted to every role to the signed-in user's codes.
    // A user without codes (or nobody signed in) is left without.
    void grantToSignedIn(const QString &code);

    // The same rule over the codes and flag as they stand now, for work that must not read the
    // store later (the costing on the database worker). Call it on the store's thread.
    std::function<bool(const QString &code)> snapshot() const;
    static std::function<bool(const QString &code)> snapshotOf(const PreferenceStore &store);

    // The rule itself: whether `held` (not an administrator's) grants `code`.
    static bool grants(const QStringList &held, const QString &code);

private:
    PreferenceStore &m_store;
};

} // namespace korvo
