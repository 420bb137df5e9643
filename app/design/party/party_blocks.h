#pragma once

#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace korvo {

class KorvoLabel;
class KorvoBadge;
class PartyContactChip;

// A 36 px circle in a tint holding an 18 px icon in an ink (info rows, receipt rows).
class PartyIconCircle : public QWidget {
public:
    PartyIconCircle(
        KorvoIcon icon, std::function<QColor()> ink, std::function<QColor()> tint, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoIcon m_icon;
    std::function<QColor()> m_ink;
    std::function<QColor()> m_tint;
};

// The top of a customer's or supplier's details: avatar, name, badges with a subtitle, and the
// contact chips below when there are any.
class PartyIdentityHeader : public QWidget {
    Q_OBJECT
public:
    PartyIdentityHeader(const std::optional<QString> &name, QList<QWidget *> badges,
        const std::optional<QString> &subtitle, QList<PartyContactChip *> chips, QWidget *parent = nullptr);
    QString shownName() const;
    QString avatarLetter() const;

private:
    KorvoLabel *m_name;
    QString m_letter;
};

// A pill holding an icon and a contact (phone, location); the whole pill is one tap target.
class PartyContactChip : public QAbstractButton {
    Q_OBJECT
public:
    PartyContactChip(KorvoIcon icon, const QString &text, std::function<void()> onTap,
        bool leftToRight = false, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoIcon m_icon;
    bool m_leftToRight;
};

// A labelled value in a circle-icon row; tapping runs onTap when one is given.
class PartyInfoRow : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        KorvoIcon icon = KorvoIcon::info;
        QString label; // translated by the caller
        QString value;
        std::function<void()> onTap;
        bool leftToRight = false;
        std::optional<QColor> valueColor;
        KorvoIcon trailingIcon = KorvoIcon::none;
    };
    explicit PartyInfoRow(Options options, QWidget *parent = nullptr);
    QString value() const { return m_options.value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
};

// Puts the text on the clipboard and confirms with a toast titled by the text itself.
void copyPartyInfo(QWidget *context, const QString &text);

// A titled box of rows separated by soft dividers; a count above 0 shows as a badge.
class PartyDetailsSection : public QWidget {
    Q_OBJECT
public:
    PartyDetailsSection(const QString &title, QList<QWidget *> children,
        std::optional<int> count = std::nullopt, QWidget *trailing = nullptr, QWidget *parent = nullptr);
    // Null without a badge.
    KorvoBadge *countBadge() const { return m_badge; }
    QWidget *box() const { return m_box; }

private:
    KorvoBadge *m_badge = nullptr;
    QWidget *m_box;
};

// A centred message inside a section (empty list, failed load).
class PartySectionMessage : public QWidget {
    Q_OBJECT
public:
    PartySectionMessage(KorvoIcon icon, const QString &text, const QString &subtitle = {}, bool error = false,
        QWidget *parent = nullptr);
    QString text() const { return m_text; }
    bool isError() const { return m_error; }

private:
    QString m_text;
    bool m_error;
};

// The loading placeholder of a section: a small brand spinner in a 96 px box.
class PartySectionLoading : public QWidget {
    Q_OBJECT
public:
    explicit PartySectionLoading(QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 96, 96 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_angle = 0;
};

} // namespace korvo
