#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {
class PreferenceStore;
struct SwitchUser;
namespace db {
class AppDatabase;
}
} // namespace korvo

namespace korvo::main {

// One user the device may switch to.
struct SwitchUserCandidate {
    qint64 id = 0;
    QString name;
    QString username;
    qint64 roleId = 0;
    QString roleName;
    // This device knows a password for the user (signed in here once, or set by an administrator).
    bool hasLocalPassword = false;

    bool operator==(const SwitchUserCandidate &) const = default;
};

struct SwitchUserState {
    bool loading = false;
    // Active users but the one signed in now, in the users' order.
    std::vector<SwitchUserCandidate> users;
    // None: the list step; set: the password step.
    std::optional<SwitchUserCandidate> selected;
    // Translation key of the message under the password field; empty for none.
    QString errorKey;
    bool busy = false;

    bool operator==(const SwitchUserState &) const = default;
};

// The switch-user dialog's flow: the list of other active users, the chosen one's local password
// checked against the stored one (PBKDF2 in constant time; an older digest is rewritten in the
// current form on a match), then the switch.
class SwitchUserCubit : public QObject {
    Q_OBJECT
public:
    using SwitchTo = std::function<QCoro::Task<bool>(SwitchUser)>;

    SwitchUserCubit(
        db::AppDatabase &database, PreferenceStore &store, SwitchTo switchTo, QObject *parent = nullptr);

    const SwitchUserState &state() const { return m_state; }
    QCoro::Task<void> loadActiveUsers();
    void selectUser(const SwitchUserCandidate &user);
    void back();
    // Does nothing while a switch runs. The typed text is trimmed.
    QCoro::Task<void> verifyAndSwitch(QString typed);
    void close() { m_closed = true; }

Q_SIGNALS:
    void stateChanged();

private:
    void emitState(SwitchUserState state);

    db::AppDatabase &m_db;
    PreferenceStore &m_store;
    SwitchTo m_switchTo;
    SwitchUserState m_state;
    bool m_closed = false;
};

} // namespace korvo::main
