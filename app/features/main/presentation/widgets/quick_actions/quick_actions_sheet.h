#pragma once

#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QVariantAnimation;

namespace korvo::main {

// One shortcut as the sheet shows it.
struct QuickActionSheetEntry {
    QString id;
    QString labelKey;
    QString descriptionKey;
    KorvoIcon icon = KorvoIcon::add;
    std::optional<QColor> color;
};

// How the sheet closed: a picked entry (its position), the wish to customise, or nothing.
struct QuickActionsCustomize { };
using QuickActionsResult = std::variant<std::monostate, int, QuickActionsCustomize>;

// One shortcut tile: tinted card, gradient icon square, label, description and a forward arrow.
class QuickActionTile : public QAbstractButton {
    Q_OBJECT
public:
    QuickActionTile(const QuickActionSheetEntry &entry, const QColor &color, QWidget *parent = nullptr);
    QColor tileColor() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QuickActionSheetEntry m_entry;
    QColor m_color;
};

// The bottom sheet of quick actions: header with customise and close, then the tiles.
class QuickActionsSheet : public QWidget {
    Q_OBJECT
public:
    explicit QuickActionsSheet(
        std::vector<QuickActionSheetEntry> entries, int bottomInset = 0, QWidget *parent = nullptr);

    QList<QuickActionTile *> tiles() const { return m_tiles; }
    QAbstractButton *customizeButton() const { return m_customize; }
    QAbstractButton *closeButton() const { return m_close; }

    // Opens the sheet over the anchor's window; `onResult` learns how it closed (a tap outside
    // counts as closed without a choice).
    static void open(QWidget *anchor, std::vector<QuickActionSheetEntry> entries,
        std::function<void(QuickActionsResult)> onResult);

Q_SIGNALS:
    void finished(korvo::main::QuickActionsResult result);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QuickActionTile *> m_tiles;
    QAbstractButton *m_customize = nullptr;
    QAbstractButton *m_close = nullptr;
};

// The dashboard's floating "+": a pulsing halo, the button, and its label above.
class QuickActionFab : public QWidget {
    Q_OBJECT
public:
    // The pulse follows `pulse` (0..1), which the dashboard runs back and forth.
    QuickActionFab(QVariantAnimation *pulse, std::function<void()> onTap, QWidget *parent = nullptr);
    QAbstractButton *button() const { return m_button; }
    double haloScale() const { return m_scale; }
    QSize sizeHint() const override { return { 110, 98 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *m_button = nullptr;
    double m_scale = 1.0;
};

} // namespace korvo::main
