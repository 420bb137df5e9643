#pragma once

#include "design/foundation/korvo_icons.h"

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;
class QHBoxLayout;

namespace korvo {

class KorvoButton;
class KorvoLabel;

// The component family's card: surface, 1 px line border, radius 12, a faint shadow, and an
// optional header section above a divider.
class KorvoCard : public QWidget {
    Q_OBJECT
public:
    // inset: inner inset without a header; bodyInset: body inset with a header (20 when none).
    explicit KorvoCard(QWidget *child, QWidget *header = nullptr, QMargins inset = { 20, 20, 20, 20 },
        std::optional<QMargins> bodyInset = std::nullopt, QWidget *parent = nullptr);
    QMargins bodyMargins() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_header;
    QVBoxLayout *m_body;
};

// The title row of a page: h2/caption when the window is narrower than 1000, display/body
// from 1000 on.
class KorvoPageHeader : public QWidget {
    Q_OBJECT
public:
    KorvoPageHeader(const QString &title, const QString &subtitle = {}, QList<QWidget *> actions = {},
        KorvoButton *leading = nullptr, QWidget *parent = nullptr);
    bool isNarrow() const;
    KorvoLabel *titleLabel() const { return m_title; }

private:
    KorvoLabel *m_title;
    KorvoLabel *m_subtitle = nullptr;
};

struct DashboardMenuStats {
    long long count = 0;
    QString unitKey;
};

struct MenuItemData {
    QString title; // translation key
    KorvoIcon icon = KorvoIcon::none;
    std::function<void(QWidget *)> onTap;
    bool hasStat = false;
    QString tourId;
};

// A dashboard tile of the older styling: accent by index, icon tile, title and a count line.
class DashboardMenuItem : public QWidget {
    Q_OBJECT
public:
    DashboardMenuItem(MenuItemData item, int index, std::optional<DashboardMenuStats> stats = std::nullopt,
        bool loading = false, QWidget *parent = nullptr);
    static QColor accentFor(int index);
    QColor accent() const { return accentFor(m_index); }
    // The count line as shown; empty while loading without figures or without a statistic.
    QString statText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MenuItemData m_item;
    int m_index;
    std::optional<DashboardMenuStats> m_stats;
    bool m_loading;
};

} // namespace korvo
