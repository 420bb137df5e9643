#pragma once

#include "design/components/korvo_controls.h"
#include "design/statement/entry_card_shell.h"

#include <QWidget>
#include <optional>

namespace korvo {

struct InvoiceSettlement;

// A document number in small grey tabular figures on a light chip.
class DocNumberChip : public QWidget {
    Q_OBJECT
public:
    explicit DocNumberChip(const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// A line's note in a light box behind a notes icon, at most two lines.
class EntryNote : public QWidget {
    Q_OBJECT
public:
    explicit EntryNote(const QString &text, QWidget *parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// "Balance after" at the start; at the end the change the line made and the balance.
class BalanceAfterRow : public QWidget {
    Q_OBJECT
public:
    // What the change chip shows: "no effect" below half a cent, else a sign and the size.
    struct ChangeChip {
        bool noEffect = false;
        // "+" or "−" (U+2212); empty without effect.
        QString sign;
        double amount = 0;
        QColor ink;
        QColor background;
    };
    static ChangeChip changeChip(double balanceChange);

    explicit BalanceAfterRow(const StatementEntry &entry, QWidget *parent = nullptr);
};

// The paid state of an invoice line as a badge with a dot.
class SettlementPill : public KorvoBadge {
    Q_OBJECT
public:
    struct Look {
        QString key;
        KorvoBadgeVariant variant;
        bool operator==(const Look &) const = default;
    };
    static Look lookOf(const InvoiceSettlement &settlement);
    explicit SettlementPill(const InvoiceSettlement &settlement, QWidget *parent = nullptr);
};

// A label and an amount side by side, at the start or at the end of its cell.
class LabeledAmount : public QWidget {
    Q_OBJECT
public:
    // The colour is read at paint time.
    LabeledAmount(const QString &label, double amount, std::function<QColor()> color, bool atEnd,
        QWidget *parent = nullptr);
    double amount() const { return m_amount; }

private:
    double m_amount;
};

// How much of an invoice is paid: a bar, then the paid and the remaining amounts.
class SettlementBar : public QWidget {
    Q_OBJECT
public:
    explicit SettlementBar(const InvoiceSettlement &settlement, QWidget *parent = nullptr);
    KorvoProgress *progress() const { return m_progress; }
    LabeledAmount *paid() const { return m_paid; }
    LabeledAmount *remaining() const { return m_remaining; }

private:
    KorvoProgress *m_progress;
    LabeledAmount *m_paid;
    LabeledAmount *m_remaining;
};

// A statement line as a card (the customer statement): kind tile, title with its number and
// paid state, meta line and amount; the settlement bar of an open invoice, the note and, when
// asked, the balance after the line.
class StatementEntryCard : public EntryCardShell {
    Q_OBJECT
public:
    StatementEntryCard(const StatementEntry &entry, bool showBalanceAfter, std::function<void()> onTap,
        QList<StatementCardAction> actions, int maxInline, QWidget *parent = nullptr);
    const StatementEntry &entry() const { return m_entry; }

private:
    StatementEntry m_entry;
};

} // namespace korvo
