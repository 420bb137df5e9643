#include "startup/startup_error_page.h"

#include "core/errors/api_error_handler.h"
#include "core/localisation/translator.h"
#include "design/components/korvo_states.h"
#include "startup/startup_sequence.h"

#include <QVBoxLayout>

namespace korvo::startup {

namespace {
namespace startup_error_page_cpp {

// The start-up may have failed before the translation tables were read: a key that comes back
// untranslated gives way to the English text.
QString textOr(const QString &key, const QString &english)
{
    const QString text = l10n::text(key);
    return text == key ? english : text;
}

} // namespace startup_error_page_cpp
} // namespace

StartupErrorPage::StartupErrorPage(
    const std::exception_ptr &error, std::function<void()> onQuit, QWidget *parent)
    : QWidget(parent)
{
    using startup_error_page_cpp::textOr;
    const QString readable = ApiErrorHandler::getReadableMessage(error);
    m_heading = readable == QStringLiteral("unexpected_error") ? QStringLiteral("Korvo could not start.")
                                                               : readable;
    m_cause = describeFailure(error);

    auto *state = new KorvoErrorState(
        m_cause, m_heading, std::move(onQuit), textOr(QStringLiteral("quit"), QStringLiteral("Quit")), this);
    m_quit = state->retryButton();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(state);
}

} // namespace korvo::startup
