#pragma once

#include "core/keyboard/physical_key.h"

#include <QString>
#include <Qt>
#include <optional>

class QKeyEvent;

namespace korvo {

enum class CalculatorOp { add, subtract, multiply, divide };

// The text shown for an operation in the expression line.
QString calculatorOpSymbol(CalculatorOp op);

// The twenty keys of the keypad. Digits take their own value as index; every key after
// `decimal` has an index above 10, which the keypad's colours rely on.
enum class CalculatorKey {
    d0,
    d1,
    d2,
    d3,
    d4,
    d5,
    d6,
    d7,
    d8,
    d9,
    decimal,
    add,
    subtract,
    multiply,
    divide,
    equals,
    percent,
    sign,
    backspace,
    clear,
};

// What the calculator reads of one key event: the characters, the logical key, the modifiers
// and the key's position (the same on every layout).
struct CalculatorKeyInput {
    QString text;
    int logicalKey = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    PhysicalKey physicalKey = PhysicalKey::unidentified;

    static CalculatorKeyInput of(const QKeyEvent &event);
};

class CalculatorEngine;

namespace calculator_key {
QString label(CalculatorKey key);
int index(CalculatorKey key);
void applyTo(CalculatorKey key, CalculatorEngine &engine);
// The key an event stands for, or none (shortcuts with Control, Meta or Alt pass through).
std::optional<CalculatorKey> fromKeyEvent(const CalculatorKeyInput &event);
// The digit of a digit key of the main row or the number pad, by position.
std::optional<int> digitOf(PhysicalKey key);
} // namespace calculator_key

// A pocket calculator evaluated strictly left to right: 2 + 3 × 4 = 20. Every outcome is in
// its fields; a result that is not finite puts it into the error state.
class CalculatorEngine {
public:
    const QString &display() const { return m_display; }
    std::optional<double> accumulator() const { return m_accumulator; }
    std::optional<CalculatorOp> pendingOp() const { return m_pendingOp; }
    bool typing() const { return m_typing; }
    bool operandEntered() const { return m_operandEntered; }
    bool hasError() const { return m_hasError; }
    const QString &expression() const { return m_expression; }
    // The display as a number; 0 when it does not read as one.
    double value() const;

    void digit(int d);
    void decimal();
    void setOperator(CalculatorOp op);
    void equals();
    void percent();
    void toggleSign();
    void backspace();
    void clear();

    // Whole numbers below 1e15 in full, else 12 significant digits in their shortest form
    // (0.1 + 0.2 shows 0.3); exponent form from 1e21 and below 1e-6; "" when not finite.
    static QString format(double x);

    static constexpr int maxDigits = 15;

private:
    static double read(const QString &text);
    // False after putting the engine into the error state.
    bool finite(double v);
    void beforeTyping();

    QString m_display = QStringLiteral("0");
    std::optional<double> m_accumulator;
    std::optional<CalculatorOp> m_pendingOp;
    bool m_typing = false;
    bool m_operandEntered = false;
    bool m_hasError = false;
    QString m_expression;
};

} // namespace korvo
