#pragma once

#include "database/daos/dao.h"
#include "database/tables/users.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {

// What the user editor hands over for a create or an update: the typed password in the clear
// (empty: none typed), never stored as it stands.
struct UserDetails {
    std::optional<qint64> id;
    QString name;
    QString username;
    QString password;
    std::optional<QString> email;
    std::optional<QString> phone;
    qint64 roleId = 0;
    bool isActive = true;
    std::optional<QString> notes;
    std::optional<QDateTime> lastLogin;
    std::optional<QDateTime> createdAt;
};

// A user's places of work: the linked ids in order, the role at each where it is not the
// link's default role, and the default place (none when absent or not listed).
struct UserAssignments {
    QList<qint64> cashVaultIds;
    QHash<qint64, QString> cashVaultRoles;
    std::optional<qint64> defaultCashVaultId;
    std::optional<qint64> defaultWarehouseId;
    QList<qint64> warehouseIds;
    QHash<qint64, QString> warehouseRoles;
};

// Data access for `users`, with the user's warehouse and cash vault links written alongside.
// Nothing here queues a server request; callers do that after the write.
class UsersDao : public Dao {
public:
    using Dao::Dao;

    std::vector<User> getAllUsers() const;
    std::vector<User> getActiveUsers() const;
    std::optional<User> getUserById(qint64 id) const;
    std::optional<User> getUserByUsername(const QString &username) const;
    // Name, username or email containing the text (ASCII letters in any case), taken literally.
    std::vector<User> searchUsers(const QString &text) const;
    bool hasOtherActiveUser(qint64 userId) const;

    qint64 insertUser(const UsersCompanion &entry) const;
    bool updateUser(const User &user) const;
    int deleteUser(qint64 id) const;
    int updateProfile(qint64 id, const QString &name, const std::optional<QString> &email,
        const std::optional<QString> &phone) const;
    // One transaction: each change set inserted, or its present columns written where its id exists.
    void upsertUsers(const std::vector<UsersCompanion> &entries) const;

    // The user row and its links in one transaction; the new user's id.
    qint64 createUserWithAssignments(const UserDetails &user, const UserAssignments &assignments) const;
    // Rewrites the row (keeping the stored password when none was typed) and replaces both
    // kinds of links, an empty list removing them all; false, with nothing written, when no
    // row has the id.
    bool updateUserWithAssignments(const UserDetails &user, const UserAssignments &assignments) const;

private:
    void replaceLinks(qint64 userId, const UserAssignments &assignments) const;
    void replaceWarehouseLinks(qint64 userId, const UserAssignments &assignments) const;
    void replaceCashVaultLinks(qint64 userId, const UserAssignments &assignments) const;
};

} // namespace korvo::db
