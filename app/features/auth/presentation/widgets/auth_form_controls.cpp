#include "features/auth/presentation/widgets/auth_form_controls.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_style.h"
#include "features/auth/presentation/widgets/auth_look.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {
namespace auth_form_controls_cpp {

using auth_look::dp;

QFont fontOf(const QWidget *widget, double size, int weight)
{
    QFont font = widget->font();
    font.setPixelSize(std::max(1, int(std::lround(dp(size)))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

void colourEditor(QWidget *editor, const QColor &text, const QColor &hint)
{
    QPalette colours = editor->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::PlaceholderText, hint);
    colours.setColor(QPalette::Highlight, auth_look::brand(0.35));
    editor->setPalette(colours);
}

// A small icon-only button drawn by its owner's colours.
class IconButton : public QAbstractButton {
public:
    IconButton(KorvoIcon icon, double size, std::function<QColor()> colour, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(icon)
        , m_size(size)
        , m_colour(std::move(colour))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    void setIcon(KorvoIcon icon)
    {
        m_icon = icon;
        update();
    }
    KorvoIcon iconKind() const { return m_icon; }
    std::function<void(QPainter &, const QRectF &)> background;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (background) {
            background(painter, QRectF(rect()));
        }
        paintIcon(painter, m_icon, QRectF(rect()), m_size, m_colour());
    }

private:
    KorvoIcon m_icon;
    double m_size;
    std::function<QColor()> m_colour;
};

// A text that acts on a tap (the agreement words, the terms link).
class TextButton : public QAbstractButton {
public:
    TextButton(const QString &text, std::function<QFont()> font, std::function<QColor()> colour,
        bool underline, QWidget *parent)
        : QAbstractButton(parent)
        , m_font(std::move(font))
        , m_colour(std::move(colour))
        , m_underline(underline)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(m_font());
        return { int(std::ceil(metrics.horizontalAdvance(text()))) + 2,
            int(std::ceil(metrics.height())) + 2 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont font = m_font();
        font.setUnderline(m_underline);
        painter.setFont(font);
        painter.setPen(m_colour());
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeading, text());
    }

private:
    std::function<QFont()> m_font;
    std::function<QColor()> m_colour;
    bool m_underline;
};

QColor errorColour()
{
    return QColor::fromRgba(auth_look::kError);
}

} // namespace auth_form_controls_cpp
} // namespace

bool validateAll(std::initializer_list<AuthValidatable *> fields)
{
    bool ok = true;
    for (AuthValidatable *field : fields) {
        ok = field->validate() && ok;
    }
    return ok;
}

// --- box field

AuthBoxField::AuthBoxField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    using namespace auth_form_controls_cpp;
    QWidget *editor = nullptr;
    if (m_options.obscure || m_options.maxLines <= 1) {
        m_line = new QLineEdit(this);
        m_line->setFrame(false);
        m_line->setPlaceholderText(m_options.hint);
        m_line->setEchoMode(m_options.obscure ? QLineEdit::Password : QLineEdit::Normal);
        connect(m_line, &QLineEdit::textChanged, this, &AuthBoxField::textChanged);
        connect(m_line, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(m_line->text()); });
        editor = m_line;
    } else {
        m_multi = new QPlainTextEdit(this);
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setPlaceholderText(m_options.hint);
        m_multi->setTabChangesFocus(true);
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(m_multi, &QPlainTextEdit::textChanged, this,
            [this] { Q_EMIT textChanged(m_multi->toPlainText()); });
        editor = m_multi;
    }
    editor->setFont(fontOf(this, 14, 600));
    colourEditor(editor, auth_look::primaryText(), QColor::fromRgba(KorvoPalette::active().ink4));
    editor->installEventFilter(this);
    if (m_options.actionIcon != KorvoIcon::none && m_options.onAction) {
        auto *action = new IconButton(
            m_options.actionIcon, dp(20), [] { return QColor::fromRgba(KorvoPalette::active().ink3); }, this);
        connect(action, &QAbstractButton::clicked, this, [this] { m_options.onAction(); });
        m_action = action;
    }
    setFocusProxy(editor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    place();
}

QString AuthBoxField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void AuthBoxField::setText(const QString &text)
{
    m_line ? m_line->setText(text) : m_multi->setPlainText(text);
}

void AuthBoxField::setObscure(bool obscure)
{
    m_options.obscure = obscure;
    if (m_line) {
        m_line->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
    }
}

void AuthBoxField::setActionIcon(KorvoIcon icon)
{
    if (auto *button = dynamic_cast<auth_form_controls_cpp::IconButton *>(m_action)) {
        button->setIcon(icon);
    }
}

