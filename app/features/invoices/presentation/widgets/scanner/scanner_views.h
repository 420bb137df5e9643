#pragma once

#include "core/camera/barcode_camera.h"
#include "core/document/barcode_element.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;

namespace korvo {

struct InvoiceDetailsModel;
class KorvoLabel;

// The invoice's own barcode on its details page, so a printed receipt can be scanned back.
// Nothing shows for an invoice without an encodable identifier, or while invoices do not
// show their barcode.
class InvoiceBarcodeCard : public QWidget {
    Q_OBJECT
public:
    // `showBarcode` answers the "invoice_show_barcode" setting; it is asked once.
    InvoiceBarcodeCard(
        const InvoiceDetailsModel &invoice, std::function<bool()> showBarcode, QWidget *parent = nullptr);

    std::optional<QString> value() const { return m_value; }
    // Whether the card shows anything.
    bool isShown() const { return m_shown; }
    // Whether the value could be drawn as bars.
    bool hasBars() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_value;
    bool m_shown = false;
    QWidget *m_bars = nullptr;
};

// Stands in for the camera preview when the camera scanner cannot start.
class CameraScannerError : public QWidget {
    Q_OBJECT
public:
    explicit CameraScannerError(CameraError error, QWidget *parent = nullptr);
    // The translated message shown.
    QString message() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoLabel *m_message;
};

// Warns under a barcode field when its text has the shape of a GTIN but a wrong check digit;
// follows the field as it is typed in.
class GtinCheckDigitHint : public QWidget {
    Q_OBJECT
public:
    explicit GtinCheckDigitHint(QLineEdit *field, QWidget *parent = nullptr);
    bool isWarning() const { return m_warning; }

private:
    void follow(const QString &text);

    bool m_warning = false;
};

} // namespace korvo
