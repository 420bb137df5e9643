#pragma once

#include "core/party/party_input.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>

namespace korvo {

class KorvoTextField;
class KorvoSegmented;
class CustomTextFormField;

// The opening balance of the desktop add-party forms: the amount, then which way it points.
class OpeningBalanceDesktopField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        OpeningBalanceSide side = OpeningBalanceSide::owes;
        std::function<void(OpeningBalanceSide)> onSideChanged;
        QString errorText; // computed by the form
        std::function<void()> onChanged;
    };
    explicit OpeningBalanceDesktopField(Options options, QWidget *parent = nullptr);
    KorvoTextField *field() const { return m_field; }
    KorvoSegmented *sides() const { return m_sides; }
    QString text() const;

private:
    KorvoTextField *m_field;
    KorvoSegmented *m_sides;
};

// The same input in the older phone forms; its validator shows the translated error.
class OpeningBalanceMobileField : public QWidget {
    Q_OBJECT
public:
    OpeningBalanceMobileField(OpeningBalanceSide side, std::function<void(OpeningBalanceSide)> onSideChanged,
        QWidget *parent = nullptr);
    CustomTextFormField *field() const { return m_field; }
    QList<QAbstractButton *> chips() const { return m_chips; }

private:
    CustomTextFormField *m_field;
    QList<QAbstractButton *> m_chips;
};

// One side chip of the phone field, in the older styling.
class OpeningBalanceChoiceChip : public QAbstractButton {
    Q_OBJECT
public:
    OpeningBalanceChoiceChip(const QString &label, bool selected, QWidget *parent = nullptr);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected;
};

} // namespace korvo