bool AuthBoxField::hasActionButton() const
{
    return m_action != nullptr;
}

bool AuthBoxField::isMultiLine() const
{
    return m_multi != nullptr;
}

bool AuthBoxField::hasEditFocus() const
{
    return (m_line && m_line->hasFocus()) || (m_multi && m_multi->hasFocus());
}

void AuthBoxField::setErrorText(const QString &error)
{
    if (error != m_error) {
        m_error = error;
        place();
        update();
    }
}

bool AuthBoxField::validate()
{
    const std::optional<QString> error = m_options.validator ? m_options.validator(text()) : std::nullopt;
    setErrorText(error.value_or(QString()));
    return !error;
}

QColor AuthBoxField::borderColor() const
{
    if (!m_error.isEmpty()) {
        return auth_form_controls_cpp::errorColour();
    }
    return hasEditFocus() ? auth_look::brand() : auth_look::softBorder();
}

double AuthBoxField::borderWidth() const
{
    return hasEditFocus() ? 1.5 : 1.0;
}

QRectF AuthBoxField::boxRect() const
{
    const double labelH = QFontMetricsF(auth_form_controls_cpp::fontOf(this, 12, 700)).height();
    const double lineH = QFontMetricsF(auth_form_controls_cpp::fontOf(this, 14, 600)).lineSpacing();
    const double lines = m_multi ? std::max(1, m_options.maxLines) : 1;
    const double boxH = lineH * lines + 2 * auth_look::dp(15);
    return QRectF(0, labelH + auth_look::dp(8), width(), boxH);
}

void AuthBoxField::place()
{
    using auth_look::dp;
    const QRectF box = boxRect();
    const double iconSpace = m_options.icon == KorvoIcon::none ? 0 : dp(19) + dp(10);
    const double actionSpace = m_action ? dp(40) : 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRectF editor(box.left() + dp(14) + iconSpace, box.top() + dp(6),
        box.width() - 2 * dp(14) - iconSpace - actionSpace, box.height() - 2 * dp(6));
    if (rtl) {
        editor.moveLeft(box.right() - dp(14) - iconSpace - editor.width());
    }
    QWidget *input = m_line ? static_cast<QWidget *>(m_line) : m_multi;
    input->setGeometry(editor.toRect());
    if (m_action) {
        const QRectF actionRect(rtl ? box.left() + dp(4) : box.right() - dp(4) - dp(36),
            box.center().y() - dp(18), dp(36), dp(36));
        m_action->setGeometry(actionRect.toRect());
    }
    double below = 0;
    const QString under = !m_error.isEmpty() ? m_error : m_options.helpText;
    if (!under.isEmpty()) {
        const QFont small = auth_form_controls_cpp::fontOf(this, 10, 500);
        below = QFontMetricsF(small)
                    .boundingRect(
                        QRectF(0, 0, std::max(10.0, box.width() - 2 * dp(14)), 1000), Qt::TextWordWrap, under)
                    .height()
            + dp(6);
    }
    setFixedHeight(int(std::ceil(box.bottom() + below)));
}

void AuthBoxField::resizeEvent(QResizeEvent *)
{
    place();
}

bool AuthBoxField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void AuthBoxField::paintEvent(QPaintEvent *)
{
    using auth_look::dp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
    // Label, with " *" in the error colour when required.
    const QFont labelFont = auth_form_controls_cpp::fontOf(this, 12, 700);
    painter.setFont(labelFont);
    const double labelH = QFontMetricsF(labelFont).height();
    const double labelW = QFontMetricsF(labelFont).horizontalAdvance(m_options.label);
    painter.setPen(auth_look::primaryText());
    painter.drawText(QRectF(0, 0, width(), labelH), start | Qt::AlignVCenter, m_options.label);
    if (m_options.required) {
        painter.setPen(auth_form_controls_cpp::errorColour());
        const QRectF mark
            = rtl ? QRectF(0, 0, width() - labelW, labelH) : QRectF(labelW, 0, width() - labelW, labelH);
        painter.drawText(mark, start | Qt::AlignVCenter, QStringLiteral(" *"));
    }
    const QRectF box = boxRect();
    const double w = borderWidth();
    painter.setPen(QPen(borderColor(), w));
    painter.setBrush(QColor::fromRgba(legacyFill()));
    painter.drawRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), dp(16), dp(16));
    if (m_options.icon != KorvoIcon::none) {
        const double s = dp(19);
        const QRectF iconRect(
            rtl ? box.right() - dp(14) - s : box.left() + dp(14), box.center().y() - s / 2, s, s);
        paintIcon(painter, m_options.icon, iconRect, s, QColor::fromRgba(KorvoPalette::active().ink4));
    }
    const QString under = !m_error.isEmpty() ? m_error : m_options.helpText;
    if (!under.isEmpty()) {
        painter.setFont(auth_form_controls_cpp::fontOf(this, 10, 500));
        painter.setPen(!m_error.isEmpty() ? auth_form_controls_cpp::errorColour()
                                          : QColor::fromRgba(KorvoPalette::active().ink3));
        painter.drawText(
            QRectF(dp(14), box.bottom() + dp(4), box.width() - 2 * dp(14), height() - box.bottom()),
            start | Qt::AlignTop | Qt::TextWordWrap, under);
    }
}

