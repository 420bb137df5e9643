#include "router/router_error_page.h"

#include "core/localisation/translator.h"
#include "design/components/korvo_states.h"
#include "router/app_router.h"

#include <QPointer>
#include <QVBoxLayout>

namespace korvo::router {

namespace {
namespace router_error_page_cpp {

QString textOr(const QString &key, const QString &english)
{
    const QString text = l10n::text(key);
    return text == key ? english : text;
}

} // namespace router_error_page_cpp
} // namespace

RouterErrorPage::RouterErrorPage(const RouterError &error, AppRouter &router, QWidget *parent)
    : QWidget(parent)
{
    using router_error_page_cpp::textOr;
    m_heading = textOr(QStringLiteral("page_not_found"), QStringLiteral("Page not found"));
    m_message = error.message();
    QPointer<AppRouter> target(&router);
    auto back = [target] {
        if (!target) {
            return;
        }
        if (target->canPop()) {
            target->pop();
        } else {
            target->go(QStringLiteral("/splash"));
        }
    };
    auto *state = new KorvoErrorState(
        m_message, m_heading, back, textOr(QStringLiteral("back"), QStringLiteral("Back")), this);
    m_back = state->retryButton();
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(state);
}

} // namespace korvo::router
