#include "core/settings/preference_store.h"
#include "features/printing/data/invoice_template_json.h"
#include "features/printing/data/invoice_template_presets.h"
#include "features/printing/data/invoice_template_store.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/virtual_clock.h"

#include <QCoreApplication>
#include <QSet>
#include <gtest/gtest.h>

namespace {
namespace invoice_template_store_test {

using namespace korvo;
using namespace korvo::printing;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

struct StoreRig {
    MemoryPreferenceStore prefs;
    test::VirtualClock clock;
    PaperSize paper = PaperSize::mm58;
    std::unique_ptr<InvoiceTemplateService> service;

    InvoiceTemplateService &make()
    {
        service = std::make_unique<InvoiceTemplateService>(
            prefs, std::shared_ptr<Delay>(std::shared_ptr<Delay> {}, &clock), [this] { return paper; });
        return *service;
    }
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }
    void storeTemplates(const std::vector<InvoiceTemplate> &list)
    {
        Json json = Json::array();
        for (const InvoiceTemplate &t : list) {
            json.push_back(invoice_template_json::toJson(t));
        }
        test::await(
            prefs.setString(InvoiceTemplateService::templatesKey, QString::fromStdString(json.dump())));
    }
};

InvoiceTemplate storeTemplateOf(const char *id, PaperSize paper)
{
    InvoiceTemplate t;
    t.id = QString::fromLatin1(id);
    t.name = t.id;
    t.paperSize = paper;
    return t;
}

TEST(InvoiceTemplateService, AFirstStartSeedsOneReceiptAndWritesBothKeys)
{
    StoreRig rig;
    InvoiceTemplateService &service = rig.make();
    test::await(service.load());
    ASSERT_EQ(service.templates()->size(), 1u);
    const InvoiceTemplate &seeded = service.templates()->front();
    EXPECT_EQ(seeded.paperSize, PaperSize::mm58);
    EXPECT_EQ(seeded.name, QStringLiteral("invoice_preset_receipt"));
    EXPECT_EQ(service.defaultIds(), (std::map<QString, QString> { { QStringLiteral("mm58"), seeded.id } }));
    EXPECT_EQ(rig.prefs.writeCount(), 2);
    EXPECT_TRUE(rig.prefs.getString(InvoiceTemplateService::templatesKey).has_value());
    EXPECT_EQ(rig.prefs.getString(InvoiceTemplateService::defaultsKey),
        QStringLiteral("{\"mm58\":\"%1\"}").arg(seeded.id));
}

TEST(InvoiceTemplateService, AnUnreadableListIsSetAsideBeforeTheNextWrite)
{
    StoreRig rig;
    test::await(rig.prefs.setString(InvoiceTemplateService::templatesKey, QStringLiteral("[{\"id\":")));
    const int before = rig.prefs.writeCount();
    test::LogCapture log;
    InvoiceTemplateService &service = rig.make();
    test::await(service.load());
    EXPECT_TRUE(service.isLoaded());
    EXPECT_EQ(service.templates()->size(), 1u);
    EXPECT_EQ(rig.prefs.writeCount(), before); // nothing written while loading
    EXPECT_FALSE(log.lines().filter(QStringLiteral("could not be read")).isEmpty());

    InvoiceTemplate edited = service.templates()->front();
    edited.name = QStringLiteral("Mine");
    service.save(edited);
    test::await(service.flush());
    EXPECT_EQ(rig.prefs.getString(InvoiceTemplateService::backupKey), QStringLiteral("[{\"id\":"));
    EXPECT_NE(rig.prefs.getString(InvoiceTemplateService::templatesKey), QStringLiteral("[{\"id\":"));
    // Set aside once: a later write leaves the backup as it is.
    const int afterFirst = rig.prefs.writeCount();
    test::await(service.setDefault(edited));
    EXPECT_EQ(rig.prefs.writeCount(), afterFirst + 2);
}

TEST(InvoiceTemplateService, TheEarlierSingleDefaultBecomesTheDefaultOfItsPaper)
{
    StoreRig rig;
    rig.storeTemplates({ storeTemplateOf("a", PaperSize::mm58), storeTemplateOf("b", PaperSize::mm80) });
    test::await(rig.prefs.setString(InvoiceTemplateService::earlierDefaultKey, QStringLiteral("b")));
    InvoiceTemplateService &service = rig.make();
    test::await(service.load());
    EXPECT_EQ(service.defaultIds(),
        (std::map<QString, QString> { { QStringLiteral("mm80"), QStringLiteral("b") } }));
    EXPECT_EQ(service.defaultFor(PaperSize::mm80).id, QStringLiteral("b"));
    EXPECT_EQ(service.defaultFor(PaperSize::mm58).id, QStringLiteral("a"));
    // No a4 template and no a4 default: the first stored one, whatever its paper.
    EXPECT_EQ(service.defaultFor(PaperSize::a4).id, QStringLiteral("a"));
    rig.paper = PaperSize::mm80;
    EXPECT_EQ(service.defaultTemplate().id, QStringLiteral("b"));
}

TEST(InvoiceTemplateService, EditsAreWrittenOnce300MsAfterTheLastAndFlushWritesAtOnce)
{
    StoreRig rig;
    rig.storeTemplates({ storeTemplateOf("a", PaperSize::mm58) });
    InvoiceTemplateService &service = rig.make();
    test::await(service.load());
    const int base = rig.prefs.writeCount();
    InvoiceTemplate t = *service.byId(QStringLiteral("a"));
    t.name = QStringLiteral("one");
    service.save(t);
    EXPECT_EQ(service.byId(QStringLiteral("a"))->name, QStringLiteral("one")); // in memory at once
    rig.advance(100ms);
    t.name = QStringLiteral("two");
    service.save(t);
    rig.advance(299ms);
    EXPECT_EQ(rig.prefs.writeCount(), base);
    rig.advance(1ms);
    EXPECT_EQ(rig.prefs.writeCount(), base + 2);
    EXPECT_TRUE(rig.prefs.getString(InvoiceTemplateService::templatesKey)->contains(u"\"two\""));
    rig.advance(1000ms);
    EXPECT_EQ(rig.prefs.writeCount(), base + 2);

    t.name = QStringLiteral("three");
    service.save(t);
    test::await(service.flush());
    EXPECT_EQ(rig.prefs.writeCount(), base + 4);
    rig.advance(300ms); // the cancelled timer writes nothing more
    EXPECT_EQ(rig.prefs.writeCount(), base + 4);
}

TEST(InvoiceTemplateService, DeletingKeepsTheLastTemplateAndMovesTheDefaultWithinItsPaper)
{
    for (const PaperSize otherPaper : { PaperSize::mm58, PaperSize::a4 }) {
        StoreRig rig;
        rig.storeTemplates({ storeTemplateOf("a", PaperSize::mm58), storeTemplateOf("b", otherPaper) });
        InvoiceTemplateService &service = rig.make();
        test::await(service.load());
        test::await(service.setDefault(*service.byId(QStringLiteral("a"))));
        EXPECT_FALSE(test::await(service.remove(QStringLiteral("zz"))));
        const std::shared_ptr<const std::vector<InvoiceTemplate>> earlier = service.templates();
        EXPECT_TRUE(test::await(service.remove(QStringLiteral("a"))));
        EXPECT_EQ(earlier->size(), 2u); // a list handed out never changes
        ASSERT_EQ(service.templates()->size(), 1u);
        const bool samePaper = otherPaper == PaperSize::mm58;
        EXPECT_EQ(service.defaultIds().contains(QStringLiteral("mm58")), samePaper);
        EXPECT_FALSE(test::await(service.remove(QStringLiteral("b"))));
        EXPECT_EQ(service.templates()->size(), 1u);
    }
}

TEST(InvoiceTemplateService, NewTemplatesFromPresetsAndCopies)
{
    StoreRig rig;
    rig.storeTemplates({ storeTemplateOf("a", PaperSize::a5) });
    test::await(rig.prefs.setString(InvoiceTemplateService::defaultsKey, QStringLiteral("{\"a5\":\"a\"}")));
    InvoiceTemplateService &service = rig.make();
    test::await(service.load());
    const int base = rig.prefs.writeCount();
    const InvoiceTemplate formal
        = test::await(service.createFromPreset(invoiceTemplatePresets()[2], PaperSize::a5));
    EXPECT_EQ(rig.prefs.writeCount(), base + 2);
    EXPECT_EQ(formal.name, QStringLiteral("invoice_preset_formal"));
    EXPECT_EQ(service.defaultFor(PaperSize::a5).id, QStringLiteral("a")); // a5 kept its default
    const InvoiceTemplate quote
        = test::await(service.createFromPreset(invoiceTemplatePresets()[3], PaperSize::mm80));
    EXPECT_EQ(service.defaultFor(PaperSize::mm80).id, quote.id);

    const InvoiceTemplate copy = test::await(service.duplicate(formal, QStringLiteral("Formal - copy")));
    EXPECT_NE(copy.id, formal.id);
    EXPECT_EQ(copy.elements, formal.elements); // element ids stay: unique per template only
    EXPECT_EQ(service.templates()->size(), 4u);
}

TEST(InvoiceTemplateService, ASecondLoadSharesTheRunningOne)
{
    StoreRig rig;
    InvoiceTemplateService &service = rig.make();
    // The seeding write of a first start is the load's only wait.
    bool firstDone = false;
    bool secondDone = false;
    auto first = [&]() -> QCoro::Task<void> {
        co_await service.load();
        firstDone = true;
    };
    auto second = [&]() -> QCoro::Task<void> {
        co_await service.load();
        secondDone = true;
    };
    auto a = first();
    auto b = second();
    for (int i = 0; i < 5 && !(firstDone && secondDone); ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(firstDone && secondDone);
    EXPECT_EQ(service.templates()->size(), 1u);
    EXPECT_EQ(rig.prefs.writeCount(), 2);
}

TEST(InvoiceTemplatePresets, FourLayoutsScaledToThePaper)
{
    const auto &presets = invoiceTemplatePresets();
    std::vector<size_t> counts;
    for (const InvoiceTemplatePreset &preset : presets) {
        counts.push_back(preset.buildElements(PaperSize::mm58).size());
    }
    EXPECT_EQ(counts, (std::vector<size_t> { 11, 28, 23, 15 }));
    for (const auto &[paper, title, heading, body] :
        std::vector<std::tuple<PaperSize, double, double, double>> { { PaperSize::mm58, 16, 14, 12 },
            { PaperSize::mm80, 20, 17, 14 }, { PaperSize::a4, 24, 19, 15 }, { PaperSize::a5, 18, 16, 13 } }) {
        const std::vector<InvoiceTemplateElement> receipt = presets[0].buildElements(paper);
        EXPECT_EQ(receipt[0].style.fontSize, title);
        EXPECT_EQ(receipt[1].style.fontSize, heading);
        EXPECT_EQ(receipt[3].style.fontSize, body);
    }
    const InvoiceTemplate a = invoiceTemplateFromPreset(presets[1], PaperSize::mm80, QStringLiteral("A"));
    const InvoiceTemplate b = invoiceTemplateFromPreset(presets[1], PaperSize::mm80, QStringLiteral("B"));
    QSet<QString> ids;
    for (const InvoiceTemplateElement &e : a.elements) {
        ids.insert(e.id);
    }
    for (const InvoiceTemplateElement &e : b.elements) {
        EXPECT_FALSE(ids.contains(e.id));
    }
    for (size_t i = 0; i < a.elements.size(); ++i) {
        EXPECT_EQ(a.elements[i].orderIndex, static_cast<int>(i));
    }
    EXPECT_EQ(a.description, QString());
    EXPECT_EQ(a.settings, InvoiceTemplateSettings {});
    EXPECT_EQ(a.elements.back().properties.value(QStringLiteral("text")).toString(),
        QStringLiteral("thank_you_message"));
    const std::vector<InvoiceTemplateElement> formal = presets[2].buildElements(PaperSize::a4);
    EXPECT_TRUE(formal[13].style.showBoxBorder);
    EXPECT_EQ(invoiceTableColumnsOf(formal[13]).size(), 6u);
    EXPECT_EQ(formal[17].style.textAlign, QStringLiteral("auto_end"));
    EXPECT_TRUE(formal[17].style.showBorder);
}

} // namespace invoice_template_store_test
} // namespace
