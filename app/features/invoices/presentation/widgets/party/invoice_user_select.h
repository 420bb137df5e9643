#pragma once

#include "database/tables/users.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace korvo {

class KorvoSelect;
struct KorvoSelectItem;

// The entries of the user filter: "all users" (no value) first, then the users by name in
// code-unit order (upper case before lower case). Once the users are read (`users` given), a
// selected id that no user has gets one more entry "#<id>", so the selection stays shown;
// while they load only the first entry is offered.
QList<KorvoSelectItem> invoiceUserItems(
    const std::optional<std::vector<db::User>> &users, std::optional<qint64> selectedId);

// The user filter of the invoice list's filter dialog. It reads the users table once, on the
// registry's database, and keeps them for its life: a user added meanwhile shows the next time.
class InvoiceUserSelect : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<qint64>)>;
    InvoiceUserSelect(std::optional<qint64> selectedId, OnChanged onChanged, QWidget *parent = nullptr);

    KorvoSelect *select() const { return m_select; }
    bool usersLoaded() const { return m_users.has_value(); }

private:
    void usersRead(std::vector<db::User> users);
    void refresh();
    std::optional<qint64> m_selectedId;
    OnChanged m_onChanged;
    std::optional<std::vector<db::User>> m_users;
    KorvoSelect *m_select;
};

} // namespace korvo
