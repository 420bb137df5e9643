#pragma once

#include "design/foundation/korvo_icons.h"

#include <QVariant>
#include <QWidget>

namespace korvo {

namespace korvo_ui {
class Transition;
}

enum class KorvoChipShape { pill, rounded };

// A filter chip; a selected chip keeps its selected colours while hovered. With a remove mark,
// a click on the mark reports removal instead of a tap.
class KorvoFilterChip : public QWidget {
    Q_OBJECT
public:
    explicit KorvoFilterChip(const QString &label, bool selected = false, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setIcon(KorvoIcon icon);
    void setRemovable(bool removable);
    void setShape(KorvoChipShape shape);
    QColor backgroundColor() const;
    QColor borderColor() const;
    // Where the remove mark sits (empty without one).
    QRect removeMarkRect() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_label;
    bool m_selected;
    bool m_removable = false;
    KorvoIcon m_icon = KorvoIcon::none;
    KorvoChipShape m_shape = KorvoChipShape::pill;
    korvo_ui::Transition *m_hover;
};

struct KorvoSegment {
    QVariant value;
    QString label;
    KorvoIcon icon = KorvoIcon::none;
};

// A segmented choice; a click reports the segment's value, also when it is already selected.
class KorvoSegmented : public QWidget {
    Q_OBJECT
public:
    explicit KorvoSegmented(QList<KorvoSegment> segments, QVariant value = {}, QWidget *parent = nullptr);

    void setValue(const QVariant &value);
    QVariant value() const { return m_value; }
    // -1 when no segment holds the value.
    int selectedIndex() const;
    QRect segmentRect(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void changed(const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<double> segmentWidths() const;
    QList<KorvoSegment> m_segments;
    QVariant m_value;
};

// The three-language switch of the sign-in and onboarding bars; only the language part of the
// current code is compared ("ar-DZ" marks "ع").
class LanguageSwitchPill : public QWidget {
    Q_OBJECT
public:
    explicit LanguageSwitchPill(const QString &currentCode, bool onDark = false, QWidget *parent = nullptr);

    void setCurrentCode(const QString &code);
    // "ar", "en" or "fr", or empty when the current code is none of them.
    QString currentLanguage() const;
    QRect languageRect(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void languageSelected(const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_code;
    bool m_onDark;
};

} // namespace korvo
