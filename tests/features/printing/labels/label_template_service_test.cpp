#include "core/settings/preference_store.h"
#include "features/printing/data/labels/label_sample.h"
#include "features/printing/data/labels/label_template_json.h"
#include "features/printing/data/labels/label_template_service.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/manual_delay.h"

#include <gtest/gtest.h>

namespace {
namespace label_template_service_test {

using namespace korvo;
using namespace korvo::printing;
using namespace std::chrono_literals;
namespace keys = label_template_keys;

struct StoreTestRig {
    MemoryPreferenceStore store;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    int nextId = 0;
    LabelTemplateService service { store, delay, [this] { return QStringLiteral("id%1").arg(++nextId); } };

    QString storedList() const { return store.getString(keys::templates).value_or(QString()); }
};

LabelTemplate storeTestTemplate(const char *id, const char *name = "T")
{
    LabelTemplate t;
    t.id = QString::fromLatin1(id);
    t.name = QString::fromLatin1(name);
    return t;
}

TEST(LabelTemplateService, FirstLoadSeedsFromTheOlderLabelSettings)
{
    StoreTestRig rig;
    test::await(rig.store.setInt(keys::legacyWidth, 60));
    test::await(rig.store.setInt(keys::legacyHeight, 40));
    test::await(rig.store.setString(keys::legacySymbology, QStringLiteral("qr")));
    test::await(rig.store.setInt(keys::legacyNarrowBar, 9));
    test::await(rig.service.load());
    ASSERT_EQ(rig.service.templates().size(), 1u);
    const LabelTemplate &seeded = rig.service.templates().front();
    EXPECT_EQ(std::tuple(seeded.widthMm, seeded.heightMm, seeded.gapMm), std::tuple(60, 40, 2));
    EXPECT_EQ(seeded.symbology, LabelSymbology::qr);
    EXPECT_EQ(seeded.narrowBarDots, 3);
    EXPECT_EQ(seeded.name, QStringLiteral("label_template_default_name"));
    EXPECT_EQ(rig.service.active(), seeded);
    EXPECT_EQ(rig.store.getString(keys::activeId), seeded.id);
    const auto stored = nlohmann::ordered_json::parse(rig.storedList().toStdString());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(label_template_json::templateFromJson(stored[0]), seeded);
}

TEST(LabelTemplateService, AStoredEmptyListIsSeededToo)
{
    StoreTestRig rig;
    test::await(rig.store.setString(keys::templates, QStringLiteral("[]")));
    test::await(rig.service.load());
    ASSERT_EQ(rig.service.templates().size(), 1u);
    EXPECT_EQ(rig.service.templates().front().widthMm, 50);
    EXPECT_NE(rig.storedList(), QStringLiteral("[]"));
}

// The unreadable list is kept: the load leaves it, and the first write sets it aside first.
TEST(LabelTemplateService, AnUnreadableListIsSetAsideBeforeTheNextWrite)
{
    for (const QString &bad : { QStringLiteral("{not json"), QStringLiteral(R"([{"id":"a","name":5}])"),
             QStringLiteral(R"({"id":"a"})") }) {
        StoreTestRig rig;
        test::await(rig.store.setString(keys::templates, bad));
        const int writesBefore = rig.store.writeCount();
        test::LogCapture log;
        test::await(rig.service.load());
        EXPECT_EQ(rig.service.active().id, QStringLiteral("default"));
        EXPECT_EQ(rig.service.activeId(), QStringLiteral("default"));
        EXPECT_EQ(rig.store.writeCount(), writesBefore);
        EXPECT_EQ(rig.storedList(), bad);
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("LabelTemplateService:")).size(), 1);

        test::await(rig.service.save(storeTestTemplate("mine")));
        test::await(rig.service.flush());
        EXPECT_EQ(rig.store.getString(keys::unreadableBackup), bad);
        EXPECT_TRUE(rig.storedList().contains(QStringLiteral("\"mine\"")));
    }
}

