#include "core/services/pin_code_checker.h"

namespace korvo {

namespace {
namespace pin_code_checker {

class RefusingChecker : public PinCodeChecker {
public:
    QCoro::Task<bool> verifyPinCode(QString) override { co_return false; }
    QCoro::Task<bool> enablePinCode(QString) override { co_return false; }
    QCoro::Task<bool> changePinCode(QString, QString) override { co_return false; }
};

PinCodeChecker *gRegistered = nullptr;

} // namespace pin_code_checker
} // namespace

PinCodeChecker::~PinCodeChecker() = default;

PinCodeChecker &PinCodeChecker::instance()
{
    static pin_code_checker::RefusingChecker fallback;
    return pin_code_checker::gRegistered ? *pin_code_checker::gRegistered : fallback;
}

void PinCodeChecker::setInstance(PinCodeChecker *checker)
{
    pin_code_checker::gRegistered = checker;
}

} // namespace korvo
