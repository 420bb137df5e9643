#pragma once

#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QWidget>

class QLineEdit;

namespace korvo {

class InvoiceProductSelectionCubit;
class PosScanHandler;

// The point of sale's framed one-line field: a leading icon, the hint, and at its end a clear
// button while it holds text, else the key label of its shortcut. 50 px times the text scale.
class PosTextField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        KorvoIcon icon = KorvoIcon::search;
        QString hint;
        // Shown at the end while the field is empty; none hides it.
        QString keyLabel;
        double height = 50;
    };
    explicit PosTextField(Options options, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QAbstractButton *clearButton() const { return m_clear; }
    QString text() const;
    // Sets the text without reporting an edit.
    void setTextQuietly(const QString &text);
    // The frame is accented (the search field's result list is open).
    void setAccented(bool on);
    bool isAccented() const { return m_accented; }
    bool keyLabelShown() const;

Q_SIGNALS:
    // Every change the cashier makes.
    void edited(const QString &text);
    // The clear button was pressed (the field is already empty).
    void cleared();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshEnd();

    Options m_options;
    QLineEdit *m_edit;
    QAbstractButton *m_clear;
    QWidget *m_keyLabel;
    QWidget *m_icon;
    bool m_accented = false;
};

// The toolbar's square icon button: accent fill while selected; its tooltip ends with the key
// label of its shortcut.
class PosIconButton : public QAbstractButton {
    Q_OBJECT
public:
    PosIconButton(
        KorvoIcon icon, const QString &label, const QString &keyLabel = {}, QWidget *parent = nullptr);
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }
    void setIcon(KorvoIcon icon, const QString &label);
    QSize sizeHint() const override;

    // "label (keys)", or the label alone without keys.
    static QString tooltipFor(const QString &label, const QString &keyLabel);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoIcon m_icon;
    QString m_keyLabel;
    bool m_selected = false;
};

// The controls the grid toolbar and the search-only header share.
namespace pos_toolbar {
// The barcode field, wired both ways to the scan handler; its clear button also searches for
// nothing at once.
PosTextField *barcodeField(
    PosScanHandler &scans, InvoiceProductSelectionCubit &picker, const QString &keyLabel);
// Sales and quotations only; null for other types.
PosIconButton *customAmountButton(const QString &invoiceType, const QString &keyLabel);
// Null unless products can be added from the screen; a press starts the add-product flow.
PosIconButton *newProductButton(PosScanHandler &scans, const QString &keyLabel);
} // namespace pos_toolbar

} // namespace korvo