TEST(LabelTemplateService, AnUnreadableListIsNeverOverwrittenWhenItCannotBeSetAside)
{
    StoreTestRig rig;
    const QString bad = QStringLiteral("{not json");
    test::await(rig.store.setString(keys::templates, bad));
    test::await(rig.service.load());
    rig.store.setFailWrites(true);
    test::await(rig.service.save(storeTestTemplate("mine")));
    test::await(rig.service.flush());
    EXPECT_EQ(rig.storedList(), bad);

    rig.store.setFailWrites(false);
    test::await(rig.service.save(storeTestTemplate("mine")));
    test::await(rig.service.flush());
    EXPECT_EQ(rig.store.getString(keys::unreadableBackup), bad);
    EXPECT_TRUE(rig.storedList().contains(QStringLiteral("\"mine\"")));
}

TEST(LabelTemplateService, SavesCoalesceIntoOneWriteAfterTheLast)
{
    StoreTestRig rig;
    rig.delay->holds = true;
    const int before = rig.store.writeCount();
    test::await(rig.service.save(storeTestTemplate("a")));
    test::await(rig.service.save(storeTestTemplate("b")));
    test::await(rig.service.save(storeTestTemplate("a", "renamed")));
    EXPECT_EQ(rig.store.writeCount(), before);
    EXPECT_EQ(rig.delay->waits(), (std::vector<std::chrono::milliseconds> { 300ms, 300ms, 300ms }));
    rig.delay->release();
    test::await(rig.service.flush());
    EXPECT_EQ(rig.store.writeCount(), before + 2); // the list and the active id, once
    const auto stored = nlohmann::ordered_json::parse(rig.storedList().toStdString());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["name"], "renamed");
    EXPECT_EQ(rig.store.getString(keys::activeId), QStringLiteral("a"));
}

TEST(LabelTemplateService, FlushWritesAScheduledSaveAtOnce)
{
    StoreTestRig rig;
    rig.delay->holds = true;
    test::await(rig.service.save(storeTestTemplate("a")));
    test::await(rig.service.flush());
    EXPECT_TRUE(rig.storedList().contains(QStringLiteral("\"a\"")));
    const int after = rig.store.writeCount();
    rig.delay->release(); // the cancelled timer writes nothing more
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.store.writeCount(), after);
}

TEST(LabelTemplateService, DeleteKeepsTheLastTemplateAndMovesTheActiveOne)
{
    StoreTestRig rig;
    test::await(rig.service.save(storeTestTemplate("a")));
    EXPECT_FALSE(test::await(rig.service.remove(QStringLiteral("a"))));
    EXPECT_EQ(rig.service.templates().size(), 1u);
    test::await(rig.service.save(storeTestTemplate("b")));
    test::await(rig.service.setActive(QStringLiteral("b")));
    test::await(rig.service.setActive(QStringLiteral("nobody")));
    EXPECT_EQ(rig.service.activeId(), QStringLiteral("b"));
    EXPECT_TRUE(test::await(rig.service.remove(QStringLiteral("b"))));
    EXPECT_EQ(rig.service.active().id, QStringLiteral("a"));
    EXPECT_EQ(rig.store.getString(keys::activeId), QStringLiteral("a"));
}

TEST(LabelTemplateService, DuplicateAppendsANamedCopyAndKeepsTheActiveOne)
{
    StoreTestRig rig;
    test::await(rig.service.save(storeTestTemplate("a", "Shelf")));
    const LabelTemplate copy = test::await(rig.service.duplicate(rig.service.templates().front()));
    EXPECT_EQ(copy.name, QStringLiteral("Shelf (label_template_copy)"));
    EXPECT_EQ(copy.id, QStringLiteral("id1"));
    EXPECT_EQ(rig.service.templates().back(), copy);
    EXPECT_EQ(rig.service.activeId(), QStringLiteral("a"));
    EXPECT_TRUE(rig.storedList().contains(QStringLiteral("\"id1\"")));
}

