#pragma once

#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QColor>

class QTimer;

namespace korvo {

namespace korvo_ui {
class Transition;
}

enum class KorvoButtonVariant { primary, secondary, outline, ghost, accent, danger, dangerOutline };
enum class KorvoButtonSize { small, medium, large };

// The component family's button: seven looks, three sizes; its height grows with the text size.
// Disabled (setEnabled(false), the absent action) or loading buttons are drawn at half opacity
// and take no clicks, keys or shortcuts. The label is plain text: a "&" in it is shown as it is
// and makes no Alt shortcut.
class KorvoButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KorvoButton(const QString &label = {}, KorvoButtonVariant variant = KorvoButtonVariant::primary,
        KorvoButtonSize size = KorvoButtonSize::medium, QWidget *parent = nullptr);

    void setVariant(KorvoButtonVariant variant);
    void setButtonSize(KorvoButtonSize size);
    void setLeadingIcon(KorvoIcon icon);
    void setTrailingIcon(KorvoIcon icon);
    void setLoading(bool loading);
    void setFullWidth(bool fullWidth);
    void setSquare(bool square);
    // Hides QAbstractButton::setText, which would turn a "&" of the label into a shortcut.
    void setText(const QString &text);

    bool isLoading() const { return m_loading; }
    // Enabled and not loading.
    bool isActive() const;
    // Hovered as drawn: never while inactive.
    bool isHoverShown() const;
    double paintOpacity() const { return isActive() ? 1.0 : 0.5; }
    QColor backgroundColor() const;
    double buttonHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    struct Colors {
        QColor background, hoverBackground, content, border, hoverBorder;
    };
    Colors colors() const;
    void refreshCursor();

    KorvoButtonVariant m_variant;
    KorvoButtonSize m_size;
    KorvoIcon m_icon = KorvoIcon::none;
    KorvoIcon m_trailingIcon = KorvoIcon::none;
    bool m_loading = false;
    bool m_fullWidth = false;
    bool m_square = false;
    bool m_hovered = false;
    korvo_ui::Transition *m_hover;
    QTimer *m_spin;
    int m_spinAngle = 0;
};

// The larger single main action: a brand gradient that follows the reading direction.
class BrandGradientButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BrandGradientButton(const QString &label, KorvoIcon icon = KorvoIcon::none, double height = 54,
        QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    KorvoIcon m_icon;
    double m_height;
};

// The white-on-dark action of a table's bulk-selection bar.
class KorvoBulkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit KorvoBulkButton(const QString &label, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace korvo
