#include "features/main/presentation/widgets/unsent_work_badge.h"

#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "design/foundation/korvo_style.h"
#include "di/service_registry.h"
#include "features/main/presentation/shell_lookups.h"

#include <QPainter>

namespace korvo::main {

namespace {

KorvoTextStyle unsentBadgeText()
{
    return KorvoText::caption().withSize(9).withWeight(600).withColor(0xFFFFFFFF);
}

} // namespace

UnsentWorkBadge::UnsentWorkBadge(Look look, QWidget *parent)
    : UnsentWorkBadge(registryFind<db::AppDatabase>(), look, parent)
{
}

UnsentWorkBadge::UnsentWorkBadge(db::AppDatabase *database, Look look, QWidget *parent)
    : QWidget(parent)
    , m_style(look)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("unsentWorkBadge"));
    hide();
    if (database) {
        m_watch = database->syncDao().watchQueueCounts(
            this, [this](db::QueueCounts counts) { setCounts(counts.pending, counts.failed); });
    }
}

void UnsentWorkBadge::setCounts(int pending, int failed)
{
    const auto look = unsentWorkBadge(pending, failed);
    if (look == m_look)
        return;
    m_look = look;
    setVisible(look.shown);
    updateGeometry();
    adjustSize();
    update();
}

QSize UnsentWorkBadge::sizeHint() const
{
    const double width = korvo_ui::textWidth(m_look.text, unsentBadgeText(), 1.0) + 8;
    return { int(std::max(16.0, width)), 16 };
}

void UnsentWorkBadge::paintEvent(QPaintEvent *)
{
    if (!m_look.shown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = QColor::fromRgba(m_look.failed ? 0xFFF44336 : 0xFFFF9800);
    const double radius = m_style == Look::round ? box.height() / 2 : 4;
    korvo_ui::paintBox(painter, box, radius, fill, KorvoColors::surface(), 1.0);
    korvo_ui::drawText(painter, box, m_look.text, unsentBadgeText(), 1.0, Qt::AlignCenter);
}

} // namespace korvo::main
