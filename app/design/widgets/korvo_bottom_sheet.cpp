#include "design/widgets/korvo_bottom_sheet.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/legacy_theme.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace korvo {

namespace {
namespace korvo_bottom_sheet {

// The field box of the older form field: fill and border of the older styling.
class LegacyBox : public QWidget {
public:
    explicit LegacyBox(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const bool dark = legacy::isDark();
        korvo_ui::paintBox(painter, QRectF(rect()), WindowMetrics::current().screenRelative(12),
            QColor::fromRgba(dark ? 0xFF121212 : 0xFFE8EDFB), QColor::fromRgba(legacy::kPrimary), 1);
    }
};

} // namespace korvo_bottom_sheet
} // namespace

KorvoBottomSheet::KorvoBottomSheet(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 16);
    column->setSpacing(0);
    auto *handle = new QWidget(this);
    handle->setFixedSize(40, 4);
    handle->setObjectName(QStringLiteral("handle"));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 16, 12, 0);
    header->setSpacing(12);
    header->addWidget(new KorvoIconTile(m_options.headerIcon, accent(), 40, 10, 20, this));
    header->addWidget(new KorvoLabel(
                          m_options.title, [] { return KorvoText::h2(); }, this),
        1);
    auto *close = new KorvoButton(QString(), KorvoButtonVariant::ghost, KorvoButtonSize::small, this);
    close->setLeadingIcon(KorvoIcon::close);
    close->setSquare(true);
    connect(close, &QAbstractButton::clicked, this, &KorvoBottomSheet::closeRequested);
    header->addWidget(close);
    column->addLayout(header);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *bodyBox = new QWidget;
    auto *bodyLayout = new QVBoxLayout(bodyBox);
    bodyLayout->setContentsMargins(20, 16, 20, 16);
    if (m_options.body) {
        bodyLayout->addWidget(m_options.body);
    }
    scroll->setWidget(bodyBox);
    bodyBox->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 0, 20, 0);
    footer->setSpacing(12);
    m_cancel = new KorvoButton(
        l10n::text(QStringLiteral("cancel")), KorvoButtonVariant::ghost, KorvoButtonSize::large, this);
    m_cancel->setFullWidth(true);
    connect(m_cancel, &QAbstractButton::clicked, this, &KorvoBottomSheet::closeRequested);
    m_primary
        = new KorvoButton(m_options.primaryLabel, KorvoButtonVariant::primary, KorvoButtonSize::large, this);
    m_primary->setLeadingIcon(m_options.primaryIcon);
    m_primary->setFullWidth(true);
    connect(m_primary, &QAbstractButton::clicked, this, [this] {
        if (m_options.primaryAction) {
            m_options.primaryAction();
        }
    });
    footer->addWidget(m_cancel, 1);
    footer->addWidget(m_primary, 1);
    column->addLayout(footer);
    handle->installEventFilter(this);
}

QColor KorvoBottomSheet::accent() const
{
    return m_options.accentColor.isValid() ? m_options.accentColor : QColor::fromRgba(0xFF3D4FE0);
}

QSize KorvoBottomSheet::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    const int body = m_options.body ? m_options.body->sizeHint().height() + 32 : 32;
    return QSize(std::max(base.width(), 520), 12 + 4 + 16 + 40 + body + 16 + 42 + 16);
}

void KorvoBottomSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box(rect());
    // Only the top corners are rounded: the bottom runs off the window's edge.
    korvo_ui::paintBox(painter, box.adjusted(0, 0, 0, 16), 16, KorvoColors::surface());
    const QRectF handle(width() / 2.0 - 20, 12, 40, 4);
    korvo_ui::paintBox(painter, handle, 2, KorvoColors::lineStrong());
}

