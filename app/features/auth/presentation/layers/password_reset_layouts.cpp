#include "features/auth/presentation/layers/password_reset_layouts.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/tour/tour_registry.h"
#include "features/auth/presentation/password_reset_rules.h"
#include "features/auth/presentation/widgets/auth_desktop_shell.h"
#include "features/auth/presentation/widgets/auth_form_controls.h"
#include "features/auth/presentation/widgets/auth_look.h"
#include "features/auth/presentation/widgets/auth_step_frames.h"
#include "features/auth/presentation/widgets/otp_code_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace korvo::password_reset {

namespace {
namespace password_reset_layouts_cpp {

using auth_look::dp;

QWidget *frame(bool desktop, int step, KorvoIcon icon, const QString &title, const QString &subtitle,
    QWidget *body, QWidget *footer, const QString &help, QWidget *owner)
{
    QWidget *framed = nullptr;
    if (desktop) {
        auto *withHeader = new QWidget;
        auto *column = new QVBoxLayout(withHeader);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new AuthStepHeader(step));
        column->addSpacing(20);
        column->addWidget(body);
        framed = new AuthDesktopShell({ .title = title,
            .subtitle = subtitle,
            .body = withHeader,
            .formWidth = 440,
            .helpScreenId = help });
    } else {
        framed = new AuthMobileStepScaffold({ .step = step,
            .icon = icon,
            .title = title,
            .subtitle = subtitle,
            .body = body,
            .footer = footer,
            .helpScreenId = help });
    }
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(framed);
    return framed;
}

QWidget *divider()
{
    auto *l = new QWidget;
    l->setFixedHeight(1);
    l->setAutoFillBackground(true);
    QPalette colours = l->palette();
    colours.setColor(QPalette::Window, KorvoColors::line());
    l->setPalette(colours);
    return l;
}

QLabel *smallLabel(const QString &text, const QColor &colour, double size = 12)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(int(std::lround(size)));
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

// A text link of the phone layouts.
class TextLink : public QAbstractButton {
public:
    explicit TextLink(const QString &text)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override
    {
        return { int(std::ceil(QFontMetricsF(linkFont()).horizontalAdvance(text()) + 16)),
            int(std::ceil(QFontMetricsF(linkFont()).height() + 12)) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(isEnabled() ? 1.0 : 0.5);
        QFont font = linkFont();
        font.setUnderline(hasFocus());
        painter.setFont(font);
        painter.setPen(auth_look::brand());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QFont linkFont() const
    {
        QFont font = this->font();
        font.setPixelSize(int(std::lround(dp(13))));
        font.setWeight(QFont::Bold);
        return font;
    }
};

std::optional<QString> translated(std::optional<QString> key)
{
    if (key) {
        return l10n::text(*key);
    }
    return std::nullopt;
}

KorvoTextField::Options fieldOptions(const QString &label, const QString &hint, KorvoIcon icon, bool obscure)
{
    KorvoTextField::Options options;
    options.label = label;
    options.hintText = hint;
    options.prefixIcon = icon;
    options.obscureText = obscure;
    return options;
}

void setError(KorvoTextField *field, const QString &error)
{
    auto options = field->options();
    if (options.errorText != error) {
        options.errorText = error;
        field->setOptions(options);
    }
}

void setObscured(KorvoTextField *field, bool obscure)
{
    auto options = field->options();
    options.obscureText = obscure;
    field->setOptions(options);
}

void clearFocusIn(QWidget *owner)
{
    if (QWidget *focused = QApplication::focusWidget(); focused && owner->isAncestorOf(focused)) {
        focused->clearFocus();
    }
}

} // namespace password_reset_layouts_cpp
} // namespace

// --- step 1

IdentifyLayout::IdentifyLayout(bool desktop, QWidget *parent)
    : QWidget(parent)
    , m_desktop(desktop)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QWidget *footer = nullptr;
    if (desktop) {
        auto *field = new KorvoTextField(
            password_reset_layouts_cpp::fieldOptions(l10n::text(u"pwreset_identifier_label"),
                l10n::text(u"pwreset_identifier_hint"), KorvoIcon::atSign, false));
        connect(field, &KorvoTextField::textEdited, this,
            [field] { password_reset_layouts_cpp::setError(field, {}); });
        connect(field, &KorvoTextField::submitted, this, &IdentifyLayout::submit);
        m_field = field;
        auto *send = new KorvoButton(
            l10n::text(u"pwreset_send_code"), KorvoButtonVariant::primary, KorvoButtonSize::large);
        send->setLeadingIcon(KorvoIcon::send);
        send->setFullWidth(true);
        m_send = send;
        auto *back = new KorvoButton(
            l10n::text(u"back_to_login"), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
        back->setLeadingIcon(KorvoIcon::arrowBack);
        m_backToLogin = back;
        column->addWidget(m_field);
        column->addWidget(m_send);
        column->addWidget(password_reset_layouts_cpp::divider());
        column->addWidget(m_backToLogin, 0, Qt::AlignHCenter);
    } else {
        auto *field = new AuthUnderlineField({ .label = l10n::text(u"pwreset_identifier_label"),
            .hint = l10n::text(u"pwreset_identifier_hint"),
            .badgeIcon = KorvoIcon::atSign,
            .validator = [](const QString &t) {
                return password_reset_layouts_cpp::translated(password_reset_rules::identifierError(t));
            } });
        connect(field, &AuthUnderlineField::submitted, this, &IdentifyLayout::submit);
        m_field = field;
        m_send = new AuthPrimaryButton(l10n::text(u"pwreset_send_code"), KorvoIcon::send);
        column->addWidget(m_field);
        column->addWidget(m_send);
        auto *link = new password_reset_layouts_cpp::TextLink(l10n::text(u"back_to_login"));
        m_backToLogin = link;
        footer = new QWidget;
        auto *footerRow = new QHBoxLayout(footer);
        footerRow->addWidget(link, 0, Qt::AlignHCenter);
    }
    TourAnchor::attach(m_field, QStringLiteral("auth.forgot.identifier"));
    TourAnchor::attach(m_send, QStringLiteral("auth.forgot.send"));
    QWidget *framed = password_reset_layouts_cpp::frame(desktop, 1, KorvoIcon::lockReset,
        l10n::text(u"pwreset_title"), l10n::text(u"pwreset_identifier_subtitle"), body, footer,
        QStringLiteral("forgot_password"), this);
    if (auto *scaffold = qobject_cast<AuthMobileStepScaffold *>(framed)) {
        connect(
            scaffold, &AuthMobileStepScaffold::backRequested, this, &IdentifyLayout::backToLoginRequested);
    }
    connect(m_send, &QAbstractButton::clicked, this, &IdentifyLayout::submit);
    connect(m_backToLogin, &QAbstractButton::clicked, this, &IdentifyLayout::backToLoginRequested);
}

QString IdentifyLayout::identifier() const
{
    return m_desktop ? static_cast<KorvoTextField *>(m_field)->text()
                     : static_cast<AuthUnderlineField *>(m_field)->text();
}

QString IdentifyLayout::errorText() const
{
    return m_desktop ? static_cast<KorvoTextField *>(m_field)->options().errorText
                     : static_cast<AuthUnderlineField *>(m_field)->errorText();
}

void IdentifyLayout::setBusy(bool busy)
{
    m_busy = busy;
    if (m_desktop) {
        static_cast<KorvoButton *>(m_send)->setLoading(busy);
    } else {
        static_cast<AuthPrimaryButton *>(m_send)->setLoading(busy);
    }
}

void IdentifyLayout::submit()
{
    if (m_busy) {
        return;
    }
    if (m_desktop) {
        auto *field = static_cast<KorvoTextField *>(m_field);
        const QString text = field->text().trimmed();
        const auto error = password_reset_rules::identifierError(text);
        password_reset_layouts_cpp::setError(field, error ? l10n::text(*error) : QString());
        if (!error) {
            Q_EMIT sendRequested(text);
        }
        return;
    }
    password_reset_layouts_cpp::clearFocusIn(this);
    auto *field = static_cast<AuthUnderlineField *>(m_field);
    if (field->validate()) {
        // The state holder trims it.
        Q_EMIT sendRequested(field->text());
    }
}

// --- step 2

CodeLayout::CodeLayout(bool desktop, const QString &email, OtpFieldController &controller, QWidget *parent)
    : QWidget(parent)
    , m_desktop(desktop)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *emailRow = new QHBoxLayout;
    emailRow->setSpacing(8);
    auto *mail = new KorvoIconView(KorvoIcon::mail, 18, [] { return QColor::fromRgba(KorvoColors::brand); });
    emailRow->addWidget(mail);
    m_email = password_reset_layouts_cpp::smallLabel(email, KorvoColors::ink2(), 13);
    m_email->setWordWrap(false);
    m_email->setMinimumWidth(10);
    m_email->setText(email);
    emailRow->addWidget(m_email, 1);
    column->addLayout(emailRow);

