#include "features/auth/presentation/layers/register_layouts.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_card.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_registry.h"
#include "features/auth/presentation/register_form_rules.h"
#include "features/auth/presentation/widgets/auth_desktop_shell.h"
#include "features/auth/presentation/widgets/auth_form_controls.h"
#include "features/auth/presentation/widgets/auth_look.h"
#include "features/auth/presentation/widgets/auth_mobile_chrome.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {
namespace register_layouts_cpp {

std::optional<QString> translated(std::optional<QString> key)
{
    if (key) {
        return l10n::text(*key);
    }
    return std::nullopt;
}

KorvoTextField *deskField(const QString &label, const QString &hint, KorvoIcon icon, bool required,
    bool obscure = false, int lines = 1)
{
    KorvoTextField::Options options;
    options.label = label;
    options.hintText = hint;
    options.prefixIcon = icon;
    options.required = required;
    options.obscureText = obscure;
    options.maxLines = lines;
    return new KorvoTextField(options);
}

class HandshakeLink : public QAbstractButton {
public:
    explicit HandshakeLink(bool desktop)
        : m_colour(desktop ? QColor::fromRgba(KorvoColors::brand) : auth_look::brand())
    {
        setText(l10n::text(u"partners.have_code"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override
    {
        return { int(std::ceil(QFontMetricsF(linkFont()).horizontalAdvance(text()) + 34)),
            int(std::ceil(QFontMetricsF(linkFont()).height() + 10)) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        paintIcon(
            painter, KorvoIcon::handshake, QRectF(rtl ? width() - 22 : 2, 0, 20, height()), 18, m_colour);
        QFont font = linkFont();
        font.setUnderline(hasFocus());
        painter.setFont(font);
        painter.setPen(m_colour);
        painter.drawText(QRectF(rtl ? 0 : 28, 0, width() - 28, height()),
            Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
    }

private:
    QFont linkFont() const
    {
        QFont font = this->font();
        font.setPixelSize(13);
        font.setWeight(QFont::Bold);
        return font;
    }
    QColor m_colour;
};

// The desktop row that opens the optional details.
class OptionalRow : public QAbstractButton {
public:
    OptionalRow()
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(64);
    }
    void setOpen(bool open)
    {
        m_open = open;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        korvo_ui::paintBox(painter, box, 12, m_open ? KorvoColors::brand50() : KorvoColors::surface(),
            m_open || hasFocus() ? QColor::fromRgba(KorvoColors::brand) : KorvoColors::line(), 1);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        paintIcon(painter, KorvoIcon::tune, QRectF(rtl ? width() - 44 : 12, 0, 32, height()), 20,
            QColor::fromRgba(KorvoColors::brand));
        const QRectF textRect(rtl ? 70 : 52, 12, width() - 122, height() - 24);
        const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
        painter.setFont(KorvoText::body().withWeight(700).font());
        painter.setPen(KorvoColors::ink());
        painter.drawText(textRect, start | Qt::AlignTop, l10n::text(u"additional_information"));
        painter.setFont(KorvoText::caption().font());
        painter.setPen(KorvoColors::ink3());
        painter.drawText(textRect, start | Qt::AlignBottom, l10n::text(u"additional_information_hint"));
        // The toggle's look.
        const QRectF track(rtl ? 14 : width() - 14 - 40, height() / 2.0 - 11, 40, 22);
        korvo_ui::paintBox(
            painter, track, 11, m_open ? QColor::fromRgba(KorvoColors::brand) : KorvoColors::lineStrong());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const bool knobAtEnd = m_open != rtl;
        painter.drawEllipse(
            QRectF(knobAtEnd ? track.right() - 20 : track.left() + 2, track.top() + 2, 18, 18));
    }

private:
    bool m_open = false;
};

QLabel *plainLabel(const QString &text, const QColor &colour, double size)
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

} // namespace register_layouts_cpp
} // namespace

// --- partner code section

RegisterPartnerCodeSection::RegisterPartnerCodeSection(bool desktop, bool initiallyExpanded, QWidget *parent)
    : QWidget(parent)
    , m_desktop(desktop)
    , m_link(new register_layouts_cpp::HandshakeLink(desktop))
    , m_body(new QWidget)
    , m_statusLine(register_layouts_cpp::plainLabel(QString(), KorvoColors::ink3(), 12))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_link, 0, Qt::AlignLeading);
    column->addWidget(m_body);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(6);
    if (desktop) {
        m_deskField = register_layouts_cpp::deskField(l10n::text(u"partners.code_field_label"),
            l10n::text(u"partners.code_field_hint"), KorvoIcon::handshake, false);
        body->addWidget(m_deskField);
        connect(m_deskField, &KorvoTextField::textEdited, this, &RegisterPartnerCodeSection::codeChanged);
    } else {
        m_boxField = new AuthBoxField({ .label = l10n::text(u"partners.code_field_label"),
            .hint = l10n::text(u"partners.code_field_hint"),
            .icon = KorvoIcon::handshake,
            .validator = [](const QString &t) {
                return register_layouts_cpp::translated(register_rules::partnerCode(t));
            } });
        body->addWidget(m_boxField);
        connect(m_boxField, &AuthBoxField::textChanged, this, &RegisterPartnerCodeSection::codeChanged);
    }
    body->addWidget(m_statusLine);
    m_statusLine->hide();
    m_body->setVisible(false);
    connect(m_link, &QAbstractButton::clicked, this, &RegisterPartnerCodeSection::expand);
    if (initiallyExpanded) {
        expand();
    }
}

void RegisterPartnerCodeSection::expand()
{
    if (m_expanded) {
        return;
    }
    // Folded to open, never back.
    m_expanded = true;
    m_link->hide();
    m_body->show();
}

QString RegisterPartnerCodeSection::text() const
{
    return m_deskField ? m_deskField->text() : m_boxField->text();
}

void RegisterPartnerCodeSection::setText(const QString &text)
{
    m_deskField ? m_deskField->setText(text) : m_boxField->setText(text);
    if (!text.trimmed().isEmpty()) {
        expand();
    }
    Q_EMIT codeChanged(text);
}

void RegisterPartnerCodeSection::setErrorText(const QString &error)
{
    if (m_deskField) {
        auto options = m_deskField->options();
        options.errorText = error;
        m_deskField->setOptions(options);
    } else {
        m_boxField->setErrorText(error);
    }
}

QString RegisterPartnerCodeSection::errorText() const
{
    return m_deskField ? m_deskField->options().errorText : m_boxField->errorText();
}

bool RegisterPartnerCodeSection::validate()
{
    return m_boxField ? m_boxField->validate() : true;
}

QString RegisterPartnerCodeSection::statusText() const
{
    switch (m_status) {
    case PartnerCodeStatus::idle:
    case PartnerCodeStatus::checking:
        return {};
    case PartnerCodeStatus::valid:
        return l10n::text(u"partners.code_valid");
    case PartnerCodeStatus::invalid:
        return l10n::text(u"partners.code_invalid");
    case PartnerCodeStatus::suspended:
        return l10n::text(u"partners.code_suspended");
    case PartnerCodeStatus::unavailable:
        return l10n::text(u"partners.code_check_unavailable");
    }
    return {};
}

void RegisterPartnerCodeSection::setStatus(PartnerCodeStatus status)
{
    m_status = status;
    QColor colour = m_desktop ? KorvoColors::ink3() : auth_look::secondaryText();
    if (status == PartnerCodeStatus::valid) {
        colour = m_desktop ? QColor::fromRgba(KorvoColors::success) : QColor::fromRgba(0xFF198754);
    } else if (status == PartnerCodeStatus::invalid || status == PartnerCodeStatus::suspended) {
        colour = m_desktop ? QColor::fromRgba(KorvoColors::danger) : QColor::fromRgba(auth_look::kError);
    }
    QPalette colours = m_statusLine->palette();
    colours.setColor(QPalette::WindowText, colour);
    m_statusLine->setPalette(colours);
    const QString shown = status == PartnerCodeStatus::checking ? QStringLiteral("…") : statusText();
    m_statusLine->setText(shown);
    m_statusLine->setVisible(status != PartnerCodeStatus::idle);
    if (m_deskField) {
        auto options = m_deskField->options();
        options.success = status == PartnerCodeStatus::valid;
        m_deskField->setOptions(options);
    }
}

// --- form fields

QString RegisterLayout::Field::text() const
{
    return desk ? desk->text() : box->text();
}

void RegisterLayout::Field::setText(const QString &text) const
{
    desk ? desk->setText(text) : box->setText(text);
}

QString RegisterLayout::Field::error() const
{
    return desk ? desk->options().errorText : box->errorText();
}

void RegisterLayout::Field::setError(const QString &error) const
{
    if (desk) {
        if (desk->options().errorText != error) {
            auto options = desk->options();
            options.errorText = error;
            desk->setOptions(options);
        }
    } else {
        box->setErrorText(error);
    }
}

QWidget *RegisterLayout::Field::widget() const
{
    return desk ? static_cast<QWidget *>(desk) : box;
}

RegisterLayout::Field RegisterLayout::field(const QString &key) const
{
    return m_fields.value(key);
}

// --- layout

RegisterLayout::RegisterLayout(bool desktop, const QString &referralCode, QWidget *parent)
    : QWidget(parent)
    , m_desktop(desktop)
{
    namespace r = register_layouts_cpp;
    const QString referral = referralCode.trimmed();
    m_partner = new RegisterPartnerCodeSection(desktop, !referral.isEmpty());
    m_terms = new AuthTermsAgreement({ desktop ? KorvoColors::ink2() : auth_look::secondaryText(),
        desktop ? QColor::fromRgba(KorvoColors::brand) : auth_look::brand(),
        desktop ? QColor::fromRgba(KorvoColors::danger) : QColor::fromRgba(auth_look::kError), 13 });
    TourAnchor::attach(m_terms, QStringLiteral("auth.reg.terms"));

    struct Spec {
        const char *key;
        const char16_t *label;
        const char16_t *hint;
        const char16_t *note;
        KorvoIcon icon;
        bool required;
        bool obscure;
        int lines;
        const char *tour;
    };
    const Spec specs[] = {
        { "company_name", u"company_name", u"enter_company_name", nullptr, KorvoIcon::store, true, false, 1,
            "auth.reg.company" },
        { "company_email", u"company_email", u"enter_company_email", nullptr, KorvoIcon::mail, false, false,
            1, nullptr },
        { "company_phone", u"company_phone", u"enter_company_phone", nullptr, KorvoIcon::smartphone, false,
            false, 1, nullptr },
        { "company_address", u"company_address", u"enter_company_address", nullptr, KorvoIcon::store, false,
            false, 2, nullptr },
        { "user_name", u"username", u"enter_username", u"register_username_note", KorvoIcon::person, true,
            false, 1, "auth.reg.username" },
        { "admin_email", u"admin_email", u"enter_admin_email", u"register_email_note", KorvoIcon::atSign,
            true, false, 1, "auth.reg.email" },
        { "admin_phone", u"admin_phone", u"enter_admin_phone", nullptr, KorvoIcon::smartphone, false, false,
            1, nullptr },
        { "password", u"password", u"enter_password", nullptr, KorvoIcon::lock, true, true, 1,
            "auth.reg.password" },
        { "confirm_password", u"confirm_password", u"confirm_password_hint", nullptr, KorvoIcon::shield, true,
            true, 1, nullptr },
    };
    for (const Spec &s : specs) {
        const QString key = QString::fromLatin1(s.key);
        Field f;
        if (desktop) {
            f.desk = r::deskField(
                l10n::text(s.label), l10n::text(s.hint), s.icon, s.required, s.obscure, s.lines);
            // Typing removes that field's own error.
            connect(f.desk, &KorvoTextField::textEdited, this, [this, key] { field(key).setError({}); });
        } else {
            AuthFieldRule rule;
            if (key == u"company_name" || key == u"user_name") {
                rule = [](const QString &t) { return r::translated(register_rules::required(t)); };
            } else if (key == u"admin_email") {
                rule = [](const QString &t) { return r::translated(register_rules::email(t)); };
            } else if (key == u"company_email") {
                rule = [](const QString &t) { return r::translated(register_rules::optionalEmail(t)); };
            } else if (key == u"password") {
                rule = [](const QString &t) { return r::translated(register_rules::password(t)); };
            } else if (key == u"confirm_password") {
                rule = [this](const QString &t) {
                    return r::translated(
                        register_rules::confirmation(t, field(QStringLiteral("password")).text()));
                };
            }
            AuthBoxField::Options options;
            options.label = l10n::text(s.label);
            options.hint = l10n::text(s.hint);
            options.icon = s.icon;
            options.required = s.required;
            options.obscure = s.obscure;
            options.maxLines = s.lines;
            options.validator = rule;
            options.helpText = s.note ? l10n::text(s.note) : QString();
            if (s.obscure) {
                options.actionIcon = KorvoIcon::visibilityOff;
                options.onAction = [this, key] {
                    AuthBoxField *box = field(key).box;
                    const bool hide = box->lineEdit()->echoMode() != QLineEdit::Password;
                    box->setObscure(hide);
                    box->setActionIcon(hide ? KorvoIcon::visibilityOff : KorvoIcon::visibility);
                };
            }
            f.box = new AuthBoxField(options);
        }
        if (s.tour) {
            TourAnchor::attach(f.widget(), QString::fromLatin1(s.tour));
        }
        m_fields.insert(key, f);
    }
    if (!referral.isEmpty()) {
        m_partner->setText(referral);
    }

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_optionalBody = new QWidget;
    auto *optional = new QVBoxLayout(m_optionalBody);
    optional->setContentsMargins(0, 0, 0, 0);
    optional->setSpacing(12);
    QAbstractButton *login = nullptr;
    if (desktop) {
        auto *back = new KorvoButton({}, KorvoButtonVariant::outline, KorvoButtonSize::medium);
        back->setSquare(true);
        back->setLeadingIcon(KorvoIcon::arrowBack);
        connect(back, &QAbstractButton::clicked, this, &RegisterLayout::loginRequested);
        column->addWidget(back, 0, Qt::AlignLeading);

        auto *basic = new QWidget;
        auto *basicColumn = new QVBoxLayout(basic);
        basicColumn->setContentsMargins(0, 0, 0, 0);
        basicColumn->setSpacing(12);
        basicColumn->addWidget(field(QStringLiteral("company_name")).widget());
        auto *pair = new QHBoxLayout;
        pair->addWidget(field(QStringLiteral("user_name")).widget(), 1, Qt::AlignTop);
        pair->addWidget(field(QStringLiteral("admin_email")).widget(), 1, Qt::AlignTop);
        basicColumn->addLayout(pair);
        for (const char *key : { "password", "confirm_password" }) {
            auto *row = new QHBoxLayout;
            row->addWidget(field(QString::fromLatin1(key)).widget(), 1, Qt::AlignTop);
            auto *eye = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::medium);
            eye->setSquare(true);
            eye->setLeadingIcon(KorvoIcon::visibilityOff);
            auto *eyeColumn = new QVBoxLayout;
            eyeColumn->addSpacing(26);
            eyeColumn->addWidget(eye);
            eyeColumn->addStretch(1);
            row->addLayout(eyeColumn);
            basicColumn->addLayout(row);
            const QString k = QString::fromLatin1(key);
            connect(eye, &QAbstractButton::clicked, this, [this, k, eye] {
                KorvoTextField *f = field(k).desk;
                auto options = f->options();
                options.obscureText = !options.obscureText;
                f->setOptions(options);
                eye->setLeadingIcon(options.obscureText ? KorvoIcon::visibilityOff : KorvoIcon::visibility);
            });
        }
        connect(field(QStringLiteral("confirm_password")).desk, &KorvoTextField::submitted, this,
            &RegisterLayout::submit);
        auto *header = new KorvoLabel(l10n::text(u"basic_information"), [] { return KorvoText::h3(); });
        column->addWidget(new KorvoCard(basic, header));
        column->addWidget(m_partner);
        connect(m_partner, &RegisterPartnerCodeSection::codeChanged, this,
            [this] { m_partner->setErrorText({}); });

        auto *row = new r::OptionalRow;
        m_optionalToggle = row;
        TourAnchor::attach(row, QStringLiteral("auth.reg.optional"));
        column->addWidget(row);
        auto *pairOptional = new QHBoxLayout;
        pairOptional->addWidget(field(QStringLiteral("company_email")).widget(), 1, Qt::AlignTop);
        pairOptional->addWidget(field(QStringLiteral("company_phone")).widget(), 1, Qt::AlignTop);
        optional->addLayout(pairOptional);
        optional->addWidget(field(QStringLiteral("admin_phone")).widget());
        optional->addWidget(field(QStringLiteral("company_address")).widget());
        auto *optionalHeader
            = new KorvoLabel(l10n::text(u"additional_information"), [] { return KorvoText::h3(); });
        auto *optionalCard = new KorvoCard(m_optionalBody, optionalHeader);
        column->addWidget(optionalCard);
        m_optionalBody = optionalCard;
        column->addWidget(m_terms);
        auto *submit = new KorvoButton(
            l10n::text(u"create_account"), KorvoButtonVariant::primary, KorvoButtonSize::large);
        submit->setLeadingIcon(KorvoIcon::personAdd);
        submit->setFullWidth(true);
        m_submit = submit;
        column->addWidget(m_submit);
        column->addWidget(
            r::plainLabel(l10n::text(u"already_have_account"), KorvoColors::ink3(), 12), 0, Qt::AlignHCenter);
        auto *loginButton
            = new KorvoButton(l10n::text(u"login"), KorvoButtonVariant::secondary, KorvoButtonSize::large);
        loginButton->setLeadingIcon(KorvoIcon::login);
        loginButton->setFullWidth(true);
        login = loginButton;
        column->addWidget(login);

        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(new AuthDesktopShell({ .title = l10n::text(u"create_new_account"),
            .subtitle = l10n::text(u"register_subtitle"),
            .body = body,
            .footer = new AuthLoginFooter,
            .formWidth = 560,
            .helpScreenId = QStringLiteral("register") }));
    } else {
        column->addWidget(
            new AuthCardHeader(l10n::text(u"create_new_account"), l10n::text(u"register_subtitle")));
        for (const char *key :
            { "company_name", "user_name", "admin_email", "password", "confirm_password" }) {
            column->addWidget(field(QString::fromLatin1(key)).widget());
        }
        connect(field(QStringLiteral("confirm_password")).box, &AuthBoxField::submitted, this,
            &RegisterLayout::submit);
        column->addWidget(m_partner);
        auto *toggle = new AuthOptionalToggle;
        m_optionalToggle = toggle;
        TourAnchor::attach(toggle, QStringLiteral("auth.reg.optional"));
        column->addWidget(toggle);
        for (const char *key : { "company_email", "company_phone", "admin_phone", "company_address" }) {
            optional->addWidget(field(QString::fromLatin1(key)).widget());
        }
        column->addWidget(m_optionalBody);
        column->addWidget(m_terms);
        m_submit
            = new AuthPrimaryButton(l10n::text(u"create_account"), KorvoIcon::none, KorvoIcon::arrowForward);
        column->addWidget(m_submit);

        auto *banner = new AuthSignInBanner;
        TourAnchor::attach(banner, QStringLiteral("auth.reg.login"));
        login = banner;
        auto *page = new QWidget;
        auto *pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(16, 8, 16, 16);
        pageColumn->setSpacing(12);
        pageColumn->addWidget(login);
        pageColumn->addWidget(new AuthFormCard(body));
        pageColumn->addWidget(new AuthSecureNote(true), 0, Qt::AlignHCenter);
        pageColumn->addWidget(
            r::plainLabel(auth_look::copyrightText(), auth_look::secondaryText(), 10), 0, Qt::AlignHCenter);
        auto *limited = new QWidget;
        auto *centre = new QHBoxLayout(limited);
        centre->setContentsMargins(0, 0, 0, 0);
        page->setMaximumWidth(460);
        centre->addWidget(page);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(limited);
        limited->setAutoFillBackground(false);
        auto *backdrop = new AuthSoftBackdrop(this);
        auto *topBar = new AuthMobileTopBar(QStringLiteral("register"));
        connect(topBar, &AuthMobileTopBar::languageChanged, this, &RegisterLayout::languageChanged);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        outer->addWidget(topBar);
        outer->addWidget(scroll, 1);
        backdrop->lower();
        // The backdrop follows the page's size.
        backdrop->setGeometry(rect());
        backdrop->setObjectName(QStringLiteral("register_backdrop"));
    }
    TourAnchor::attach(m_submit, QStringLiteral("auth.reg.submit"));
    if (desktop) {
        TourAnchor::attach(login, QStringLiteral("auth.reg.login"));
    }
    m_optionalBody->setVisible(false);
    connect(login, &QAbstractButton::clicked, this, &RegisterLayout::loginRequested);
    connect(m_submit, &QAbstractButton::clicked, this, &RegisterLayout::submit);
    connect(m_optionalToggle, &QAbstractButton::clicked, this, [this] {
        if (m_desktop) {
            setOptionalShown(!m_optionalShown);
        }
    });
    if (auto *toggle = qobject_cast<AuthOptionalToggle *>(m_optionalToggle)) {
        connect(toggle, &AuthOptionalToggle::changeRequested, this, &RegisterLayout::setOptionalShown);
    }
    connect(m_terms, &AuthTermsAgreement::changed, this, &RegisterLayout::setTermsAccepted);
    connect(m_terms, &AuthTermsAgreement::termsRequested, this, [] { auth_look::openTermsPage(); });
}

