#include "design/widgets/attachment_row.h"

#include "core/files/file_dialog_service.h"
#include "core/images/web_safe_image.h"
#include "core/links/link_policy.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_label.h"
#include "design/utils/app_utils.h"
#include "di/service_registry.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextDocument>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace attachment_row_cpp {

constexpr QRgb kAccent = 0xFF3D4FE0;

KorvoIcon iconOf(AttachmentKind kind)
{
    switch (kind) {
    case AttachmentKind::image:
        return KorvoIcon::image;
    case AttachmentKind::pdf:
        return KorvoIcon::pdfFile;
    case AttachmentKind::document:
        return KorvoIcon::document;
    case AttachmentKind::spreadsheet:
        return KorvoIcon::spreadsheet;
    case AttachmentKind::other:
        break;
    }
    return KorvoIcon::file;
}

KorvoButton *iconButton(
    KorvoIcon icon, KorvoButtonVariant variant, const QString &tooltipKey, QWidget *parent)
{
    auto *button = new KorvoButton(QString(), variant, KorvoButtonSize::small, parent);
    button->setLeadingIcon(icon);
    button->setSquare(true);
    button->setToolTip(Qt::convertFromPlainText(l10n::text(tooltipKey)));
    button->setAccessibleName(l10n::text(tooltipKey));
    return button;
}

// Arguments by value: the coroutine outlives the call that starts it.
QCoro::Task<void> replaceWith(
    QPointer<AttachmentRow> row, std::function<QCoro::Task<std::optional<QString>>()> pick)
{
    auto task = pick();
    const std::optional<QString> chosen = co_await std::move(task);
    // A cancelled or refused pick changes nothing.
    if (row && chosen) {
        row->applyPicked(*chosen);
    }
}

QCoro::Task<void> openWithSystem(QPointer<QWidget> anchor, QString reference)
{
    auto opening
        = attachment_opener::openAttachment(reference, di::sl().get<UrlLauncher>(), ImageFolders::standard());
    const std::optional<QString> error = co_await std::move(opening);
    if (error && anchor) {
        AppUtils::showErrorToast(*error, QStringLiteral("error"), anchor);
    }
}

QCoro::Task<std::optional<QString>> pickWithDialog(QPointer<QWidget> anchor)
{
    auto picking = AttachmentPicker::pickFile(di::sl().get<FileDialogService>());
    const AttachmentPick pick = co_await std::move(picking);
    if (pick.errorKey) {
        if (anchor) {
            AppUtils::showErrorToast(*pick.errorKey, QStringLiteral("error"), anchor);
        }
        co_return std::nullopt;
    }
    if (!pick.path) {
        co_return std::nullopt;
    }
    auto staging = AttachmentPipeline::keep(*pick.path, ImageFolders::standard(), FileOrigin::picked);
    co_return co_await std::move(staging);
}

} // namespace attachment_row_cpp
} // namespace

AttachmentThumb::AttachmentThumb(const QString &reference, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(44, 44);
    setReference(reference);
}

void AttachmentThumb::setReference(const QString &reference)
{
    m_reference = reference;
    m_picture = QImage();
    if (attachmentKindOf(reference) == AttachmentKind::image) {
        // Screens read the disk cache only; a remote picture not cached shows the icon.
        if (const std::optional<ImageSourceRef> source = webSafeImageProvider(reference, nullptr, 200)) {
            m_picture = loadImage(*source);
        }
    }
    update();
}

void AttachmentThumb::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), 8, 8);
    if (!m_picture.isNull()) {
        // Covers the square: the picture's middle, cut to fit.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
            scaled.height());
        painter.setClipPath(rounded);
        painter.drawImage(target, m_picture);
        return;
    }
    painter.fillPath(rounded, KorvoColors::withOpacity(attachment_row_cpp::kAccent, 0.10));
    paintIcon(painter, attachment_row_cpp::iconOf(attachmentKindOf(m_reference)), QRectF(rect()), 20,
        QColor::fromRgba(attachment_row_cpp::kAccent));
}

AttachmentRow::Actions AttachmentRow::systemActions(QWidget *anchor)
{
    QPointer<QWidget> guard(anchor);
    return { .open =
                 [guard](const QString &reference) {
                     startDetached(attachment_row_cpp::openWithSystem(guard, reference),
                         QStringLiteral("AttachmentRow: open"));
                 },
        .pick = [guard] { return attachment_row_cpp::pickWithDialog(guard); } };
}

AttachmentRow::AttachmentRow(const QString &reference, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    using namespace attachment_row_cpp;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(0);
    m_thumb = new AttachmentThumb(reference, this);
    row->addWidget(m_thumb);
    row->addSpacing(12);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new KorvoLabel(
        QString(), [] { return KorvoText::tableStrong(); }, this);
    m_hint = new KorvoLabel(
        l10n::text(QStringLiteral("tap_to_open_attachment")),
        [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }, this);
    texts->addWidget(m_name);
    texts->addWidget(m_hint);
    row->addLayout(texts, 1);

    m_open = iconButton(KorvoIcon::openInNew, KorvoButtonVariant::ghost, QStringLiteral("open"), this);
    m_replace = iconButton(KorvoIcon::edit, KorvoButtonVariant::ghost, QStringLiteral("replace"), this);
    m_remove = iconButton(
        KorvoIcon::deleteOutline, KorvoButtonVariant::dangerOutline, QStringLiteral("remove"), this);
    for (KorvoButton *button : { m_open, m_replace, m_remove }) {
        row->addSpacing(4);
        row->addWidget(button);
    }
    connect(m_open, &QAbstractButton::clicked, this, [this] {
        if (m_actions.open) {
            m_actions.open(m_reference);
        }
    });
    connect(m_replace, &QAbstractButton::clicked, this, &AttachmentRow::replace);
    connect(m_remove, &QAbstractButton::clicked, this, [this] { Q_EMIT changed(std::nullopt); });
    setReference(reference);
}

QString AttachmentRow::nameText() const
{
    return m_name->text();
}

void AttachmentRow::setReference(const QString &reference)
{
    m_reference = reference;
    m_thumb->setReference(reference);
    const QString name = attachment_file::attachmentDisplayName(reference);
    m_name->setText(name.isEmpty() ? l10n::text(QStringLiteral("expense_attachment")) : name);
    update();
}

void AttachmentRow::replace()
{
    if (m_actions.pick) {
        startDetached(attachment_row_cpp::replaceWith(QPointer<AttachmentRow>(this), m_actions.pick),
            QStringLiteral("AttachmentRow: replace"));
    }
}

void AttachmentRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(KorvoColors::line(), 1));
    painter.setBrush(KorvoColors::surface());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace korvo
