#include "features/invoices/presentation/widgets/calculator/calculator_panel.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace calculator_panel_detail {

QFont monoFont(double size, int weight)
{
    QFont font;
    font.setFamilies(
        { QStringLiteral("RobotoMono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace") });
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

constexpr double kNumberSize = 36;
constexpr double kExpressionSize = 14;
constexpr double kNumberAreaHeight = 48;

const CalculatorKey kRows[5][4] = {
    { CalculatorKey::clear, CalculatorKey::backspace, CalculatorKey::percent, CalculatorKey::divide },
    { CalculatorKey::d7, CalculatorKey::d8, CalculatorKey::d9, CalculatorKey::multiply },
    { CalculatorKey::d4, CalculatorKey::d5, CalculatorKey::d6, CalculatorKey::subtract },
    { CalculatorKey::d1, CalculatorKey::d2, CalculatorKey::d3, CalculatorKey::add },
    { CalculatorKey::sign, CalculatorKey::d0, CalculatorKey::decimal, CalculatorKey::equals },
};

// The header of the dialog and of the sheet: icon in a tinted box, title, close.
QWidget *calculatorHeader(const std::function<void()> &onClose)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *icon = new TintedIconButton(KorvoIcon::calculate, QColor::fromRgba(KorvoColors::brand), 36);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon);
    auto *title = new KorvoLabel(l10n::text(QStringLiteral("calculator")),
        [] { return KorvoText::h3().withColor(KorvoColors::ink()); });
    layout->addWidget(title, 1);
    auto *close = new TintedIconButton(KorvoIcon::close, KorvoColors::ink2(), 32);
    close->setPlain(true);
    close->setObjectName(QStringLiteral("calculatorClose"));
    close->setToolTip(l10n::text(QStringLiteral("close")));
    QObject::connect(close, &QAbstractButton::clicked, row, [onClose] {
        if (onClose) {
            onClose();
        }
    });
    layout->addWidget(close);
    return row;
}

} // namespace calculator_panel_detail
} // namespace

CalculatorKeyButton::CalculatorKeyButton(CalculatorKey key, double height, QWidget *parent)
    : QAbstractButton(parent)
    , m_key(key)
    , m_height(height)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setText(calculator_key::label(key));
    setMinimumHeight(qRound(height));
    setMaximumHeight(qRound(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor CalculatorKeyButton::fillColor() const
{
    const int index = calculator_key::index(m_key);
    if (m_key == CalculatorKey::equals) {
        return QColor::fromRgba(KorvoColors::brand);
    }
    if (m_key == CalculatorKey::clear) {
        return KorvoColors::withOpacity(KorvoColors::danger, 0.10);
    }
    if (index > 9 && m_key != CalculatorKey::decimal) {
        return KorvoColors::withOpacity(KorvoColors::brand, 0.10);
    }
    return KorvoColors::surface2();
}

QColor CalculatorKeyButton::textColor() const
{
    const int index = calculator_key::index(m_key);
    if (m_key == CalculatorKey::equals) {
        return Qt::white;
    }
    if (m_key == CalculatorKey::clear) {
        return QColor::fromRgba(KorvoColors::danger);
    }
    if (index > 9 && m_key != CalculatorKey::decimal) {
        return QColor::fromRgba(KorvoColors::brand);
    }
    return KorvoColors::ink();
}

QSize CalculatorKeyButton::sizeHint() const
{
    return { 64, qRound(m_height) };
}

void CalculatorKeyButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QColor fill = fillColor();
    if (isDown()) {
        fill = korvo_ui::mix(fill, textColor(), 0.15);
    }
    korvo_ui::paintBox(painter, box, 12, fill);
    if (m_key == CalculatorKey::backspace) {
        paintIcon(painter, KorvoIcon::backspace, box, 24, textColor());
        return;
    }
    painter.setFont(calculator_panel_detail::monoFont(m_key == CalculatorKey::equals ? 26 : 22, 600));
    painter.setPen(textColor());
    painter.drawText(box, Qt::AlignCenter | Qt::TextForceLeftToRight, text());
}

CalculatorKeypad::CalculatorKeypad(
    std::function<void(CalculatorKey)> onKey, double keyHeight, double gap, QWidget *parent)
    : QWidget(parent)
{
    setLayoutDirection(Qt::LeftToRight);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(qRound(gap));
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            const CalculatorKey key = calculator_panel_detail::kRows[r][c];
            auto *button = new CalculatorKeyButton(key, keyHeight, this);
            connect(button, &QAbstractButton::clicked, this, [onKey, key] { onKey(key); });
            grid->addWidget(button, r, c);
            m_buttons.append(button);
        }
    }
}

