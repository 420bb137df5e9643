#pragma once

#include "core/session/auth_data_model.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

// The stored session: "auth_token", "user_data" (the signed-in user as JSON), "company_id" and
// "permissions". The one place that says whether somebody is signed in.
class AuthLocalStorageService {
public:
    static const QString kTokenKey; // "auth_token"
    static const QString kUserKey; // "user_data"
    static const QString kCompanyKey; // "company_id"
    static const QString kPermissionsKey; // "permissions"

    explicit AuthLocalStorageService(PreferenceStore &store);

    // A stored token that is not empty.
    bool isLoggedIn() const;
    std::optional<QString> getToken() const;
    // Throws std::invalid_argument when the stored user is not valid JSON.
    std::optional<UserModel> getUserData() const;
    std::optional<qint64> getCompanyId() const;

    // The four keys from the login reply, written together.
    QCoro::Task<void> saveAuthData(AuthDataModel data);
    // The four keys removed together.
    QCoro::Task<void> clearAuthData();
    // The profile page's edits of the signed-in user; nothing without a stored user.
    QCoro::Task<void> updateCachedUser(
        std::optional<QString> email, std::optional<QString> name, std::optional<QString> phone);

private:
    PreferenceStore &m_store;
};

} // namespace korvo
