#include "design/statement/statement_receipt_actions.h"

#include "core/localisation/translator.h"
#include "core/permissions/write_permissions.h"
#include "core/utils/callback_answer.h"
#include "design/components/korvo_dialog.h"
#include "design/utils/app_utils.h"
#include "design/widgets/no_permission.h"
#include "di/service_registry.h"
#include "router/app_router.h"
#include "router/top_page_observer.h"

#include <QCoreApplication>
#include <QPointer>
#include <coroutine>

namespace korvo {

namespace {
namespace statement_receipt_actions {

QCoro::Task<bool> confirm(QWidget *context, const QString &message)
{
    auto answer = std::make_shared<CallbackAnswer>();
    KorvoModal *modal = showKorvoConfirm(
        context, l10n::text(u"confirm_delete"), message, l10n::text(u"delete"), l10n::text(u"cancel"),
        [answer](bool confirmed) { answer->give(confirmed); }, true, KorvoIcon::deleteOutline);
    if (!modal) {
        co_return false;
    }
    // A question torn down with its window is no consent.
    QObject::connect(modal, &QObject::destroyed, [answer] { answer->give(false); });
    AwaitCallbackAnswer waiting { answer };
    const bool confirmed = co_await waiting;
    co_return confirmed;
}

// The receipt behind the line when the user holds the right and it exists; none after telling
// the user why, or when the view went meanwhile.
QCoro::Task<std::optional<db::Receipt>> permittedReceipt(
    QPointer<QWidget> view, std::shared_ptr<StatementReceiptHost> host, qint64 id, QString right)
{
    if (!WritePermissions::holds(right)) {
        NoPermissionDialog::show(view);
        co_return std::nullopt;
    }
    auto lookup = host->getReceiptByTransactionId(id);
    const std::optional<db::Receipt> receipt = co_await std::move(lookup);
    if (view && !receipt) {
        AppUtils::showToast(QStringLiteral("receipt_not_found"), QStringLiteral("error"), view);
    }
    co_return view ? receipt : std::nullopt;
}

} // namespace statement_receipt_actions
} // namespace

StatementReceiptHost::~StatementReceiptHost() = default;

QCoro::Task<void> StatementReceiptActions::openFormByRoute(QWidget *, db::Receipt receipt)
{
    using namespace statement_receipt_actions;
    di::ServiceRegistry &registry = di::sl();
    if (!registry.isRegistered<router::AppRouter>()) {
        co_return;
    }
    router::AppRouter &appRouter = registry.get<router::AppRouter>();
    const router::RoutePtr below = appRouter.history().empty() ? nullptr : appRouter.history().back();
    if (!below || !registry.isRegistered<router::RouteAwareObserver>()) {
        appRouter.pushNamed(QStringLiteral("addReceipt"), {}, {}, std::any(receipt));
        co_return;
    }
    // The page below the form hears when the form is popped.
    auto answer = std::make_shared<CallbackAnswer>();
    auto *subscription = new QObject;
    registry.get<router::RouteAwareObserver>().subscribe(subscription, below, [answer, subscription] {
        answer->give(true);
        subscription->deleteLater();
    });
    appRouter.pushNamed(QStringLiteral("addReceipt"), {}, {}, std::any(receipt));
    AwaitCallbackAnswer waiting { answer };
    co_await waiting;
}

QCoro::Task<void> StatementReceiptActions::edit(
    QWidget *context, std::shared_ptr<StatementReceiptHost> host, qint64 id, OpenForm openForm)
{
    using namespace statement_receipt_actions;
    const QPointer<QWidget> view(context);
    auto checking = permittedReceipt(view, host, id, QStringLiteral("receipts.edit"));
    const std::optional<db::Receipt> receipt = co_await std::move(checking);
    if (!receipt) {
        co_return;
    }
    const bool linked = (receipt->invoiceId && !receipt->invoiceId->isEmpty())
        || (receipt->groupId && !receipt->groupId->isEmpty());
    if (linked) {
        AppUtils::showToast(QStringLiteral("receipt_edit_locked_linked"), QStringLiteral("error"), view);
        co_return;
    }
    auto opening = openForm(view, *receipt);
    co_await std::move(opening);
    if (!view) {
        co_return;
    }
    auto refreshing = host->refresh();
    co_await std::move(refreshing);
}

QCoro::Task<void> StatementReceiptActions::remove(
    QWidget *context, std::shared_ptr<StatementReceiptHost> host, qint64 id)
{
    using namespace statement_receipt_actions;
    const QPointer<QWidget> view(context);
    auto checking = permittedReceipt(view, host, id, QStringLiteral("receipts.delete"));
    const std::optional<db::Receipt> receipt = co_await std::move(checking);
    if (!receipt) {
        co_return;
    }
    auto grouping = host->receiptsOfGroup(*receipt);
    const std::vector<db::Receipt> group = co_await std::move(grouping);
    if (!view) {
        co_return;
    }
    const QString message = group.size() < 2
        ? l10n::text(u"confirm_delete_receipt_message")
        : l10n::text(
            QStringLiteral("confirm_delete_distributed_receipt_message"), { QString::number(group.size()) });
    auto asking = confirm(view, message);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !view) {
        co_return;
    }
    auto deleting = host->deleteReceipt(*receipt);
    co_await std::move(deleting);
}

} // namespace korvo