CalculatorKeyButton *CalculatorKeypad::button(CalculatorKey key) const
{
    for (CalculatorKeyButton *button : m_buttons) {
        if (button->key() == key) {
            return button;
        }
    }
    return nullptr;
}

CalculatorDisplay::CalculatorDisplay(QWidget *parent)
    : QWidget(parent)
{
    setLayoutDirection(Qt::LeftToRight);
    m_copy = new TintedIconButton(KorvoIcon::copy, KorvoColors::ink3(), 28, this);
    m_copy->setPlain(true);
    m_copy->setObjectName(QStringLiteral("calculatorCopy"));
    m_copy->setFocusPolicy(Qt::NoFocus);
    connect(m_copy, &QAbstractButton::clicked, this, &CalculatorDisplay::copyRequested);
    setCopied(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CalculatorDisplay::setEngine(const CalculatorEngine &engine)
{
    m_display = engine.display();
    m_expression = engine.expression();
    m_error = engine.hasError();
    m_copy->setEnabled(!m_error);
    update();
}

void CalculatorDisplay::setCopied(bool copied)
{
    auto *copy = m_copy;
    copy->setIcon(copied ? KorvoIcon::check : KorvoIcon::copy);
    copy->setColor(copied ? QColor::fromRgba(KorvoColors::success) : KorvoColors::ink3());
    copy->setToolTip(
        l10n::text(copied ? QStringLiteral("calc_result_copied") : QStringLiteral("calc_copy_result")));
}

QString CalculatorDisplay::shownText() const
{
    return m_error ? l10n::text(QStringLiteral("calc_divide_by_zero")) : m_display;
}

QRectF CalculatorDisplay::expressionRect() const
{
    return QRectF(12 + m_copy->width() + 6, 10, width() - 24 - m_copy->width() - 6, m_copy->height());
}

QRectF CalculatorDisplay::numberRect() const
{
    return QRectF(12, 10 + m_copy->height() + 4, width() - 24, calculator_panel_detail::kNumberAreaHeight);
}

double CalculatorDisplay::numberFontSize() const
{
    const double available = numberRect().width();
    double size = calculator_panel_detail::kNumberSize;
    const QFontMetricsF metrics(calculator_panel_detail::monoFont(size, 700));
    const double wide = metrics.horizontalAdvance(m_display) + m_display.size() * 1.0;
    if (wide > available && wide > 0) {
        size = std::max(8.0, size * available / wide);
    }
    return size;
}

QSize CalculatorDisplay::sizeHint() const
{
    return { 300, qRound(10 + 28 + 4 + calculator_panel_detail::kNumberAreaHeight + 10) };
}

void CalculatorDisplay::resizeEvent(QResizeEvent *)
{
    m_copy->move(12, 10);
}

void CalculatorDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Numbers and expressions read left to right in every language.
    painter.setLayoutDirection(Qt::LeftToRight);
    korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, KorvoColors::surface(),
        KorvoColors::line(), 1);
    painter.setFont(calculator_panel_detail::monoFont(calculator_panel_detail::kExpressionSize, 400));
    painter.setPen(KorvoColors::ink3());
    const QRectF expression = expressionRect();
    painter.drawText(expression, Qt::AlignRight | Qt::AlignVCenter | Qt::TextForceLeftToRight,
        painter.fontMetrics().elidedText(m_expression, Qt::ElideLeft, int(expression.width())));
    const QRectF number = numberRect();
    if (m_error) {
        QFont font = calculator_panel_detail::monoFont(18, 600);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(KorvoColors::danger));
        painter.drawText(number, Qt::AlignCenter, shownText());
        return;
    }
    QFont font = calculator_panel_detail::monoFont(numberFontSize(), 700);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    painter.setFont(font);
    painter.setPen(KorvoColors::ink());
    painter.drawText(number, Qt::AlignRight | Qt::AlignVCenter | Qt::TextForceLeftToRight, m_display);
}

