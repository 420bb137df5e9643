#include "features/printing/data/edit_history.h"
#include "features/printing/data/invoice_template_edit_aids.h"

#include <gtest/gtest.h>

namespace {
namespace invoice_template_edit_aids_test {

using namespace korvo::printing;
using namespace std::chrono_literals;
using T = InvoiceElementType;

struct HistoryRig {
    std::chrono::steady_clock::time_point now {};
    EditHistory<InvoiceTemplate> history { [this] { return now; } };
    InvoiceTemplate shown;

    HistoryRig()
    {
        shown.id = QStringLiteral("t");
        for (const char *id : { "a", "b" }) {
            InvoiceTemplateElement e;
            e.id = QString::fromLatin1(id);
            e.type = T::customText;
            shown.elements.push_back(e);
        }
        shown = shown.renumbered();
    }
    // What an editor does on an edit: record the shown template under the edit's tag, show the new one.
    void edit(const InvoiceTemplate &next)
    {
        history.record(shown, invoiceTemplateEditTag(shown, next));
        shown = next;
    }
    void type(const char *id, const QString &text)
    {
        edit(shown.withElement(
            shown.elementById(QString::fromLatin1(id))->withProperty(QStringLiteral("text"), text)));
    }
    QString textOf(const char *id) const
    {
        return shown.elementById(QString::fromLatin1(id))
            ->properties.value(QStringLiteral("text"))
            .toString();
    }
    int undoAll()
    {
        int steps = 0;
        while (std::optional<InvoiceTemplate> previous = history.undo(shown)) {
            shown = *previous;
            ++steps;
        }
        return steps;
    }
};

TEST(EditHistory, SameTagEditsMergeWhileEachFollowsWithin700Ms)
{
    for (const auto &[pause, steps] : std::vector<std::pair<std::chrono::milliseconds, int>> {
             { 200ms, 1 }, { 699ms, 1 }, { 700ms, 3 }, { 800ms, 3 } }) {
        HistoryRig rig;
        rig.type("a", QStringLiteral("H"));
        rig.now += pause;
        rig.type("a", QStringLiteral("He"));
        rig.now += pause;
        rig.type("a", QStringLiteral("Hey"));
        EXPECT_EQ(rig.undoAll(), steps) << pause.count();
        EXPECT_EQ(rig.textOf("a"), QString()) << pause.count();
    }
    HistoryRig alternating;
    for (int i = 0; i < 4; ++i) {
        alternating.type(i % 2 ? "b" : "a", QString::number(i));
    }
    EXPECT_EQ(alternating.undoAll(), 4);
}

TEST(EditHistory, KeepsThirtyStepsAndRedoesWhatWasUndone)
{
    HistoryRig rig;
    for (int i = 0; i <= 30; ++i) {
        rig.type(i % 2 ? "b" : "a", QString::number(i)); // alternating tags never merge
    }
    EXPECT_EQ(rig.undoAll(), 30);
    EXPECT_EQ(rig.textOf("a"), QStringLiteral("0")); // the state before the first step is gone
    EXPECT_FALSE(rig.history.canUndo());
    ASSERT_TRUE(rig.history.canRedo());
    rig.shown = *rig.history.redo(rig.shown);
    EXPECT_EQ(rig.textOf("b"), QStringLiteral("1"));
    EXPECT_TRUE(rig.history.canUndo());
}

TEST(EditHistory, AnEditAfterAnUndoStartsItsOwnStepAndDropsTheRedo)
{
    HistoryRig rig;
    rig.type("a", QStringLiteral("x"));
    rig.type("a", QStringLiteral("xy"));
    rig.shown = *rig.history.undo(rig.shown);
    EXPECT_EQ(rig.textOf("a"), QString());
    rig.type("a", QStringLiteral("z")); // same tag, within the window, yet its own step
    EXPECT_FALSE(rig.history.canRedo());
    rig.type("a", QStringLiteral("zz")); // merges with "z" only
    EXPECT_EQ(rig.undoAll(), 1);
    EXPECT_EQ(rig.textOf("a"), QString());
}

TEST(InvoiceTemplateEditTag, NamesTheFirstDifference)
{
    HistoryRig rig;
    const InvoiceTemplate t = rig.shown;
    InvoiceTemplateElement table;
    table.id = QStringLiteral("tbl");
    table.type = T::itemsTable;
    const InvoiceTemplate withTable = [&] {
        InvoiceTemplate copy = t;
        copy.elements.push_back(table);
        return copy;
    }();
    const auto styled = [&](auto change) {
        InvoiceTemplateElement a = *t.elementById(QStringLiteral("a"));
        change(a.style);
        return t.withElement(a);
    };
    const auto renamed = [&] {
        InvoiceTemplate copy = t;
        copy.name = QStringLiteral("n");
        copy.paperSize = PaperSize::a4;
        return copy;
    }();
    const auto padded = [&] {
        InvoiceTemplate copy = t;
        copy.settings.paddingVertical = 9;
        return copy;
    }();
    const auto swappedId = [&] {
        InvoiceTemplate copy = t;
        copy.elements[1].id = QStringLiteral("c");
        return copy;
    }();
    const auto hidden = [&] {
        InvoiceTemplate copy = t;
        copy.elements[0].isVisible = false;
        return copy;
    }();
    const std::vector<std::pair<InvoiceTemplate, const char *>> cases {
        { renamed, "name" },
        { padded, "padding" },
        { withTable, "elements:3" },
        { t.withAdded(table), "elements:3" },
        { t.withoutElement(QStringLiteral("a")), "elements:1" },
        { swappedId, "elements:c" },
        { hidden, "visible:a" },
        { styled([](InvoiceElementStyle &s) { s.fontSize = 20; }), "font:a" },
        { styled([](InvoiceElementStyle &s) { s.textAlign = QStringLiteral("center"); }), "align:a" },
        { styled([](InvoiceElementStyle &s) { s.fontWeight = QStringLiteral("bold"); }), "weight:a" },
        { styled([](InvoiceElementStyle &s) { s.color = QStringLiteral("#FF0000"); }), "color:a" },
        { styled([](InvoiceElementStyle &s) { s.marginTop = 3; }), "style:a" },
        { t.withElement(
              t.elementById(QStringLiteral("b"))->withProperty(QStringLiteral("text"), QStringLiteral("x"))),
            "text:b" },
        { t.withElement(t.elementById(QStringLiteral("b"))->withProperty(QStringLiteral("size"), 3)),
            "props:b" },
        { withTable.withElement(
              table.withProperty(QStringLiteral("columns"), QVariantList { QStringLiteral("name") })),
            "props:tbl" },
        { t.withReorder(0, 2), "order" },
        { t, "order" },
    };
    for (const auto &[after, tag] : cases) {
        const InvoiceTemplate &before = QString::fromLatin1(tag).startsWith(u"props:tbl") ? withTable : t;
        EXPECT_EQ(invoiceTemplateEditTag(before, after), QString::fromLatin1(tag));
    }
    // A table whose columns change keeps its property count: the key names the edit.
    const InvoiceTemplate listed = withTable.withElement(
        table.withProperty(QStringLiteral("columns"), QVariantList { QStringLiteral("name") }));
    const InvoiceTemplate relisted
        = listed.withElement(listed.elementById(QStringLiteral("tbl"))
                                 ->withProperty(QStringLiteral("columns"),
                                     QVariantList { QStringLiteral("name"), QStringLiteral("total") }));
    EXPECT_EQ(invoiceTemplateEditTag(listed, relisted), QStringLiteral("columns:tbl"));
}

InvoiceTemplateElement warningElement(const char *id, T type, bool visible = true, double fontSize = 12)
{
    InvoiceTemplateElement e;
    e.id = QString::fromLatin1(id);
    e.type = type;
    e.isVisible = visible;
    e.style.fontSize = fontSize;
    return e;
}

InvoiceTemplate warningTemplate(
    std::vector<InvoiceTemplateElement> elements, PaperSize paper = PaperSize::mm58)
{
    InvoiceTemplate t;
    t.elements = std::move(elements);
    t.paperSize = paper;
    return t.renumbered();
}

QStringList keysOf(const InvoiceTemplate &t)
{
    QStringList keys;
    for (const InvoiceWarning &w : invoiceTemplateWarnings(t)) {
        keys << w.messageKey + QLatin1Char('@') + w.elementId.value_or(QString());
    }
    return keys;
}

TEST(InvoiceTemplateWarnings, ListTheProblemsInOrder)
{
    const InvoiceTemplateElement wide
        = warningElement("tbl", T::itemsTable)
              .withProperty(QStringLiteral("columns"),
                  QVariantList { QStringLiteral("name"), QStringLiteral("sku"), QStringLiteral("quantity"),
                      QStringLiteral("price"), QStringLiteral("total") });
    const InvoiceTemplateElement four = warningElement("tbl", T::itemsTable);
    const InvoiceTemplateElement total = warningElement("tot", T::total);
    const std::vector<std::pair<InvoiceTemplate, QStringList>> cases {
        { warningTemplate({}), { QStringLiteral("invoice_warning_empty@") } },
        { warningTemplate({ warningElement("x", T::total, false) }),
            { QStringLiteral("invoice_warning_empty@") } },
        { warningTemplate({ four, total }), {} },
        { warningTemplate({ four, warningElement("h", T::total, false), warningElement("n", T::notes) }),
            { QStringLiteral("invoice_warning_no_total@") } },
        { warningTemplate({ warningElement("n", T::notes, true, 7.5), total,
              warningElement("m", T::notes, true, 8), warningElement("o", T::notes, true, 2) }),
            { QStringLiteral("invoice_warning_no_items@"), QStringLiteral("invoice_warning_tiny_font@n"),
                QStringLiteral("invoice_warning_tiny_font@o") } },
        { warningTemplate({ wide, total }), { QStringLiteral("invoice_warning_wide_table@tbl") } },
        { warningTemplate({ wide, total }, PaperSize::mm80), {} },
        { warningTemplate({ four, total, warningElement("logo", T::companyLogo, false) }), {} },
        { warningTemplate({ four, total, warningElement("logo", T::companyLogo) }),
            { QStringLiteral("invoice_warning_logo_missing@logo") } },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(keysOf(cases[i].first), cases[i].second) << "case " << i;
    }
}

TEST(InvoiceTemplateWarnings, FixesApplyToTheCurrentTemplate)
{
    const InvoiceTemplate hiddenOnly = warningTemplate({ warningElement("x", T::notes, false) });
    const InvoiceTemplate filled = invoiceTemplateWarnings(hiddenOnly).front().fix(hiddenOnly);
    ASSERT_EQ(filled.elements.size(), 4u);
    EXPECT_EQ(filled.elements[1].type, T::invoiceTitle);
    EXPECT_EQ(filled.elements[2].type, T::itemsTable);
    EXPECT_EQ(filled.elements[3].type, T::total);
    EXPECT_EQ(filled.elements[3].style.fontWeight, QStringLiteral("bold"));
    EXPECT_EQ(filled.elements[3].orderIndex, 3);
    EXPECT_TRUE(keysOf(filled).isEmpty());

    const InvoiceTemplate withLogo = warningTemplate({ warningElement("tbl", T::itemsTable),
        warningElement("tot", T::total), warningElement("logo", T::companyLogo) });
    const InvoiceWarning logo = invoiceTemplateWarnings(withLogo).front();
    EXPECT_FALSE(logo.fix(withLogo).elementById(QStringLiteral("logo"))->isVisible);
    const InvoiceTemplate gone = withLogo.withoutElement(QStringLiteral("logo"));
    EXPECT_EQ(logo.fix(gone), gone); // the element it names is no longer there
}

} // namespace invoice_template_edit_aids_test
} // namespace