void RegisterLayout::resizeEvent(QResizeEvent *)
{
    if (auto *backdrop
        = findChild<QWidget *>(QStringLiteral("register_backdrop"), Qt::FindDirectChildrenOnly)) {
        backdrop->setGeometry(rect());
    }
}

void RegisterLayout::setOptionalShown(bool shown)
{
    m_optionalShown = shown;
    m_optionalBody->setVisible(shown);
    if (auto *toggle = qobject_cast<AuthOptionalToggle *>(m_optionalToggle)) {
        toggle->setValue(shown);
    } else {
        static_cast<register_layouts_cpp::OptionalRow *>(m_optionalToggle)->setOpen(shown);
    }
}

void RegisterLayout::setTermsAccepted(bool accepted)
{
    m_termsAccepted = accepted;
    m_terms->setValue(accepted);
    // Ticking hides the error at once; unticking shows it only at the next submit.
    if (accepted) {
        m_terms->setErrorText({});
    }
}

bool RegisterLayout::termsErrorShown() const
{
    return !m_terms->errorText().isEmpty();
}

QString RegisterLayout::errorOf(const QString &key) const
{
    if (key == u"partner_code") {
        return m_partner->errorText();
    }
    return field(key).error();
}

void RegisterLayout::setValue(const QString &key, const QString &text)
{
    if (key == u"partner_code") {
        m_partner->expand();
        m_partner->setText(text);
        return;
    }
    field(key).setText(text);
}

