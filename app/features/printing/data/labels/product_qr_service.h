#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace korvo::printing {

// Whether any product, unit, variation or extra barcode already holds a code (under all its
// GTIN forms). The catalogue's scanner lookup provides it.
class BarcodeTakenCheck {
public:
    virtual ~BarcodeTakenCheck();
    virtual QCoro::Task<bool> isBarcodeTaken(QString code) = 0;
};

// Stands in while no catalogue lookup is registered: every code counts as taken, so no code
// is ever handed out unchecked.
class NoBarcodeTakenCheck : public BarcodeTakenCheck {
public:
    QCoro::Task<bool> isBarcodeTaken(QString code) override;
};

// New random EAN-13 codes for products that have none.
class ProductQrService {
public:
    // Twelve digits 0..9 each; the default draws from the system's secure source.
    using DigitSource = std::function<QList<int>()>;

    explicit ProductQrService(std::shared_ptr<BarcodeTakenCheck> check, DigitSource digits = {});

    // A free code, or the empty text when every try drew a taken one. A failing lookup
    // reaches the caller.
    QCoro::Task<QString> generateUniqueProductQr(int maxRetries = 13);

    // The GS1 check digit of exactly 12 digits; std::invalid_argument otherwise.
    static int ean13Checksum(const QList<int> &digits);

private:
    std::shared_ptr<BarcodeTakenCheck> m_check;
    DigitSource m_digits;
};

} // namespace korvo::printing
