#include "features/invoices/presentation/widgets/desktop_pos/pos_product_fields.h"

#include "core/localisation/translator.h"
#include "core/utils/detached_task.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_registry.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "features/invoices/presentation/cubit/pos_scan_handler.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

namespace korvo {

namespace {
namespace pos_product_fields_cpp {

class FieldGlyph : public QWidget {
public:
    FieldGlyph(KorvoIcon icon, const PosTextField *field, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_field(field)
    {
        setFixedSize(24, 24);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const SelectionColors c = SelectionColors::of(this);
        paintIcon(p, m_icon, rect(), 20, m_field->isAccented() ? c.accent : c.faintText);
    }

private:
    KorvoIcon m_icon;
    const PosTextField *m_field;
};

class ClearButton : public QAbstractButton {
public:
    explicit ClearButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // A press must not take the focus from the field.
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(32, 32);
        setToolTip(l10n::text(u"clear"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintIcon(p, KorvoIcon::close, rect(), 18, SelectionColors::of(this).mutedText);
    }
};

// The key label of the field's shortcut, drawn as a small framed tag.
class KeyTag : public QWidget {
public:
    KeyTag(const QString &keys, QWidget *parent)
        : QWidget(parent)
        , m_keys(keys)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const double w = korvo_ui::textWidth(m_keys, selectionTextStyle(11, 700, Qt::black), 1.0) + 12;
        setFixedSize(int(std::ceil(w)), 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const SelectionColors c = SelectionColors::of(this);
        korvo_ui::paintBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, c.surfaceVariant, c.border);
        korvo_ui::drawText(
            p, rect(), m_keys, selectionTextStyle(11, 700, c.secondaryText), 1.0, Qt::AlignCenter);
    }

private:
    QString m_keys;
};

} // namespace pos_product_fields_cpp
} // namespace

// ---------------------------------------------------------------- PosTextField

PosTextField::PosTextField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_edit(new QLineEdit(this))
    , m_clear(new pos_product_fields_cpp::ClearButton(this))
    , m_keyLabel(nullptr)
    , m_icon(new pos_product_fields_cpp::FieldGlyph(m_options.icon, this, this))
{
    const double scale = KorvoTextScale::fontScale(this);
    setFixedHeight(int(std::round(m_options.height * scale)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 10, 0);
    row->setSpacing(8);
    row->addWidget(m_icon);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(m_options.hint);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    QFont font = m_edit->font();
    font.setPixelSize(int(std::round(14 * scale)));
    m_edit->setFont(font);
    row->addWidget(m_edit, 1);
    row->addWidget(m_clear);
    if (!m_options.keyLabel.isEmpty()) {
        m_keyLabel = new pos_product_fields_cpp::KeyTag(m_options.keyLabel, this);
        row->addWidget(m_keyLabel);
    }
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        refreshEnd();
        Q_EMIT edited(text);
    });
    connect(m_edit, &QLineEdit::textChanged, this, [this] { refreshEnd(); });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        m_edit->clear();
        refreshEnd();
        Q_EMIT cleared();
    });
    refreshEnd();
}

QString PosTextField::text() const
{
    return m_edit->text();
}

void PosTextField::setTextQuietly(const QString &text)
{
    if (m_edit->text() != text) {
        m_edit->setText(text);
    }
    refreshEnd();
}

void PosTextField::setAccented(bool on)
{
    if (m_accented != on) {
        m_accented = on;
        update();
        m_icon->update();
    }
}

bool PosTextField::keyLabelShown() const
{
    return m_keyLabel && !m_keyLabel->isHidden();
}

void PosTextField::refreshEnd()
{
    const bool empty = m_edit->text().isEmpty();
    m_clear->setVisible(!empty);
    if (m_keyLabel) {
        m_keyLabel->setVisible(empty);
    }
}

void PosTextField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SelectionColors c = SelectionColors::of(this);
    const double width = m_accented ? 1.5 : 1.0;
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    korvo_ui::paintBox(p, box, 12, c.surface, m_accented || m_edit->hasFocus() ? c.accent : c.border, width);
}