void RegisterLayout::setLoading(bool loading)
{
    m_loading = loading;
    if (auto *button = qobject_cast<KorvoButton *>(m_submit)) {
        button->setLoading(loading);
    } else {
        static_cast<AuthPrimaryButton *>(m_submit)->setLoading(loading);
    }
}

bool RegisterLayout::validateDesktop()
{
    namespace r = register_layouts_cpp;
    const QString password = field(QStringLiteral("password")).text();
    const std::pair<const char *, std::optional<QString>> checks[] = {
        { "company_name", register_rules::required(field(QStringLiteral("company_name")).text()) },
        { "user_name", register_rules::required(field(QStringLiteral("user_name")).text()) },
        { "admin_email", register_rules::email(field(QStringLiteral("admin_email")).text()) },
        { "password", register_rules::password(password) },
        { "confirm_password",
            register_rules::confirmation(field(QStringLiteral("confirm_password")).text(), password) },
        { "company_email",
            m_optionalShown ? register_rules::optionalEmail(field(QStringLiteral("company_email")).text())
                            : std::nullopt },
    };
    bool valid = true;
    for (const auto &[key, error] : checks) {
        field(QString::fromLatin1(key)).setError(r::translated(error).value_or(QString()));
        valid = valid && !error;
    }
    const auto partner = register_rules::partnerCode(m_partner->text());
    m_partner->setErrorText(r::translated(partner).value_or(QString()));
    return valid && !partner;
}

