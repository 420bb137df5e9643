#include "features/printing/data/labels/product_qr_service.h"

#include <QRandomGenerator>
#include <stdexcept>

namespace korvo::printing {

BarcodeTakenCheck::~BarcodeTakenCheck() = default;

QCoro::Task<bool> NoBarcodeTakenCheck::isBarcodeTaken(QString)
{
    co_return true;
}

ProductQrService::ProductQrService(std::shared_ptr<BarcodeTakenCheck> check, DigitSource digits)
    : m_check(check ? std::move(check) : std::make_shared<NoBarcodeTakenCheck>())
    , m_digits(std::move(digits))
{
    if (!m_digits) {
        m_digits = [] {
            QList<int> out;
            for (int i = 0; i < 12; ++i) {
                out.append(int(QRandomGenerator::system()->bounded(10)));
            }
            return out;
        };
    }
}

int ProductQrService::ean13Checksum(const QList<int> &digits)
{
    if (digits.size() != 12) {
        throw std::invalid_argument("EAN-13 checksum requires exactly 12 digits");
    }
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        sum += (i % 2 == 0 ? 1 : 3) * digits[i];
    }
    return (10 - sum % 10) % 10;
}

QCoro::Task<QString> ProductQrService::generateUniqueProductQr(int maxRetries)
{
    for (int attempt = 0; attempt < maxRetries; ++attempt) {
        const QList<int> digits = m_digits();
        QString code;
        for (const int d : digits) {
            code.append(QChar(u'0' + d));
        }
        code.append(QChar(u'0' + ean13Checksum(digits)));
        auto lookup = m_check->isBarcodeTaken(code);
        if (!co_await lookup) {
            co_return code;
        }
    }
    co_return QString();
}

} // namespace korvo::printing