// ---------------------------------------------------------------- PosIconButton

PosIconButton::PosIconButton(KorvoIcon icon, const QString &label, const QString &keyLabel, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_keyLabel(keyLabel)
{
    setFocusPolicy(Qt::StrongFocus);
    clickOnEnter(this);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    setIcon(icon, label);
}

QString PosIconButton::tooltipFor(const QString &label, const QString &keyLabel)
{
    return keyLabel.isEmpty() ? label : label + QStringLiteral(" (") + keyLabel + QStringLiteral(")");
}

void PosIconButton::setIcon(KorvoIcon icon, const QString &label)
{
    m_icon = icon;
    setToolTip(tooltipFor(label, m_keyLabel).toHtmlEscaped());
    setAccessibleName(label);
    update();
}

void PosIconButton::setSelected(bool on)
{
    if (m_selected != on) {
        m_selected = on;
        update();
    }
}

QSize PosIconButton::sizeHint() const
{
    const int side = int(std::round(50 * KorvoTextScale::fontScale(this)));
    return QSize(side, side);
}

void PosIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SelectionColors c = SelectionColors::of(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        korvo_ui::paintBox(p, box, 12, c.accent);
    } else {
        korvo_ui::paintBox(p, box, 12, c.surface, hasFocus() ? c.accent : c.border);
    }
    paintIcon(p, m_icon, box, 20, m_selected ? QColor(Qt::white) : c.accent);
}

// ---------------------------------------------------------------- toolbar

namespace pos_toolbar {

PosTextField *barcodeField(
    PosScanHandler &scans, InvoiceProductSelectionCubit &picker, const QString &keyLabel)
{
    auto *field = new PosTextField(
        { .icon = KorvoIcon::inventory, .hint = l10n::text(u"barcode"), .keyLabel = keyLabel });
    field->setObjectName(QStringLiteral("posBarcodeField"));
    TourAnchor::attach(field, QStringLiteral("pos.barcode"));
    QPointer<PosScanHandler> handler(&scans);
    QObject::connect(field, &PosTextField::edited, field, [handler](const QString &text) {
        if (handler) {
            handler->barcodeEdited(text);
        }
    });
    QObject::connect(field, &PosTextField::cleared, field, [handler, &picker] {
        if (handler) {
            handler->barcodeEdited(QString());
        }
        startDetached(picker.searchProducts(QString()), QStringLiteral("PosBarcodeField"));
    });
    QObject::connect(&scans, &PosScanHandler::barcodeTextChanged, field,
        [field](const QString &text) { field->setTextQuietly(text); });
    QObject::connect(&scans, &PosScanHandler::barcodeFocusRequested, field,
        [field] { field->lineEdit()->setFocus(Qt::OtherFocusReason); });
    return field;
}

PosIconButton *customAmountButton(const QString &invoiceType, const QString &keyLabel)
{
    if (invoiceType != QLatin1String("sale") && invoiceType != QLatin1String("offer")) {
        return nullptr;
    }
    auto *button = new PosIconButton(KorvoIcon::money, l10n::text(u"add_custom_amount"), keyLabel);
    button->setObjectName(QStringLiteral("posCustomAmount"));
    TourAnchor::attach(button, QStringLiteral("pos.custom_amount"));
    return button;
}

PosIconButton *newProductButton(PosScanHandler &scans, const QString &keyLabel)
{
    if (!scans.canAddProduct()) {
        return nullptr;
    }
    auto *button = new PosIconButton(KorvoIcon::add, l10n::text(u"add_new_product"), keyLabel);
    button->setObjectName(QStringLiteral("posNewProduct"));
    QObject::connect(button, &QAbstractButton::clicked, button, [handler = QPointer<PosScanHandler>(&scans)] {
        if (handler) {
            startDetached(handler->addNewProduct(), QStringLiteral("PosNewProductButton"));
        }
    });
    return button;
}

} // namespace pos_toolbar

} // namespace korvo