CalculatorPanel::CalculatorPanel(double keyHeight, bool autofocus, QWidget *parent)
    : QWidget(parent)
    , m_autofocus(autofocus)
    , m_copyTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("calculator"));
    setFocusPolicy(Qt::StrongFocus);
    m_copyTimer->setSingleShot(true);
    connect(m_copyTimer, &QTimer::timeout, this, [this] {
        m_copied = false;
        m_display->setCopied(false);
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_display = new CalculatorDisplay(this);
    connect(m_display, &CalculatorDisplay::copyRequested, this, &CalculatorPanel::copyResult);
    column->addWidget(m_display);
    m_keypad = new CalculatorKeypad([this](CalculatorKey key) { press(key); }, keyHeight, 8, this);
    column->addWidget(m_keypad);
    m_display->setEngine(m_engine);
}

void CalculatorPanel::press(CalculatorKey key)
{
    calculator_key::applyTo(key, m_engine);
    m_display->setEngine(m_engine);
}

void CalculatorPanel::copyResult()
{
    if (m_engine.hasError()) {
        return;
    }
    QGuiApplication::clipboard()->setText(m_engine.display());
    m_copied = true;
    m_display->setCopied(true);
    // A second copy keeps the mark for the full time from that copy.
    m_copyTimer->start(copiedMarkMs);
}

bool CalculatorPanel::event(QEvent *event)
{
    // Keys the calculator takes must not fire shortcuts of the screen behind it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (calculator_key::fromKeyEvent(CalculatorKeyInput::of(*key))) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void CalculatorPanel::keyPressEvent(QKeyEvent *event)
{
    const std::optional<CalculatorKey> key = calculator_key::fromKeyEvent(CalculatorKeyInput::of(*event));
    if (!key) {
        event->ignore();
        return;
    }
    press(*key);
    event->accept();
}

void CalculatorPanel::keyReleaseEvent(QKeyEvent *event)
{
    event->ignore();
}

void CalculatorPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_autofocus) {
        QPointer<CalculatorPanel> self(this);
        // After the modal that shows it has taken the focus for itself.
        QTimer::singleShot(0, this, [self] {
            if (self) {
                self->setFocus(Qt::OtherFocusReason);
            }
        });
        setFocus(Qt::OtherFocusReason);
    }
}

QWidget *makeCalculatorDialog(std::function<void()> onClose)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new CalculatorPanel(52, true));
    KorvoDialogCard::Options options;
    options.title = l10n::text(QStringLiteral("calculator"));
    options.icon = KorvoIcon::calculate;
    options.body = body;
    options.maxWidth = 360;
    options.showClose = true;
    auto *card = new KorvoDialogCard(options);
    if (card->closeButton()) {
        card->closeButton()->setToolTip(l10n::text(QStringLiteral("close")));
    }
    QObject::connect(card, &KorvoDialogCard::closeRequested, card, [onClose] {
        if (onClose) {
            onClose();
        }
    });
    return card;
}

QWidget *makeCalculatorSheet(std::function<void()> onClose)
{
    return new SheetFrame(calculator_panel_detail::calculatorHeader(onClose), new CalculatorPanel(56, true));
}

namespace {
namespace calculator_panel_detail {

KorvoModal *openCalculator(QWidget *anchor, bool asSheet)
{
    auto modalRef = std::make_shared<QPointer<KorvoModal>>();
    auto close = [modalRef] {
        if (*modalRef) {
            (*modalRef)->finish(std::nullopt);
        }
    };
    QWidget *content = asSheet ? makeCalculatorSheet(close) : makeCalculatorDialog(close);
    KorvoModal *modal
        = asSheet ? openSheetModal(anchor, content, 360) : KorvoModal::open(anchor, content, true);
    if (!modal) {
        if (!asSheet) {
            delete content;
        }
        return nullptr;
    }
    *modalRef = modal;
    if (auto *panel = content->findChild<CalculatorPanel *>()) {
        panel->setFocus(Qt::OtherFocusReason);
    }
    return modal;
}

} // namespace calculator_panel_detail
} // namespace

KorvoModal *showCalculatorDialog(QWidget *anchor)
{
    return calculator_panel_detail::openCalculator(anchor, false);
}

KorvoModal *showCalculatorSheet(QWidget *anchor)
{
    return calculator_panel_detail::openCalculator(anchor, true);
}

} // namespace korvo