    OtpCodeField::Options otp;
    otp.length = 6;
    otp.controller = &controller;
    otp.fillColor = KorvoColors::surface2();
    otp.borderColor = KorvoColors::lineStrong();
    otp.textColor = KorvoColors::ink();
    otp.activeColor = QColor::fromRgba(desktop ? KorvoColors::brand : auth_look::kBrand);
    otp.radius = desktop ? 12 : password_reset_layouts_cpp::dp(12);
    if (desktop) {
        column->addWidget(
            password_reset_layouts_cpp::smallLabel(l10n::text(u"enter_otp_code"), KorvoColors::ink2(), 13));
        otp.boxWidth = 54;
        otp.boxHeight = 62;
        otp.fontSize = 24;
        otp.gap = 12;
    } else {
        otp.boxWidth = password_reset_layouts_cpp::dp(46);
        otp.boxHeight = password_reset_layouts_cpp::dp(54);
        otp.fontSize = password_reset_layouts_cpp::dp(20);
        otp.gap = 8;
    }
    m_code = new OtpCodeField(otp);
    m_code->setMinimumHeight(int(std::ceil(otp.boxHeight)) + 4);
    column->addWidget(m_code);

    if (desktop) {
        auto *badge = new KorvoBadge(QString(), KorvoBadgeVariant::brand);
        badge->setDot(true);
        m_expiry = badge;
        column->addWidget(m_expiry, 0, Qt::AlignHCenter);
        auto *verify
            = new KorvoButton(l10n::text(u"verify"), KorvoButtonVariant::primary, KorvoButtonSize::large);
        verify->setLeadingIcon(KorvoIcon::verified);
        verify->setFullWidth(true);
        m_verify = verify;
        auto *resend
            = new KorvoButton(l10n::text(u"resend_code"), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
        resend->setLeadingIcon(KorvoIcon::refresh);
        m_resend = resend;
        auto *back = new KorvoButton(l10n::text(u"back"), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
        back->setLeadingIcon(KorvoIcon::arrowBack);
        m_back = back;
    } else {
        m_expiry = password_reset_layouts_cpp::smallLabel(
            QString(), auth_look::brand(), password_reset_layouts_cpp::dp(12));
        column->addWidget(m_expiry, 0, Qt::AlignHCenter);
        m_verify = new AuthPrimaryButton(l10n::text(u"verify"), KorvoIcon::verified);
        m_resend = new password_reset_layouts_cpp::TextLink(l10n::text(u"resend_code"));
        m_back = nullptr;
    }
    column->addWidget(m_verify);
    m_resendWait = password_reset_layouts_cpp::smallLabel(QString(), KorvoColors::ink3(), 13);
    m_resendWait->setAlignment(Qt::AlignCenter);
    column->addWidget(m_resendWait);
    m_resendRow = new QWidget;
    auto *resendRow = new QHBoxLayout(m_resendRow);
    resendRow->setContentsMargins(0, 0, 0, 0);
    resendRow->addStretch(1);
    resendRow->addWidget(
        password_reset_layouts_cpp::smallLabel(l10n::text(u"didnt_receive_code"), KorvoColors::ink3(), 13));
    resendRow->addWidget(m_resend);
    resendRow->addStretch(1);
    column->addWidget(m_resendRow);
    if (m_back) {
        column->addWidget(password_reset_layouts_cpp::divider());
        column->addWidget(m_back, 0, Qt::AlignHCenter);
    }

    QWidget *framed
        = password_reset_layouts_cpp::frame(desktop, 2, KorvoIcon::mail, l10n::text(u"pwreset_code_title"),
            l10n::text(u"pwreset_code_subtitle"), body, nullptr, QString(), this);
    if (auto *scaffold = qobject_cast<AuthMobileStepScaffold *>(framed)) {
        m_back = scaffold->backButton();
    }
    connect(m_back, &QAbstractButton::clicked, this, &CodeLayout::backRequested);
    connect(m_verify, &QAbstractButton::clicked, this, &CodeLayout::verify);
    connect(m_resend, &QAbstractButton::clicked, this, &CodeLayout::resendRequested);
    connect(m_code, &OtpCodeField::changed, this, [this](const QString &code) {
        m_typed = code;
        const bool complete = code.size() == 6;
        if (complete != m_complete) {
            m_complete = complete;
            refresh();
        }
    });
    connect(m_code, &OtpCodeField::completed, this, [this] {
        if (m_complete) {
            verify();
        }
    });
    refresh();
}

QString CodeLayout::emailText() const
{
    return m_email->text();
}

bool CodeLayout::canVerify() const
{
    return !m_busy && m_complete;
}

void CodeLayout::verify()
{
    if (!canVerify()) {
        return;
    }
    if (!m_desktop) {
        password_reset_layouts_cpp::clearFocusIn(this);
    }
    Q_EMIT verifyRequested(m_typed);
}

void CodeLayout::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void CodeLayout::setExpiry(int seconds)
{
    m_expirySeconds = seconds;
    refresh();
}

void CodeLayout::setResendWait(int seconds)
{
    m_resendSeconds = seconds;
    refresh();
}

QString CodeLayout::expiryText() const
{
    return m_expirySeconds > 0
        ? l10n::text(u"code_expires_in") + u' ' + AuthCountdown::format(m_expirySeconds)
        : l10n::text(u"code_expired");
}

QString CodeLayout::resendText() const
{
    return m_resendSeconds > 0 ? l10n::textNamed(QStringLiteral("pwreset_resend_in"),
               { { QStringLiteral("seconds"), QString::number(m_resendSeconds) } })
                               : QString();
}

void CodeLayout::refresh()
{
    if (m_desktop) {
        auto *verify = static_cast<KorvoButton *>(m_verify);
        verify->setLoading(m_busy);
        verify->setEnabled(m_complete);
        auto *badge = static_cast<KorvoBadge *>(m_expiry);
        badge->setText(expiryText());
        badge->setVariant(m_expirySeconds > 0 ? KorvoBadgeVariant::brand : KorvoBadgeVariant::error);
    } else {
        auto *verify = static_cast<AuthPrimaryButton *>(m_verify);
        verify->setLoading(m_busy);
        verify->setHasAction(m_complete);
        auto *label = static_cast<QLabel *>(m_expiry);
        label->setText(expiryText());
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText,
            m_expirySeconds > 0 ? auth_look::brand() : QColor::fromRgba(auth_look::kError));
        label->setPalette(colours);
    }
    // The resend action stays available at 0, also while another call runs.
    m_resendWait->setText(resendText());
    m_resendWait->setVisible(m_resendSeconds > 0);
    m_resendRow->setVisible(m_resendSeconds <= 0);
}

// --- step 3

NewPasswordLayout::NewPasswordLayout(bool desktop, QWidget *parent)
    : QWidget(parent)
    , m_desktop(desktop)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    QWidget *footer = nullptr;
    auto *note = password_reset_layouts_cpp::smallLabel(
        l10n::text(u"pwreset_sessions_revoked_hint"), KorvoColors::ink4(), 12);
    note->setAlignment(Qt::AlignCenter);
    if (desktop) {
        auto *password = new KorvoTextField(password_reset_layouts_cpp::fieldOptions(
            l10n::text(u"new_password"), l10n::text(u"password_placeholder"), KorvoIcon::lock, true));
        auto *confirmation
            = new KorvoTextField(password_reset_layouts_cpp::fieldOptions(l10n::text(u"confirm_password"),
                l10n::text(u"confirm_password_hint"), KorvoIcon::lockReset, true));
        m_password = password;
        m_confirmation = confirmation;
        auto *eye = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::medium);
        eye->setSquare(true);
        eye->setLeadingIcon(KorvoIcon::visibilityOff);
        m_passwordEye = eye;
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(password, 1, Qt::AlignTop);
        auto *eyeColumn = new QVBoxLayout;
        eyeColumn->addSpacing(26);
        eyeColumn->addWidget(eye);
        eyeColumn->addStretch(1);
        row->addLayout(eyeColumn);
        column->addLayout(row);
        column->addWidget(confirmation);
        auto *save = new KorvoButton(
            l10n::text(u"pwreset_save_password"), KorvoButtonVariant::primary, KorvoButtonSize::large);
        save->setLeadingIcon(KorvoIcon::lockReset);
        save->setFullWidth(true);
        m_save = save;
        column->addWidget(m_save);
        column->addWidget(note);
        auto *back = new KorvoButton(l10n::text(u"back"), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
        back->setLeadingIcon(KorvoIcon::arrowBack);
        m_back = back;
        column->addWidget(password_reset_layouts_cpp::divider());
        column->addWidget(m_back, 0, Qt::AlignHCenter);
        // One eye shows and hides both fields together.
        connect(eye, &QAbstractButton::clicked, this, [this, password, confirmation, eye] {
            const bool hide = !password->options().obscureText;
            password_reset_layouts_cpp::setObscured(password, hide);
            password_reset_layouts_cpp::setObscured(confirmation, hide);
            eye->setLeadingIcon(hide ? KorvoIcon::visibilityOff : KorvoIcon::visibility);
        });
        connect(password, &KorvoTextField::textEdited, this,
            [password] { password_reset_layouts_cpp::setError(password, {}); });
        connect(confirmation, &KorvoTextField::textEdited, this,
            [confirmation] { password_reset_layouts_cpp::setError(confirmation, {}); });
        connect(confirmation, &KorvoTextField::submitted, this, &NewPasswordLayout::submit);
    } else {
        AuthUnderlineField *password = nullptr;
        AuthUnderlineField *confirmation = nullptr;
        password = new AuthUnderlineField({ .label = l10n::text(u"new_password"),
            .hint = l10n::text(u"password_placeholder"),
            .badgeIcon = KorvoIcon::visibilityOff,
            .onBadgeTap =
                [this] {
                    auto *field = static_cast<AuthUnderlineField *>(m_password);
                    field->setObscure(!field->isObscured());
                    field->setBadgeIcon(
                        field->isObscured() ? KorvoIcon::visibilityOff : KorvoIcon::visibility);
                },
            .obscure = true,
            .validator =
                [](const QString &t) {
                    return password_reset_layouts_cpp::translated(password_reset_rules::passwordError(t));
                } });
        m_password = password;
        confirmation = new AuthUnderlineField({ .label = l10n::text(u"confirm_password"),
            .hint = l10n::text(u"confirm_password_hint"),
            .badgeIcon = KorvoIcon::visibilityOff,
            .onBadgeTap =
                [this] {
                    auto *field = static_cast<AuthUnderlineField *>(m_confirmation);
                    field->setObscure(!field->isObscured());
                    field->setBadgeIcon(
                        field->isObscured() ? KorvoIcon::visibilityOff : KorvoIcon::visibility);
                },
            .obscure = true,
            .validator =
                [password](const QString &t) {
                    return password_reset_layouts_cpp::translated(
                        password_reset_rules::confirmationError(t, password->text()));
                } });
        m_confirmation = confirmation;
        m_passwordEye = password->badge();
        m_confirmationEye = confirmation->badge();
        column->addWidget(password);
        column->addWidget(confirmation);
        m_save = new AuthPrimaryButton(l10n::text(u"pwreset_save_password"), KorvoIcon::lockReset);
        column->addWidget(m_save);
        footer = note;
        connect(password, &AuthUnderlineField::submitted, this, [confirmation] { confirmation->setFocus(); });
        connect(confirmation, &AuthUnderlineField::submitted, this, &NewPasswordLayout::submit);
    }
    QWidget *framed = password_reset_layouts_cpp::frame(desktop, 3, KorvoIcon::lock,
        l10n::text(u"pwreset_new_password_title"), l10n::text(u"pwreset_new_password_subtitle"), body, footer,
        QString(), this);
    if (auto *scaffold = qobject_cast<AuthMobileStepScaffold *>(framed)) {
        m_back = scaffold->backButton();
    }
    connect(m_back, &QAbstractButton::clicked, this, &NewPasswordLayout::backRequested);
    connect(m_save, &QAbstractButton::clicked, this, &NewPasswordLayout::submit);
}

