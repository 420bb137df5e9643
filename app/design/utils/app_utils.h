#pragma once

#include "design/foundation/korvo_icons.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;

namespace korvo {

// A timed notice at the top of the window, closed by a click.
class KorvoToast : public QWidget {
    Q_OBJECT
public:
    enum class Place { topLeft, topCentre };
    KorvoToast(QWidget *window, const QString &title, const QString &description, QColor color,
        KorvoIcon icon, Place place, int durationMs, bool filled);
    QString title() const { return m_title; }
    QString description() const { return m_description; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void place();
    QString m_title;
    QString m_description;
    QColor m_color;
    KorvoIcon m_icon;
    Place m_place;
    bool m_filled;
};

// Toasts for screens, and the sink of notices raised without a screen.
namespace AppUtils {
KorvoToast *showToast(const QString &messageKey, const QString &titleKey, QWidget *anchor);
// The same toast for texts already translated or taken from data (shown as they stand).
KorvoToast *showToastText(const QString &title, const QString &message, QWidget *anchor);
KorvoToast *showErrorToast(const QString &messageKey, const QString &titleKey, QWidget *anchor);
// Needs no screen: shown on the active window; a failure to show is ignored.
KorvoToast *showGlobalError(const QString &text, QColor color = QColor::fromRgba(0xFFFC1854),
    int durationMs = 3000, KorvoIcon icon = KorvoIcon::errorOutline);
// Registers the toasts as the sink of notices raised by code without a screen.
void installGlobalNotices();
} // namespace AppUtils

// Runs a spreadsheet export behind a progress dialog and reports the outcome as a snackbar:
// cancelled (no path), saved (the bare file name) or failed.
QCoro::Task<void> runExcelExport(
    QWidget *anchor, std::function<QCoro::Task<std::optional<QString>>()> exportFile);

} // namespace korvo
