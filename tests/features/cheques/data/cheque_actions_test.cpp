#include "database/tables/money_tables.h"
#include "features/cheques/data/cheque_actions.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::chequeActionAllowed;
using korvo::chequeStatusAfter;

Cheque cheque(const char *direction, const char *status, const char *kind = "cheque")
{
    Cheque c;
    c.direction = QString::fromLatin1(direction);
    c.status = QString::fromLatin1(status);
    c.kind = QString::fromLatin1(kind);
    return c;
}

TEST(ChequeActions, AllowedByDirectionKindAndStatus)
{
    struct Case {
        ChequeAction action;
        const char *direction;
        const char *status;
        const char *kind;
        bool allowed;
    };
    const Case cases[] = {
        { ChequeAction::Collect, "in", "in_hand", "cheque", true },
        { ChequeAction::Collect, "out", "issued", "cheque", false },
        { ChequeAction::Clear, "out", "issued", "cheque", true },
        { ChequeAction::Clear, "in", "in_hand", "cheque", false },
        { ChequeAction::UndoClearing, "out", "cleared", "cheque", true },
        { ChequeAction::Bounce, "in", "collected", "cheque", true },
        { ChequeAction::Bounce, "out", "cleared", "cheque", false },
        { ChequeAction::Cancel, "out", "issued", "cheque", true },
        { ChequeAction::Cancel, "in", "collected", "cheque", false },
        { ChequeAction::Lose, "in", "in_hand", "cheque", true },
        { ChequeAction::Lose, "out", "issued", "cheque", false },
        { ChequeAction::Replace, "in", "in_hand", "cheque", true },
        { ChequeAction::Replace, "in", "bounced", "cheque", false },
        { ChequeAction::Review, "in", "legacy", "cheque", true },
        { ChequeAction::Review, "in", "in_hand", "cheque", false },
        // A transfer takes only collect and cancel.
        { ChequeAction::Collect, "in", "in_hand", "transfer", true },
        { ChequeAction::Cancel, "in", "in_hand", "transfer", true },
        { ChequeAction::Bounce, "in", "in_hand", "transfer", false },
        { ChequeAction::Lose, "in", "in_hand", "transfer", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(toWire(c.action).toStdString() + " " + c.direction + " " + c.status + " " + c.kind);
        EXPECT_EQ(chequeActionAllowed(c.action, cheque(c.direction, c.status, c.kind)), c.allowed);
    }
    EXPECT_EQ(chequeStatusAfter(ChequeAction::UndoClearing, cheque("out", "cleared")), ChequeStatus::Issued);
    EXPECT_EQ(chequeStatusAfter(ChequeAction::Collect, cheque("out", "issued")), std::nullopt);
    EXPECT_EQ(chequeStatusAfter(ChequeAction::Review, cheque("in", "legacy")), std::nullopt);
}

} // namespace
