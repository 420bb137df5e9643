#include "design/widgets/compact_number_field.h"

#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_style.h"

#include <QPainter>
#include <QRegularExpression>

namespace korvo {

CompactNumberField::CompactNumberField(const QString &value, bool decimal, QWidget *parent)
    : QLineEdit(value, parent)
    , m_decimal(decimal)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setTextMargins(8, 0, 8, 0);
    setFont(KorvoText::numeric().withSize(13).font(KorvoTextScale::fontScale(this)));
    setPlaceholderText(QStringLiteral("0"));
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, KorvoColors::ink());
    setPalette(p);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString kept = filter(text, m_decimal);
        if (kept != text) {
            const int cursor = std::min<int>(cursorPosition(), static_cast<int>(kept.size()));
            setText(kept);
            setCursorPosition(cursor);
        }
        Q_EMIT valueEdited(kept);
    });
}

QString CompactNumberField::filter(const QString &text, bool decimal)
{
    static const QRegularExpression decimalPattern(QStringLiteral("^\\d*\\.?\\d*"));
    static const QRegularExpression integerPattern(QStringLiteral("^\\d*"));
    // Latin digits only: \d would also take other scripts' digits.
    QString latin;
    for (QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.') {
            latin.append(c);
        } else {
            break;
        }
    }
    return (decimal ? decimalPattern : integerPattern).match(latin).captured(0);
}

void CompactNumberField::setValue(const QString &value)
{
    if (!hasFocus() && value != text()) {
        setText(value);
    }
}

void CompactNumberField::setEmphasised(bool emphasised)
{
    m_emphasised = emphasised;
    update();
}

void CompactNumberField::setRadius(double radius)
{
    m_radius = radius;
    update();
}

QSize CompactNumberField::sizeHint() const
{
    return QSize(72, qRound(32 * KorvoTextScale::fontScale(this)));
}

void CompactNumberField::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        QColor border = isEnabled() ? (m_emphasised ? QColor::fromRgba(0xFF939DF4) : KorvoColors::line())
                                    : KorvoColors::line();
        double width = 1;
        if (hasFocus()) {
            border = QColor::fromRgba(KorvoColors::brand);
            width = 1.5;
        }
        korvo_ui::paintBox(painter, QRectF(rect()), m_radius,
            isEnabled() ? KorvoColors::surface() : KorvoColors::surface3(), border, width);
    }
    QLineEdit::paintEvent(event);
}

} // namespace korvo
