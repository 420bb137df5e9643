#include "features/product_import/presentation/widgets/reference_step_views.h"

#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"

#include <QHBoxLayout>
#include <QPainter>

namespace korvo {

namespace reference_step_views_cpp {

struct ToneLook {
    QRgb background;
    QRgb border;
    QRgb ink;
    KorvoIcon icon;
};

ToneLook lookOf(ImportTone tone)
{
    const KorvoPalette &p = KorvoPalette::active();
    switch (tone) {
    case ImportTone::info:
        return { p.infoBg, p.infoBorder, p.infoInk, KorvoIcon::info };
    case ImportTone::success:
        return { p.successBg, p.successBorder, p.successInk, KorvoIcon::check };
    case ImportTone::warning:
        return { p.warningBg, p.warningBorder, p.warningInk, KorvoIcon::warning };
    case ImportTone::error:
        return { p.errorBg, p.errorBorder, p.errorInk, KorvoIcon::errorOutline };
    case ImportTone::brand:
        return { p.brand50, p.brand100, p.brand700, KorvoIcon::info };
    case ImportTone::neutral:
        break;
    }
    return { p.surface2, p.line, p.ink2, KorvoIcon::info };
}

} // namespace reference_step_views_cpp

ImportNote::ImportNote(ImportTone tone, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_tone(tone)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(new KorvoIconView(reference_step_views_cpp::lookOf(tone).icon, 18,
                       [tone] { return QColor::fromRgba(reference_step_views_cpp::lookOf(tone).ink); }),
        0, Qt::AlignTop);
    m_label = new KorvoLabel(text, [tone] {
        return KorvoText::body().withSize(13).withColor(reference_step_views_cpp::lookOf(tone).ink);
    });
    m_label->setWrap(true);
    row->addWidget(m_label, 1);
}

QString ImportNote::text() const
{
    return m_label->text();
}

void ImportNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto look = reference_step_views_cpp::lookOf(m_tone);
    korvo_ui::paintBox(
        painter, QRectF(rect()), 12, QColor::fromRgba(look.background), QColor::fromRgba(look.border));
}

ImportNote *makeSellingPriceNote(const ProductImportState &state, QWidget *parent)
{
    const ImportNoteText note = sellingPriceNote(state);
    return new ImportNote(note.tone, note.text, parent);
}

ReferenceStatus::ReferenceStatus(QWidget *leading, const QString &text, QColor color, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (leading) {
        row->addWidget(leading, 0, Qt::AlignVCenter);
    }
    m_label = new KorvoLabel(text, [color] { return KorvoText::label().withWeight(700).withColor(color); });
    row->addWidget(m_label, 1);
}

QString ReferenceStatus::text() const
{
    return m_label->text();
}

} // namespace korvo
