#include "features/auth/presentation/layers/desktop/login_desktop_layout.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/tour/tour_registry.h"
#include "features/auth/presentation/login_form_rules.h"
#include "features/auth/presentation/widgets/auth_desktop_shell.h"
#include "features/auth/presentation/widgets/auth_look.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace korvo::login {

namespace {
namespace login_desktop_layout_cpp {

QWidget *line(QWidget *parent)
{
    auto *l = new QWidget(parent);
    l->setFixedHeight(1);
    l->setAutoFillBackground(true);
    QPalette colours = l->palette();
    colours.setColor(QPalette::Window, KorvoColors::line());
    l->setPalette(colours);
    return l;
}

} // namespace login_desktop_layout_cpp
} // namespace

DesktopLayout::DesktopLayout(const QString &username, QWidget *parent)
    : QWidget(parent)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    KorvoTextField::Options nameOptions;
    nameOptions.label = l10n::text(u"username");
    nameOptions.hintText = l10n::text(u"enter_username");
    nameOptions.prefixIcon = KorvoIcon::person;
    m_username = new KorvoTextField(nameOptions);
    m_username->setText(username);
    column->addWidget(m_username);
    column->addSpacing(16);

    auto *passwordRow = new QHBoxLayout;
    passwordRow->setSpacing(8);
    KorvoTextField::Options passwordOptions;
    passwordOptions.label = l10n::text(u"password");
    passwordOptions.hintText = l10n::text(u"password_placeholder");
    passwordOptions.prefixIcon = KorvoIcon::lock;
    passwordOptions.obscureText = true;
    m_password = new KorvoTextField(passwordOptions);
    passwordRow->addWidget(m_password, 1, Qt::AlignTop);
    m_eye = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    m_eye->setSquare(true);
    m_eye->setLeadingIcon(KorvoIcon::visibilityOff);
    auto *eyeColumn = new QVBoxLayout;
    // Level with the field's box under its label.
    eyeColumn->addSpacing(26);
    eyeColumn->addWidget(m_eye);
    eyeColumn->addStretch(1);
    passwordRow->addLayout(eyeColumn);
    column->addLayout(passwordRow);

    m_forgot
        = new KorvoButton(l10n::text(u"forgot_password"), KorvoButtonVariant::ghost, KorvoButtonSize::small);
    column->addWidget(m_forgot, 0, Qt::AlignTrailing);
    column->addSpacing(12);

    m_login = new KorvoButton(l10n::text(u"login"), KorvoButtonVariant::primary, KorvoButtonSize::large);
    m_login->setLeadingIcon(KorvoIcon::login);
    m_login->setFullWidth(true);
    column->addWidget(m_login);
    column->addSpacing(16);

    auto *divider = new QHBoxLayout;
    divider->setSpacing(12);
    divider->addWidget(login_desktop_layout_cpp::line(body), 1, Qt::AlignVCenter);
    auto *noAccount = new KorvoLabel(
        l10n::text(u"no_account"), [] { return KorvoText::caption().withColor(KorvoColors::ink3()); });
    divider->addWidget(noAccount);
    divider->addWidget(login_desktop_layout_cpp::line(body), 1, Qt::AlignVCenter);
    column->addLayout(divider);
    column->addSpacing(12);

    m_register = new KorvoButton(
        l10n::text(u"create_new_account"), KorvoButtonVariant::secondary, KorvoButtonSize::large);
    m_register->setLeadingIcon(KorvoIcon::personAdd);
    m_register->setFullWidth(true);
    column->addWidget(m_register);
    column->addSpacing(8);
    m_support
        = new KorvoButton(l10n::text(u"contact_support"), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    m_support->setLeadingIcon(KorvoIcon::supportAgent);
    column->addWidget(m_support, 0, Qt::AlignHCenter);

    TourAnchor::attach(m_username, QStringLiteral("auth.login.username"));
    TourAnchor::attach(m_password, QStringLiteral("auth.login.password"));
    TourAnchor::attach(m_forgot, QStringLiteral("auth.login.forgot"));
    TourAnchor::attach(m_login, QStringLiteral("auth.login.submit"));
    TourAnchor::attach(m_register, QStringLiteral("auth.login.register"));
    TourAnchor::attach(m_support, QStringLiteral("auth.support"));

    m_shell = new AuthDesktopShell({ .title = l10n::text(u"welcome_back"),
        .subtitle = l10n::text(u"login_subtitle"),
        .body = body,
        .footer = new AuthLoginFooter,
        .formWidth = 440,
        .helpScreenId = QStringLiteral("login") });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_shell);

    connect(m_username, &KorvoTextField::textEdited, this, [this] {
        if (!usernameError().isEmpty()) {
            setErrors({}, passwordError());
        }
    });
    connect(m_password, &KorvoTextField::textEdited, this, [this] {
        if (!passwordError().isEmpty()) {
            setErrors(usernameError(), {});
        }
    });
    connect(m_password, &KorvoTextField::submitted, this, &DesktopLayout::handleLogin);
    connect(m_eye, &QAbstractButton::clicked, this, [this] { setHidden(!m_hidden); });
    connect(m_forgot, &QAbstractButton::clicked, this, &DesktopLayout::forgotPasswordRequested);
    connect(m_login, &QAbstractButton::clicked, this, &DesktopLayout::handleLogin);
    connect(m_register, &QAbstractButton::clicked, this, &DesktopLayout::registerRequested);
    connect(m_support, &QAbstractButton::clicked, this, [this] {
        if (!auth_look::openSupportChat() && isVisible()) {
            KorvoSnackbar::show(this, l10n::text(u"could_not_open_whatsapp"), KorvoSnackbarKind::error);
        }
    });
}

QString DesktopLayout::usernameError() const
{
    return m_username->options().errorText;
}

QString DesktopLayout::passwordError() const
{
    return m_password->options().errorText;
}

void DesktopLayout::setLoading(bool loading)
{
    m_login->setLoading(loading);
}

void DesktopLayout::setErrors(const QString &username, const QString &password)
{
    auto name = m_username->options();
    name.errorText = username;
    m_username->setOptions(name);
    auto pass = m_password->options();
    pass.errorText = password;
    m_password->setOptions(pass);
}

void DesktopLayout::setHidden(bool hidden)
{
    m_hidden = hidden;
    auto pass = m_password->options();
    pass.obscureText = hidden;
    m_password->setOptions(pass);
    m_eye->setLeadingIcon(hidden ? KorvoIcon::visibilityOff : KorvoIcon::visibility);
}

void DesktopLayout::handleLogin()
{
    // A press while a sign-in runs does nothing: the button has no action then.
    if (m_login->isLoading()) {
        return;
    }
    const QString name = m_username->text().trimmed();
    const QString password = m_password->text();
    const auto nameError = login::usernameError(name);
    const auto passError = login::passwordError(password);
    // Both fields are checked, so both errors can show at once.
    setErrors(nameError ? l10n::text(*nameError) : QString(), passError ? l10n::text(*passError) : QString());
    if (!nameError && !passError) {
        Q_EMIT loginRequested(name, password);
    }
}

} // namespace korvo::login