QRgb AuthBoxField::legacyFill()
{
    return auth_look::cardColor() == QColor::fromRgba(0xFF2D2D2D) ? 0xFF2D2D2D : 0xFFF8F9FA;
}

// --- underline field

AuthUnderlineField::AuthUnderlineField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_line(new QLineEdit(this))
{
    using namespace auth_form_controls_cpp;
    m_line->setFrame(false);
    m_line->setPlaceholderText(m_options.hint);
    m_line->setEchoMode(m_options.obscure ? QLineEdit::Password : QLineEdit::Normal);
    m_line->setFont(fontOf(this, 14, 700));
    colourEditor(m_line, auth_look::primaryText(), QColor::fromRgba(0xFFB0B0B0));
    m_line->installEventFilter(this);
    connect(m_line, &QLineEdit::textChanged, this, &AuthUnderlineField::textChanged);
    connect(m_line, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(m_line->text()); });
    auto *badge = new IconButton(
        m_options.badgeIcon, dp(16), [] { return auth_look::brand(); }, this);
    badge->background = [](QPainter &painter, const QRectF &r) {
        const double s = dp(30);
        korvo_ui::paintBox(painter, QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s), dp(9),
            auth_look::brand(0.10));
    };
    badge->setEnabled(bool(m_options.onBadgeTap));
    if (m_options.onBadgeTap) {
        connect(badge, &QAbstractButton::clicked, this, [this] { m_options.onBadgeTap(); });
    } else {
        badge->setCursor(Qt::ArrowCursor);
    }
    m_badge = badge;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *label = new QLabel(m_options.label, this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(fontOf(this, 11, 500));
    QPalette labelColours = label->palette();
    labelColours.setColor(QPalette::WindowText, auth_look::secondaryText());
    label->setPalette(labelColours);
    column->addWidget(label);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, int(dp(12) - 6), 0, int(dp(8)));
    row->addWidget(m_line, 1);
    m_badge->setFixedSize(int(std::ceil(dp(34))), int(std::ceil(dp(34))));
    row->addWidget(m_badge);
    column->addLayout(row);
    column->addSpacing(int(std::ceil(dp(16))));
    setFocusProxy(m_line);
}

QString AuthUnderlineField::text() const
{
    return m_line->text();
}

void AuthUnderlineField::setText(const QString &text)
{
    m_line->setText(text);
}

void AuthUnderlineField::setObscure(bool obscure)
{
    m_line->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
}

bool AuthUnderlineField::isObscured() const
{
    return m_line->echoMode() == QLineEdit::Password;
}

void AuthUnderlineField::setBadgeIcon(KorvoIcon icon)
{
    static_cast<auth_form_controls_cpp::IconButton *>(m_badge)->setIcon(icon);
}

bool AuthUnderlineField::validate()
{
    const std::optional<QString> error = m_options.validator ? m_options.validator(text()) : std::nullopt;
    m_error = error.value_or(QString());
    update();
    return !error;
}

bool AuthUnderlineField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void AuthUnderlineField::paintEvent(QPaintEvent *)
{
    using auth_look::dp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_line->hasFocus();
    const double lineY = m_line->geometry().bottom() + dp(8) - 2;
    QColor colour = focused ? auth_look::brand() : auth_look::softBorder();
    if (!m_error.isEmpty()) {
        colour = auth_form_controls_cpp::errorColour();
    }
    const double w = focused ? 1.6 : 1.0;
    painter.fillRect(QRectF(0, lineY, width(), w), colour);
    if (!m_error.isEmpty()) {
        painter.setFont(auth_form_controls_cpp::fontOf(this, 10, 500));
        painter.setPen(auth_form_controls_cpp::errorColour());
        painter.drawText(QRectF(0, lineY + 2, width(), height() - lineY - 2),
            (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, m_error);
    }
}

// --- primary button

AuthPrimaryButton::AuthPrimaryButton(
    const QString &label, KorvoIcon leadingIcon, KorvoIcon trailingIcon, QWidget *parent)
    : QAbstractButton(parent)
    , m_leading(leadingIcon)
    , m_trailing(trailingIcon)
    , m_spin(new QTimer(this))
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spin->setInterval(40);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 24) % 360;
        update();
    });
}