bool NewPasswordLayout::isPasswordHidden() const
{
    return m_desktop ? static_cast<KorvoTextField *>(m_password)->options().obscureText
                     : static_cast<AuthUnderlineField *>(m_password)->isObscured();
}

bool NewPasswordLayout::isConfirmationHidden() const
{
    return m_desktop ? static_cast<KorvoTextField *>(m_confirmation)->options().obscureText
                     : static_cast<AuthUnderlineField *>(m_confirmation)->isObscured();
}

void NewPasswordLayout::setPasswords(const QString &password, const QString &confirmation)
{
    if (m_desktop) {
        static_cast<KorvoTextField *>(m_password)->setText(password);
        static_cast<KorvoTextField *>(m_confirmation)->setText(confirmation);
    } else {
        static_cast<AuthUnderlineField *>(m_password)->setText(password);
        static_cast<AuthUnderlineField *>(m_confirmation)->setText(confirmation);
    }
}

QString NewPasswordLayout::passwordError() const
{
    return m_desktop ? static_cast<KorvoTextField *>(m_password)->options().errorText
                     : static_cast<AuthUnderlineField *>(m_password)->errorText();
}

QString NewPasswordLayout::confirmationError() const
{
    return m_desktop ? static_cast<KorvoTextField *>(m_confirmation)->options().errorText
                     : static_cast<AuthUnderlineField *>(m_confirmation)->errorText();
}