KorvoModal *KorvoBottomSheet::show(QWidget *anchor, Options options)
{
    auto *sheet = new KorvoBottomSheet(std::move(options));
    KorvoModal *modal = KorvoModal::open(anchor, sheet, true);
    if (!modal) {
        delete sheet;
        return nullptr;
    }
    connect(sheet, &KorvoBottomSheet::closeRequested, modal, [modal] { modal->finish(std::nullopt); });
    // At the bottom edge rather than centred.
    const QSize hint = sheet->sizeHint();
    const int w = std::min(modal->width(), std::max(hint.width(), 560));
    const int h = std::min(modal->height() - 24, hint.height());
    sheet->setGeometry((modal->width() - w) / 2, modal->height() - h, w, h);
    return modal;
}

CustomTextFormField::CustomTextFormField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    const WindowMetrics &m = WindowMetrics::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *label = new KorvoLabel(
        m_options.label,
        [] {
            return KorvoText::body()
                .withSize(WindowMetrics::current().screenRelative(14))
                .withWeight(800)
                .withColor(legacy::kPrimary);
        },
        this);
    label->setContentsMargins(static_cast<int>(m.screenRelative(10)), static_cast<int>(m.screenRelative(8)),
        static_cast<int>(m.screenRelative(10)), static_cast<int>(m.screenRelative(8)));
    label->setMinimumHeight(static_cast<int>(label->sizeHint().height() + 2 * m.screenRelative(8)));
    column->addWidget(label);
    auto *box = new korvo_bottom_sheet::LegacyBox(this);
    auto *boxLayout = new QHBoxLayout(box);
    const int pad = static_cast<int>(m.screenRelative(10));
    boxLayout->setContentsMargins(pad, 4, pad, 4);
    QPalette p;
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, legacy::isDark() ? Qt::white : Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(legacy::isDark() ? 0xFFB0B0B0 : 0xFF57636F));
    const QFont font = KorvoText::body().withSize(m.screenRelative(14)).withWeight(300).font();
    if (m_options.maxLines <= 1 || m_options.obscureText) {
        auto *line = new QLineEdit(box);
        line->setFrame(false);
        line->setEchoMode(m_options.obscureText ? QLineEdit::Password : QLineEdit::Normal);
        line->setReadOnly(m_options.readOnly);
        line->setPlaceholderText(m_options.hint);
        connect(line, &QLineEdit::textEdited, this, &CustomTextFormField::textEdited);
        m_editor = line;
    } else {
        auto *multi = new QPlainTextEdit(box);
        multi->setFrameShape(QFrame::NoFrame);
        multi->setReadOnly(m_options.readOnly);
        multi->setPlaceholderText(m_options.hint);
        multi->setFixedHeight(static_cast<int>(m_options.maxLines * QFontMetrics(font).lineSpacing() + 12));
        connect(multi, &QPlainTextEdit::textChanged, this,
            [this, multi] { Q_EMIT textEdited(multi->toPlainText()); });
        m_editor = multi;
    }
    m_editor->setPalette(p);
    m_editor->setFont(font);
    boxLayout->addWidget(m_editor);
    column->addWidget(box);
    m_error = new KorvoLabel(
        QString(), [] { return KorvoText::caption().withColor(KorvoColors::errorInk()); }, this);
    m_error->setWrap(true);
    m_error->setContentsMargins(pad, 4, pad, 0);
    m_error->hide();
    column->addWidget(m_error);
}

QString CustomTextFormField::text() const
{
    if (auto *line = qobject_cast<QLineEdit *>(m_editor)) {
        return line->text();
    }
    return static_cast<QPlainTextEdit *>(m_editor)->toPlainText();
}

void CustomTextFormField::setText(const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(m_editor)) {
        line->setText(text);
    } else {
        static_cast<QPlainTextEdit *>(m_editor)->setPlainText(text);
    }
}

bool CustomTextFormField::validate()
{
    const QString message = m_options.validator ? m_options.validator(text()) : QString();
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    return message.isEmpty();
}

QString CustomTextFormField::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

int CustomTextFormField::editorHeight() const
{
    return m_editor->height();
}

} // namespace korvo
