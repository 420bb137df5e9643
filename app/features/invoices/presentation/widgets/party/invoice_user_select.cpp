#include "features/invoices/presentation/widgets/party/invoice_user_select.h"

#include "core/localisation/translator.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "database/daos/people/users_dao.h"
#include "design/components/korvo_fields.h"
#include "di/service_registry.h"

#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace korvo {

namespace {
namespace invoice_user_select_detail {

QCoro::Task<void> readUsers(QPointer<InvoiceUserSelect> view, db::AppDatabase &database,
    std::function<void(InvoiceUserSelect &, std::vector<db::User>)> deliver)
{
    auto reading = database.run([&database](db::Connection &) { return database.usersDao().getAllUsers(); });
    std::vector<db::User> users = co_await std::move(reading);
    if (view) {
        deliver(*view, std::move(users));
    }
}

} // namespace invoice_user_select_detail
} // namespace

QList<KorvoSelectItem> invoiceUserItems(
    const std::optional<std::vector<db::User>> &users, std::optional<qint64> selectedId)
{
    QList<KorvoSelectItem> items;
    const auto entry = [](QVariant value, QString label) {
        KorvoSelectItem item;
        item.value = std::move(value);
        item.label = std::move(label);
        return item;
    };
    items.append(entry(QVariant(), l10n::text(QStringLiteral("invoice_filter_all_users"))));
    if (!users) {
        return items;
    }
    std::vector<db::User> sorted = *users;
    std::stable_sort(sorted.begin(), sorted.end(), [](const db::User &a, const db::User &b) {
        return QStringView(a.name).compare(QStringView(b.name), Qt::CaseSensitive) < 0;
    });
    bool selectedListed = false;
    for (const db::User &user : sorted) {
        items.append(entry(QVariant(user.id), user.name));
        selectedListed = selectedListed || (selectedId && user.id == *selectedId);
    }
    if (selectedId && !selectedListed) {
        items.append(entry(QVariant(*selectedId), u'#' + QString::number(*selectedId)));
    }
    return items;
}

InvoiceUserSelect::InvoiceUserSelect(std::optional<qint64> selectedId, OnChanged onChanged, QWidget *parent)
    : QWidget(parent)
    , m_selectedId(selectedId)
    , m_onChanged(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    KorvoSelect::Options options;
    options.label = l10n::text(QStringLiteral("user"));
    options.hintText = l10n::text(QStringLiteral("invoice_filter_all_users"));
    options.prefixIcon = KorvoIcon::person;
    m_select = new KorvoSelect(options, this);
    m_select->setObjectName(QStringLiteral("invoiceUserSelect"));
    column->addWidget(m_select);
    connect(m_select, &KorvoSelect::changed, this, [this](const QVariant &value) {
        m_selectedId = value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
        refresh();
        if (m_onChanged) {
            m_onChanged(m_selectedId);
        }
    });
    refresh();
    startDetached(
        invoice_user_select_detail::readUsers(QPointer<InvoiceUserSelect>(this),
            di::sl().get<db::AppDatabase>(),
            [](InvoiceUserSelect &view, std::vector<db::User> users) { view.usersRead(std::move(users)); }),
        QStringLiteral("InvoiceUserSelect: users"));
}

void InvoiceUserSelect::usersRead(std::vector<db::User> users)
{
    m_users = std::move(users);
    refresh();
}

void InvoiceUserSelect::refresh()
{
    KorvoSelect::Options options = m_select->options();
    options.items = invoiceUserItems(m_users, m_selectedId);
    options.value = m_selectedId ? QVariant(*m_selectedId) : QVariant();
    m_select->setOptions(options);
}

} // namespace korvo
