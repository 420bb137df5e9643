#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace korvo {

// The credentials of the administrator registered in this run, held in memory only so the
// verification page can sign them in once the e-mail is confirmed. The first `take` empties it,
// whatever it answers.
class SignupCredentialsHolder {
public:
    struct Credentials {
        QString loginName;
        QString password;
    };

    void hold(QString password, qint64 userId, QString loginName);
    // The login name and password when they were held for exactly `userId`.
    std::optional<Credentials> take(qint64 userId);
    void clear();
    bool isHolding() const { return m_held.has_value(); }

private:
    struct Held {
        QString password;
        qint64 userId = 0;
        QString loginName;
    };
    std::optional<Held> m_held;
};

} // namespace korvo