void NewPasswordLayout::setBusy(bool busy)
{
    m_busy = busy;
    if (m_desktop) {
        static_cast<KorvoButton *>(m_save)->setLoading(busy);
    } else {
        static_cast<AuthPrimaryButton *>(m_save)->setLoading(busy);
    }
}

void NewPasswordLayout::submit()
{
    if (m_busy) {
        return;
    }
    if (m_desktop) {
        auto *password = static_cast<KorvoTextField *>(m_password);
        auto *confirmation = static_cast<KorvoTextField *>(m_confirmation);
        const auto passError = password_reset_rules::passwordError(password->text());
        const auto confirmError
            = password_reset_rules::confirmationError(confirmation->text(), password->text());
        // Both errors are replaced together on every submit.
        password_reset_layouts_cpp::setError(password, passError ? l10n::text(*passError) : QString());
        password_reset_layouts_cpp::setError(
            confirmation, confirmError ? l10n::text(*confirmError) : QString());
        if (!passError && !confirmError) {
            Q_EMIT saveRequested(password->text(), confirmation->text());
        }
        return;
    }
    password_reset_layouts_cpp::clearFocusIn(this);
    auto *password = static_cast<AuthUnderlineField *>(m_password);
    auto *confirmation = static_cast<AuthUnderlineField *>(m_confirmation);
    if (validateAll({ password, confirmation })) {
        Q_EMIT saveRequested(password->text(), confirmation->text());
    }
}

} // namespace korvo::password_reset
