#include "features/auth/presentation/widgets/otp_code_field.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace korvo {

namespace {
namespace otp_code_field_cpp {

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        } else if (c >= QChar(0x0660) && c <= QChar(0x0669)) {
            // An Arabic keyboard types Arabic-Indic digits; the code is sent in Latin ones.
            digits.append(QChar(u'0' + (c.unicode() - 0x0660)));
        } else if (c >= QChar(0x06F0) && c <= QChar(0x06F9)) {
            digits.append(QChar(u'0' + (c.unicode() - 0x06F0)));
        }
    }
    return digits;
}

} // namespace otp_code_field_cpp
} // namespace

void OtpFieldController::clear()
{
    if (m_field) {
        m_field->clearAll();
    }
}

OtpBox::OtpBox(const OtpCodeField &owner, QWidget *parent)
    : QLineEdit(parent)
    , m_owner(owner)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setInputMethodHints(Qt::ImhDigitsOnly);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    bold.setPixelSize(std::max(1, int(std::lround(owner.options().fontSize))));
    setFont(bold);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, owner.options().textColor);
    setPalette(colours);
}

QColor OtpBox::borderColor() const
{
    const auto &o = m_owner.options();
    if (hasFocus()) {
        return o.activeColor;
    }
    if (!text().isEmpty()) {
        QColor half = o.activeColor;
        half.setAlphaF(half.alphaF() * 0.5f);
        return half;
    }
    return o.borderColor;
}

double OtpBox::borderWidth() const
{
    return hasFocus() ? 2.0 : 1.0;
}

void OtpBox::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = borderWidth();
        const QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
        painter.setPen(QPen(borderColor(), w));
        painter.setBrush(m_owner.options().fillColor);
        painter.drawRoundedRect(box, m_owner.options().radius, m_owner.options().radius);
    }
    QLineEdit::paintEvent(event);
}

OtpCodeField::OtpCodeField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setLayoutDirection(Qt::LeftToRight);
    const int n = std::max(1, m_options.length);
    for (int i = 0; i < n; ++i) {
        auto *box = new OtpBox(*this, this);
        box->setObjectName(QStringLiteral("otp_box_%1").arg(i));
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString &text) { onEdited(i, text); });
        connect(box, &QLineEdit::returnPressed, this, &OtpCodeField::completed);
        m_boxes.push_back(box);
    }
    if (m_options.controller) {
        m_options.controller->m_field = this;
    }
    setFocusProxy(m_boxes.front());
    place();
}

// The controller's guarded pointer lets go of the field by itself; the controller may already
// be gone (a page's member goes before the page's child widgets), so it is not touched here.
OtpCodeField::~OtpCodeField() = default;

QString OtpCodeField::code() const
{
    QString joined;
    for (const OtpBox *box : m_boxes) {
        joined += box->text();
    }
    return joined;
}

int OtpCodeField::focusedBox() const
{
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i]->hasFocus()) {
            return int(i);
        }
    }
    return -1;
}

void OtpCodeField::onEdited(int index, const QString &raw)
{
    const QString text = otp_code_field_cpp::digitsOf(raw);
    OtpBox *box = m_boxes[size_t(index)];
    if (text.size() > 2) {
        // A paste, or a code filled in by the platform.
        distribute(index, text);
    } else {
        box->setText(text.size() == 2 ? text.mid(1) : text);
        if (!text.isEmpty() && index + 1 < boxCount()) {
            m_boxes[size_t(index + 1)]->setFocus();
        }
    }
    Q_EMIT changed(code());
}

void OtpCodeField::distribute(int from, const QString &text)
{
    for (int j = from; j < boxCount(); ++j) {
        const int at = j - from;
        OtpBox *box = m_boxes[size_t(j)];
        box->setText(at < text.size() ? QString(text.at(at)) : QString());
        box->setCursorPosition(box->text().size());
    }
    const int target = std::clamp(from + int(text.size()) - 1, 0, boxCount() - 1);
    m_boxes[size_t(target)]->setFocus();
}

void OtpCodeField::clearAll()
{
    for (OtpBox *box : m_boxes) {
        box->clear();
    }
    if (isVisible()) {
        m_boxes.front()->setFocus();
    }
    Q_EMIT changed(QString());
}

bool OtpCodeField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        static_cast<QWidget *>(watched)->update();
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const auto it = std::find(m_boxes.begin(), m_boxes.end(), watched);
        if (it != m_boxes.end() && key->key() == Qt::Key_Backspace && !key->isAutoRepeat()) {
            const int index = int(it - m_boxes.begin());
            if ((*it)->text().isEmpty() && index > 0) {
                OtpBox *previous = m_boxes[size_t(index - 1)];
                previous->clear();
                previous->setFocus();
                Q_EMIT changed(code());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OtpCodeField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce) {
        return;
    }
    m_shownOnce = true;
    // After the first frame, when the field is still shown.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) {
            m_boxes.front()->setFocus();
        }
    });
}

QSize OtpCodeField::sizeHint() const
{
    const double gap = m_options.gap.value_or(8);
    return { int(std::ceil(boxCount() * m_options.boxWidth + (boxCount() - 1) * gap)),
        int(std::ceil(m_options.boxHeight)) };
}

void OtpCodeField::resizeEvent(QResizeEvent *)
{
    place();
}

void OtpCodeField::place()
{
    const int n = boxCount();
    const double w = m_options.boxWidth;
    const double h = m_options.boxHeight;
    double gap = 0;
    double x = 0;
    if (m_options.gap) {
        gap = *m_options.gap;
        x = (width() - (n * w + (n - 1) * gap)) / 2;
    } else {
        gap = n > 1 ? (width() - n * w) / (n - 1) : 0;
    }
    // Shrunk when the row does not fit.
    double boxW = w;
    if (gap < 0 || x < 0) {
        const double g = m_options.gap.value_or(0);
        boxW = std::max(10.0, (width() - (n - 1) * g) / n);
        gap = g;
        x = 0;
    }
    for (int i = 0; i < n; ++i) {
        m_boxes[size_t(i)]->setGeometry(int(std::lround(x + i * (boxW + gap))),
            int(std::lround((height() - h) / 2)), int(std::lround(boxW)), int(h));
    }
}

AuthCountdown::AuthCountdown(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &AuthCountdown::tick);
}

bool AuthCountdown::isRunning() const
{
    return m_timer->isActive();
}

void AuthCountdown::start(int seconds)
{
    m_timer->stop();
    m_remaining = std::max(0, seconds);
    Q_EMIT remainingChanged(m_remaining);
    if (m_remaining > 0) {
        m_timer->start();
    }
}

void AuthCountdown::tick()
{
    if (m_remaining > 0) {
        --m_remaining;
        Q_EMIT remainingChanged(m_remaining);
    }
    if (m_remaining < 1) {
        m_timer->stop();
    }
}

QString AuthCountdown::format(int seconds)
{
    const int s = std::max(0, seconds);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace korvo
