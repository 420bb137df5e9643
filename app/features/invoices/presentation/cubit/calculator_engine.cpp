#include "features/invoices/presentation/cubit/calculator_engine.h"

#include <QKeyEvent>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace korvo {

namespace {
namespace calculator_engine_detail {

double apply(CalculatorOp op, double a, double b)
{
    switch (op) {
    case CalculatorOp::add:
        return a + b;
    case CalculatorOp::subtract:
        return a - b;
    case CalculatorOp::multiply:
        return a * b;
    case CalculatorOp::divide:
        return a / b;
    }
    return a;
}

int digitCount(const QString &text)
{
    int count = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            ++count;
        }
    }
    return count;
}

// The shortest text that reads back as x, laid out as a script language prints numbers:
// plain from 1e-6 up to below 1e21, exponent form with an explicit sign outside.
QString shortestPlain(double x)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const auto e = sci.find('e');
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const int k = int(digits.size());
    const int n = exponent + 1;
    std::string out;
    if (k <= n && n <= 21) {
        out = digits + std::string(size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, size_t(n)) + '.' + digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        out = "0." + std::string(size_t(-n), '0') + digits;
    } else {
        out = digits.substr(0, 1);
        if (k > 1) {
            out += '.' + digits.substr(1);
        }
        out += 'e';
        out += (n - 1 >= 0) ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    if (x < 0) {
        out.insert(out.begin(), '-');
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace calculator_engine_detail
} // namespace

QString calculatorOpSymbol(CalculatorOp op)
{
    switch (op) {
    case CalculatorOp::add:
        return QStringLiteral("+");
    case CalculatorOp::subtract:
        return QStringLiteral("−");
    case CalculatorOp::multiply:
        return QStringLiteral("×");
    case CalculatorOp::divide:
        return QStringLiteral("÷");
    }
    return {};
}

// The display only ever holds what the keys and format() put there: Latin digits, a sign, a
// point and, for very large or small results, an exponent.
double CalculatorEngine::read(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    double v = 0;
    const auto res = std::from_chars(latin.constData(), latin.constData() + latin.size(), v);
    if (res.ec != std::errc() || res.ptr != latin.constData() + latin.size() || !std::isfinite(v)) {
        return 0;
    }
    return v;
}

double CalculatorEngine::value() const
{
    return read(m_display);
}

bool CalculatorEngine::finite(double v)
{
    if (std::isfinite(v)) {
        return true;
    }
    m_hasError = true;
    m_display = QStringLiteral("0");
    m_accumulator.reset();
    m_pendingOp.reset();
    m_typing = false;
    m_operandEntered = false;
    return false;
}

void CalculatorEngine::beforeTyping()
{
    if (m_hasError) {
        clear();
    }
}

void CalculatorEngine::digit(int d)
{
    beforeTyping();
    const QChar c(u'0' + char16_t(qBound(0, d, 9)));
    if (m_typing) {
        if (m_display == u"0") {
            m_display = c;
        } else if (m_display == u"-0") {
            m_display = QStringLiteral("-") + c;
        } else if (calculator_engine_detail::digitCount(m_display) < maxDigits) {
            m_display += c;
        }
    } else {
        m_display = c;
        m_typing = true;
        if (!m_pendingOp) {
            m_expression.clear();
        }
    }
    if (m_pendingOp) {
        m_operandEntered = true;
    }
}

void CalculatorEngine::decimal()
{
    beforeTyping();
    if (m_typing) {
        if (!m_display.contains(u'.')) {
            m_display += u'.';
        }
    } else {
        m_display = QStringLiteral("0.");
        m_typing = true;
        if (!m_pendingOp) {
            m_expression.clear();
        }
    }
    if (m_pendingOp) {
        m_operandEntered = true;
    }
}

void CalculatorEngine::setOperator(CalculatorOp op)
{
    if (m_hasError) {
        return;
    }
    double v = 0;
    if (!m_pendingOp || !m_accumulator || m_operandEntered) {
        v = value();
        if (m_pendingOp && m_accumulator) {
            v = calculator_engine_detail::apply(*m_pendingOp, *m_accumulator, v);
            if (!finite(v)) {
                return;
            }
        }
        m_accumulator = v;
        m_pendingOp = op;
        m_typing = false;
        m_operandEntered = false;
        m_display = format(v);
    } else {
        // An operator right after another one replaces it.
        m_pendingOp = op;
        v = *m_accumulator;
    }
    m_expression = format(v) + u' ' + calculatorOpSymbol(op);
}

void CalculatorEngine::equals()
{
    if (m_hasError) {
        return;
    }
    m_typing = false;
    if (!m_pendingOp || !m_accumulator) {
        m_expression = m_display + QStringLiteral(" =");
        m_display = format(value());
        return;
    }
    const double a = *m_accumulator;
    const double b = value();
    const double v = calculator_engine_detail::apply(*m_pendingOp, a, b);
    m_expression
        = format(a) + u' ' + calculatorOpSymbol(*m_pendingOp) + u' ' + format(b) + QStringLiteral(" =");
    m_pendingOp.reset();
    m_accumulator.reset();
    m_operandEntered = false;
    if (!finite(v)) {
        return;
    }
    m_display = format(v);
}

void CalculatorEngine::percent()
{
    if (m_hasError) {
        return;
    }
    double v = value();
    const bool ofLeft
        = m_accumulator && (m_pendingOp == CalculatorOp::add || m_pendingOp == CalculatorOp::subtract);
    v = ofLeft ? *m_accumulator * v / 100 : v / 100;
    m_display = format(v);
    m_typing = false;
    if (m_pendingOp) {
        m_operandEntered = true;
    }
}

void CalculatorEngine::toggleSign()
{
    if (m_hasError || value() == 0) {
        return;
    }
    if (m_display.startsWith(u'-')) {
        m_display.remove(0, 1);
    } else {
        m_display.prepend(u'-');
    }
    if (m_pendingOp) {
        m_operandEntered = true;
    }
}

void CalculatorEngine::backspace()
{
    if (m_hasError) {
        clear();
        return;
    }
    if (!m_typing) {
        return;
    }
    m_display.chop(1);
    if (m_display.isEmpty() || m_display == u"-") {
        m_display = QStringLiteral("0");
    }
}

void CalculatorEngine::clear()
{
    *this = CalculatorEngine();
}

QString CalculatorEngine::format(double x)
{
    if (!std::isfinite(x)) {
        return {};
    }
    if (x == 0) {
        return QStringLiteral("0");
    }
    if (std::trunc(x) == x && std::fabs(x) < 1e15) {
        return QString::number(static_cast<qint64>(x));
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.11e", x);
    const double rounded = std::strtod(buf, nullptr);
    QString text = calculator_engine_detail::shortestPlain(rounded);
    if (text.endsWith(QStringLiteral(".0"))) {
        text.chop(2);
    }
    return text;
}

namespace calculator_key {

QString label(CalculatorKey key)
{
    const int i = index(key);
    if (i <= 9) {
        return QString::number(i);
    }
    switch (key) {
    case CalculatorKey::decimal:
        return QStringLiteral(".");
    case CalculatorKey::add:
        return calculatorOpSymbol(CalculatorOp::add);
    case CalculatorKey::subtract:
        return calculatorOpSymbol(CalculatorOp::subtract);
    case CalculatorKey::multiply:
        return calculatorOpSymbol(CalculatorOp::multiply);
    case CalculatorKey::divide:
        return calculatorOpSymbol(CalculatorOp::divide);
    case CalculatorKey::equals:
        return QStringLiteral("=");
    case CalculatorKey::percent:
        return QStringLiteral("%");
    case CalculatorKey::sign:
        return QStringLiteral("±");
    case CalculatorKey::backspace:
        return QStringLiteral("⌫");
    case CalculatorKey::clear:
        return QStringLiteral("C");
    default:
        return {};
    }
}

int index(CalculatorKey key)
{
    return static_cast<int>(key);
}

void applyTo(CalculatorKey key, CalculatorEngine &engine)
{
    const int i = index(key);
    if (i <= 9) {
        engine.digit(i);
        return;
    }
    switch (key) {
    case CalculatorKey::decimal:
        engine.decimal();
        break;
    case CalculatorKey::add:
        engine.setOperator(CalculatorOp::add);
        break;
    case CalculatorKey::subtract:
        engine.setOperator(CalculatorOp::subtract);
        break;
    case CalculatorKey::multiply:
        engine.setOperator(CalculatorOp::multiply);
        break;
    case CalculatorKey::divide:
        engine.setOperator(CalculatorOp::divide);
        break;
    case CalculatorKey::equals:
        engine.equals();
        break;
    case CalculatorKey::percent:
        engine.percent();
        break;
    case CalculatorKey::sign:
        engine.toggleSign();
        break;
    case CalculatorKey::backspace:
        engine.backspace();
        break;
    case CalculatorKey::clear:
        engine.clear();
        break;
    default:
        break;
    }
}

std::optional<CalculatorKey> fromKeyEvent(const CalculatorKeyInput &event)
{
    if (event.modifiers & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) {
        return std::nullopt;
    }
    const auto digitKey = [](int d) { return static_cast<CalculatorKey>(d); };
    if (event.text.size() == 1) {
        const char16_t c = event.text.at(0).unicode();
        if (c >= u'0' && c <= u'9') {
            return digitKey(c - u'0');
        }
        if (c >= 0x0660 && c <= 0x0669) {
            return digitKey(c - 0x0660);
        }
        if (c >= 0x06F0 && c <= 0x06F9) {
            return digitKey(c - 0x06F0);
        }
        switch (c) {
        case u'+':
            return CalculatorKey::add;
        case u'-':
        case 0x2212:
            return CalculatorKey::subtract;
        case u'*':
        case u'x':
        case u'X':
        case 0x00D7:
            return CalculatorKey::multiply;
        case u'/':
        case 0x00F7:
            return CalculatorKey::divide;
        case u'%':
        case 0x066A:
            return CalculatorKey::percent;
        case u'.':
        case u',':
        case 0x066B:
            return CalculatorKey::decimal;
        case u'=':
            return CalculatorKey::equals;
        default:
            break;
        }
    }
    const bool keypad = event.modifiers & Qt::KeypadModifier;
    switch (event.logicalKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Equal:
        return CalculatorKey::equals;
    case Qt::Key_Backspace:
        return CalculatorKey::backspace;
    case Qt::Key_Delete:
        return CalculatorKey::clear;
    case Qt::Key_Plus:
        if (keypad) {
            return CalculatorKey::add;
        }
        break;
    case Qt::Key_Minus:
        return CalculatorKey::subtract;
    case Qt::Key_Asterisk:
        if (keypad) {
            return CalculatorKey::multiply;
        }
        break;
    case Qt::Key_Slash:
        return CalculatorKey::divide;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return CalculatorKey::decimal;
    default:
        break;
    }
    if (!event.text.isEmpty()) {
        return std::nullopt;
    }
    if (const std::optional<int> digit = digitOf(event.physicalKey)) {
        return digitKey(*digit);
    }
    return std::nullopt;
}

std::optional<int> digitOf(PhysicalKey key)
{
    static constexpr PhysicalKey mainRow[10] = { PhysicalKey::digit0, PhysicalKey::digit1,
        PhysicalKey::digit2, PhysicalKey::digit3, PhysicalKey::digit4, PhysicalKey::digit5,
        PhysicalKey::digit6, PhysicalKey::digit7, PhysicalKey::digit8, PhysicalKey::digit9 };
    static constexpr PhysicalKey pad[10] = { PhysicalKey::numpad0, PhysicalKey::numpad1, PhysicalKey::numpad2,
        PhysicalKey::numpad3, PhysicalKey::numpad4, PhysicalKey::numpad5, PhysicalKey::numpad6,
        PhysicalKey::numpad7, PhysicalKey::numpad8, PhysicalKey::numpad9 };
    for (int d = 0; d < 10; ++d) {
        if (key == mainRow[d] || key == pad[d]) {
            return d;
        }
    }
    return std::nullopt;
}

} // namespace calculator_key

CalculatorKeyInput CalculatorKeyInput::of(const QKeyEvent &event)
{
    CalculatorKeyInput input;
    input.text = event.text();
    input.logicalKey = event.key();
    input.modifiers = event.modifiers();
    input.physicalKey = PhysicalKeys::fromNativeScanCode(event.nativeScanCode());
    return input;
}

} // namespace korvo