TEST(LabelTemplateTransfer, DecodesOnlyWholeTemplatesUnderAFreshId)
{
    const QString text = label_template_transfer::encode(storeTestTemplate("a", "Shelf"));
    EXPECT_FALSE(text.contains(u' '));
    const auto back
        = label_template_transfer::decode(u"  " + text + u'\n', [] { return QStringLiteral("new"); });
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, QStringLiteral("new"));
    EXPECT_EQ(back->name, QStringLiteral("Shelf"));
    for (const QString &bad : { QStringLiteral(R"({"id":"a"})"), QStringLiteral(R"({"id":null,"fields":[]})"),
             QStringLiteral(R"({"id":"a","fields":{}})"), QStringLiteral("[1]"), QStringLiteral("nope"),
             QStringLiteral(R"({"id":"a","fields":[],"gapMm":"2"})"),
             QString(QString(300 * 1024, u' ') + text) }) {
        EXPECT_FALSE(label_template_transfer::decode(bad)) << bad.left(60).toStdString();
    }
}

TEST(LabelTemplatePresets, ChangeOnlyTheirFields)
{
    LabelTemplate base = storeTestTemplate("a");
    base.widthMm = 40;
    const auto &presets = labelTemplatePresets();
    ASSERT_EQ(presets.size(), 4u);
    EXPECT_EQ(presets[0].apply(base), base);
    const LabelTemplate bigPrice = presets[1].apply(base);
    EXPECT_EQ(bigPrice.fields.front().id, QStringLiteral("price"));
    EXPECT_EQ(bigPrice.fields.front().fontStep, 2);
    EXPECT_EQ(bigPrice.widthMm, 40);
    const LabelTemplate pharmacy = presets[2].apply(base);
    EXPECT_EQ(pharmacy.specById(QStringLiteral("divider_1"))->field, LabelFieldKind::divider);
    EXPECT_TRUE(pharmacy.isVisible(LabelFieldKind::expiry));
    EXPECT_EQ(presets[3].apply(base).symbology, LabelSymbology::qr);
    EXPECT_FALSE(presets[3].apply(base).isVisible(LabelFieldKind::price));
}

TEST(LabelWarnings, OnePerProblemWithTheFixThatStillApplies)
{
    LabelTemplate small;
    small.heightMm = 15;
    small.textScale = LabelTextScale::small;
    small = small.withFontStep(QStringLiteral("name"), -2);
    LabelSample sample = placeholderLabelSample();
    sample.name = QString(60, u'W');
    const TsplLabelLayout tall = labelSampleLayout(small, sample);
    ASSERT_TRUE(tall.tooTall);
    const auto warnings = labelWarningsOf({ tall, tall });
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], (LabelWarning { LabelWarningCode::tooTall, std::nullopt, std::nullopt }));
    EXPECT_EQ(warnings[1].code, LabelWarningCode::textClipped);
    EXPECT_EQ(warnings[1].spec->id, QStringLiteral("name"));
    EXPECT_EQ(warnings[1].fix, LabelWarningFix::hideField);

    LabelTemplate qr;
    qr.symbology = LabelSymbology::qr;
    qr.heightMm = 20;
    qr.margins = { 0, 10, 0, 10 };
    qr.narrowBarDots = 1;
    const auto qrWarnings = labelWarningsOf({ labelSampleLayout(qr) });
    ASSERT_FALSE(qrWarnings.empty());
    EXPECT_EQ(qrWarnings.front().code, LabelWarningCode::tooTall);
    EXPECT_EQ(qrWarnings.front().fix, LabelWarningFix::smallerText);
    EXPECT_TRUE(std::any_of(qrWarnings.begin(), qrWarnings.end(),
        [](const LabelWarning &w) { return w.code == LabelWarningCode::qrCellTooSmall && !w.fix; }));

    LabelTemplate wide;
    wide.widthMm = 10;
    const auto codeWarnings = labelWarningsOf({ labelSampleLayout(wide) });
    ASSERT_FALSE(codeWarnings.empty());
    EXPECT_TRUE(std::any_of(codeWarnings.begin(), codeWarnings.end(), [](const LabelWarning &w) {
        return w.code == LabelWarningCode::codeClipped && w.fix == LabelWarningFix::narrowerBars;
    }));
}

} // namespace label_template_service_test
} // namespace