void AuthPrimaryButton::setHasAction(bool hasAction)
{
    m_hasAction = hasAction;
    setCursor(isActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void AuthPrimaryButton::setLoading(bool loading)
{
    m_loading = loading;
    loading ? m_spin->start() : m_spin->stop();
    setCursor(isActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

QSize AuthPrimaryButton::sizeHint() const
{
    return { 240, int(std::ceil(auth_look::dp(52))) + 10 };
}

bool AuthPrimaryButton::hitButton(const QPoint &pos) const
{
    return isActive() && QAbstractButton::hitButton(pos);
}

void AuthPrimaryButton::keyPressEvent(QKeyEvent *event)
{
    if (!isActive()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void AuthPrimaryButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!isActive()) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void AuthPrimaryButton::paintEvent(QPaintEvent *)
{
    using auth_look::dp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(paintOpacity());
    const QRectF box(0, 0, width(), dp(52));
    const double r = dp(16);
    // A shadow that stays inside the button's own area below the surface.
    korvo_ui::paintShadows(
        painter, box.adjusted(6, 0, -6, 0), r, { { auth_look::brand(0.30).rgba(), 5, 8 } });
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, auth_look::brand());
    gradient.setColorAt(1, auth_look::brand(0.8));
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    painter.fillPath(path, gradient);
    if (hasFocus() && isActive()) {
        painter.setPen(QPen(QColor(255, 255, 255, 170), 2));
        painter.drawPath(path);
    }
    if (m_loading) {
        const double s = dp(22);
        const QRectF spinner(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
        painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(spinner, -m_angle * 16, 270 * 16);
        return;
    }
    const QFont font = auth_form_controls_cpp::fontOf(this, 14, 700);
    const double icon = dp(18);
    const double textW = QFontMetricsF(font).horizontalAdvance(text());
    const double total = textW + (m_leading != KorvoIcon::none ? icon + dp(8) : 0)
        + (m_trailing != KorvoIcon::none ? dp(10) + icon : 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double x = box.center().x() - total / 2;
    auto put = [&](double w) {
        const QRectF at(rtl ? box.width() - x - w : x, box.top(), w, box.height());
        x += w;
        return at;
    };
    painter.setPen(Qt::white);
    painter.setFont(font);
    if (m_leading != KorvoIcon::none) {
        paintIcon(painter, m_leading, put(icon), icon, Qt::white);
        put(dp(8));
    }
    painter.drawText(put(textW), Qt::AlignCenter, text());
    if (m_trailing != KorvoIcon::none) {
        put(dp(10));
        // Forward arrows point the reading way.
        KorvoIcon trailing = m_trailing;
        if (rtl && trailing == KorvoIcon::arrowForward) {
            trailing = KorvoIcon::arrowBack;
        }
        paintIcon(painter, trailing, put(icon), icon, Qt::white);
    }
}

// --- terms agreement

AuthTermsAgreement::AuthTermsAgreement(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    using namespace auth_form_controls_cpp;
    auto *tick = new IconButton(
        KorvoIcon::check, 16, [] { return QColor(Qt::white); }, this);
    tick->background = [this](QPainter &painter, const QRectF &r) {
        const QRectF box = r.adjusted(2, 2, -2, -2);
        korvo_ui::paintBox(painter, box, 4, m_value ? m_options.accentColor : QColor(Qt::transparent),
            tickBorderColor(), 1.5);
    };
    tick->setFixedSize(24, 24);
    m_tick = tick;
    auto textFont = [this] {
        QFont font = this->font();
        font.setPixelSize(std::max(1, int(std::lround(m_options.fontSize))));
        return font;
    };
    m_agree = new TextButton(
        l10n::text(u"agree_to_terms"), textFont, [this] { return m_options.textColor; }, false, this);
    m_terms = new TextButton(
        l10n::text(u"terms_and_conditions"),
        [textFont] {
            QFont font = textFont();
            font.setWeight(QFont::Bold);
            return font;
        },
        [this] { return m_options.accentColor; }, true, this);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    QFont small = textFont();
    small.setPixelSize(std::max(1, int(std::lround(m_options.fontSize - 1))));
    m_errorLabel->setFont(small);
    QPalette colours = m_errorLabel->palette();
    colours.setColor(QPalette::WindowText, m_options.errorColor);
    m_errorLabel->setPalette(colours);
    m_errorLabel->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_tick);
    row->addSpacing(8);
    row->addWidget(m_agree);
    row->addSpacing(4);
    row->addWidget(m_terms);
    row->addStretch(1);
    column->addLayout(row);
    auto *errorRow = new QHBoxLayout;
    errorRow->setContentsMargins(32, 6, 32, 0);
    errorRow->addWidget(m_errorLabel);
    column->addLayout(errorRow);

    connect(m_tick, &QAbstractButton::clicked, this, [this] { Q_EMIT changed(!m_value); });
    connect(m_agree, &QAbstractButton::clicked, this, [this] { Q_EMIT changed(!m_value); });
    connect(m_terms, &QAbstractButton::clicked, this, &AuthTermsAgreement::termsRequested);
}

void AuthTermsAgreement::setValue(bool value)
{
    m_value = value;
    m_tick->update();
}

void AuthTermsAgreement::setErrorText(const QString &error)
{
    m_error = error;
    m_errorLabel->setText(error);
    m_errorLabel->setVisible(!error.isEmpty());
    m_tick->update();
}

QColor AuthTermsAgreement::tickBorderColor() const
{
    return m_error.isEmpty() ? m_options.accentColor : m_options.errorColor;
}

// --- optional-part switch

AuthOptionalToggle::AuthOptionalToggle(QWidget *parent)
    : QAbstractButton(parent)
    , m_on(new korvo_ui::Transition(this, 160))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT changeRequested(!m_value); });
}

void AuthOptionalToggle::setValue(bool value)
{
    m_value = value;
    // Before the first frame there is nothing to animate from.
    isVisible() ? m_on->setTarget(value) : m_on->jump(value);
    update();
}

QSize AuthOptionalToggle::sizeHint() const
{
    return { 300, int(std::ceil(auth_look::dp(36) + 2 * auth_look::dp(12))) + 2 };
}

void AuthOptionalToggle::paintEvent(QPaintEvent *)
{
    using auth_look::dp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double v = m_on->value();
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    korvo_ui::paintBox(
        painter, card, dp(18), auth_look::brand(0.04 + 0.04 * v), auth_look::brand(0.14 + 0.16 * v), 1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    auto at = [&](double x, double y, double w, double h) {
        return rtl ? QRectF(width() - x - w, y, w, h) : QRectF(x, y, w, h);
    };
    const double inset = dp(12);
    const QRectF tile = at(inset, (height() - dp(36)) / 2, dp(36), dp(36));
    korvo_ui::paintBox(painter, tile, dp(11), auth_look::brand(0.10));
    paintIcon(painter, KorvoIcon::tune, tile, dp(18), auth_look::brand());
    const double pillW = dp(38);
    const double pillH = dp(21);
    const double textX = inset + dp(36) + dp(10);
    const double textW = width() - textX - inset - pillW - dp(8);
    const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;
    painter.setFont(auth_form_controls_cpp::fontOf(this, 13, 800));
    painter.setPen(auth_look::primaryText());
    const double titleH = QFontMetricsF(painter.font()).height();
    const QFont hintFont = auth_form_controls_cpp::fontOf(this, 10, 400);
    const double hintH = QFontMetricsF(hintFont).height();
    const double top = (height() - titleH - dp(2) - hintH) / 2;
    painter.drawText(at(textX, top, textW, titleH), start | Qt::AlignVCenter,
        QFontMetricsF(painter.font())
            .elidedText(l10n::text(u"additional_information"), Qt::ElideRight, textW));
    painter.setFont(hintFont);
    painter.setPen(auth_look::secondaryText());
    painter.drawText(at(textX, top + titleH + dp(2), textW, hintH), start | Qt::AlignVCenter,
        QFontMetricsF(hintFont).elidedText(
            l10n::text(u"additional_information_hint"), Qt::ElideRight, textW));
    const QRectF track = at(width() - inset - pillW, (height() - pillH) / 2, pillW, pillH);
    korvo_ui::paintBox(
        painter, track, pillH / 2, korvo_ui::mix(auth_look::softBorder(), auth_look::brand(), v));
    const double knob = dp(16);
    const double offset
        = dp(2.5) + (dp(19) - dp(2.5)) * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(v);
    const QRectF knobRect(
        rtl ? track.right() - offset - knob : track.left() + offset, track.top() + dp(2.5), knob, knob);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
}

} // namespace korvo
