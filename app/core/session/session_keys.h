#pragma once

#include <QString>
#include <QtGlobal>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo {

class PreferenceStore;

// Who is signed in, as the session keys hold it.
struct SessionUser {
    qint64 userId = 0;
    qint64 roleId = 0;
    QString userName;
    bool isAdmin = false; // the user's role is a system role
};

// Writes "isUserLoggedIn", "loggedInUserId", "roleId", "userName" and "isAdmin", in that order,
// and makes the user the database's acting user, so the keys and the rows the database stamps
// always name the same user. Sign-in and the user switch both go through here.
QCoro::Task<void> writeSessionKeys(PreferenceStore &store, db::AppDatabase &database, SessionUser user);

} // namespace korvo
