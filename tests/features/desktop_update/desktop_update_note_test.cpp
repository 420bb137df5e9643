#include "features/desktop_update/data/desktop_update_note.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {

DesktopUpdateNote duNote(const char *title, std::optional<QString> body = std::nullopt)
{
    return { QString::fromUtf8(title), std::move(body) };
}

struct DuNotesCase {
    const char *name;
    QString text;
    QList<DesktopUpdateNote> expected;
};

TEST(DesktopUpdateNoteTest, ParsesMarkersLinesAndParagraphs)
{
    const QList<DuNotesCase> cases = {
        { "two bullet lines", QStringLiteral("- Faster start\r\n- Fewer clicks"),
            { duNote("Faster start"), duNote("Fewer clicks") } },
        { "paragraphs keep the markers of their further lines",
            QStringLiteral("* Printing\nReceipts print faster\n- on every printer\n \t\n2) Sync\nQuieter"),
            { duNote("Printing", QStringLiteral("Receipts print faster\n- on every printer")),
                duNote("Sync", QStringLiteral("Quieter")) } },
        { "numbers lose their marker only with a blank",
            QString::fromUtf8("1) One\n\u0661. Two\n12.5% off\n**Bold** stays"),
            { duNote("One"), duNote("Two"), duNote("12.5% off"), duNote("**Bold** stays") } },
        { "a marker alone gives nothing", QStringLiteral("-\n\u2022 Kept\n  \n"), { duNote("Kept") } },
        { "a bare marker heading gives its lines as the title",
            QStringLiteral("-\nFirst line\nSecond line\n\nNext"),
            { duNote("First line\nSecond line"), duNote("Next") } },
        { "blanks only", QStringLiteral(" \r\n\t\n "), {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopUpdateNote::parse(c.text), c.expected) << c.name;
}

} // namespace
} // namespace korvo