RegisterValues RegisterLayout::values() const
{
    RegisterValues v;
    v.companyName = field(QStringLiteral("company_name")).text().trimmed();
    v.userName = field(QStringLiteral("user_name")).text().trimmed();
    v.adminEmail = field(QStringLiteral("admin_email")).text().trimmed();
    v.password = field(QStringLiteral("password")).text();
    v.passwordConfirmation = field(QStringLiteral("confirm_password")).text();
    // What was typed in a closed optional section is not sent.
    if (m_optionalShown) {
        v.companyEmail = register_rules::optional(field(QStringLiteral("company_email")).text());
        v.companyPhone = register_rules::optional(field(QStringLiteral("company_phone")).text());
        v.companyAddress = register_rules::optional(field(QStringLiteral("company_address")).text());
        v.adminPhone = register_rules::optional(field(QStringLiteral("admin_phone")).text());
    }
    const QString code = register_rules::normalizedPartnerCode(m_partner->text());
    if (!code.isEmpty()) {
        v.partnerCode = code;
    }
    return v;
}

void RegisterLayout::submit()
{
    if (m_loading) {
        return;
    }
    bool valid = false;
    if (m_desktop) {
        valid = validateDesktop();
    } else {
        if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
            focused->clearFocus();
        }
        valid = validateAll({ field(QStringLiteral("company_name")).box,
            field(QStringLiteral("user_name")).box, field(QStringLiteral("admin_email")).box,
            field(QStringLiteral("password")).box, field(QStringLiteral("confirm_password")).box });
        if (m_optionalShown) {
            valid = field(QStringLiteral("company_email")).box->validate() && valid;
        }
        valid = m_partner->validate() && valid;
    }
    if (!m_termsAccepted) {
        m_terms->setErrorText(l10n::text(u"must_agree_to_terms"));
    }
    if (valid && m_termsAccepted) {
        Q_EMIT registerRequested(values());
    }
}

} // namespace korvo
