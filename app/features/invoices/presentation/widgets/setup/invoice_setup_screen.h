#pragma once

#include "features/invoices/data/services/invoice_setup_check.h"

#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;

namespace korvo {

class KorvoLabel;
class KorvoProgress;

enum class SetupStepState { done, todo, unassigned, locked };

// One step of the checklist: its number, title, hint, what stands in the way and the add
// button.
class SetupStepCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int number = 1;
        MasterDataKind kind = MasterDataKind::category;
        SetupStepState state = SetupStepState::todo;
        std::function<void()> onAdd;
        bool optional = false;
        // Shown for an unassigned step in place of "master_data.not_assigned".
        std::optional<QString> note;
        // The user holds the kind's add right.
        bool canAdd = false;
        // An add button is offered (the right, and the add page exists).
        bool offersAdd = false;
    };
    explicit SetupStepCard(Options options, QWidget *parent = nullptr);

    SetupStepState state() const { return m_options.state; }
    QString titleText() const;
    // Empty when the card says nothing more.
    QString message() const;
    // Null when the card offers none.
    QAbstractButton *addButton() const { return m_add; }
    // The "optional" or "done" chip, empty without one.
    QString chipText() const { return m_chip; }
    // The message for a state, its note and the right; none when the card says nothing.
    static std::optional<QString> messageFor(
        SetupStepState state, const std::optional<QString> &note, bool canAdd);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    KorvoLabel *m_title;
    KorvoLabel *m_message = nullptr;
    QAbstractButton *m_add = nullptr;
    QString m_chip;
};

// The checklist the invoice screens stand behind: four steps with their progress.
class InvoiceSetupScreen : public QWidget {
    Q_OBJECT
public:
    struct Options {
        InvoiceSetupStatus status;
        std::function<void(MasterDataKind)> onAdd;
        std::function<void()> onClose;
        // The right and the offer of each kind's add page.
        std::function<bool(MasterDataKind)> canAdd;
        std::function<bool(MasterDataKind)> offersAdd;
    };
    explicit InvoiceSetupScreen(Options options, QWidget *parent = nullptr);

    static SetupStepState stateOf(const InvoiceSetupStatus &status, MasterDataKind kind);
    static constexpr int kSteps = 4;
    int doneSteps() const { return m_done; }
    QString progressText() const;
    KorvoProgress *progressBar() const { return m_bar; }
    SetupStepCard *card(MasterDataKind kind) const;
    QAbstractButton *closeButton() const { return m_close; }

private:
    InvoiceSetupStatus m_status;
    int m_done = 0;
    KorvoLabel *m_progress;
    KorvoProgress *m_bar;
    QAbstractButton *m_close;
    QList<SetupStepCard *> m_cards;
};

} // namespace korvo
