#include "core/document/statement_pdf_kit.h"
#include "support/temp_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace korvo;
namespace kit = korvo::StatementPdfKit;

struct MoneyCase {
    double amount;
    int decimals;
    const char *expected;
};

class StatementMoney : public ::testing::TestWithParam<MoneyCase> { };

TEST_P(StatementMoney, GroupsAndRoundsHalfAwayFromZero)
{
    EXPECT_EQ(kit::money(GetParam().amount, GetParam().decimals), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, StatementMoney,
    ::testing::Values(MoneyCase { 1234.5, 2, "1,234.50" }, MoneyCase { 1234.5, 0, "1,235" },
        MoneyCase { 1234.5, 3, "1,234.500" }, MoneyCase { 1234.5, -1, "1,235" },
        MoneyCase { -1234567.125, 2, "-1,234,567.13" }, MoneyCase { 999.995, 2, "1,000.00" },
        MoneyCase { 12, 2, "12.00" }, MoneyCase { -0.001, 2, "0.00" }));

TEST(StatementPdfKit, DirectionOnlyForTheExactCode)
{
    EXPECT_EQ(kit::direction(QStringLiteral("ar")), doc::Direction::rightToLeft);
    for (const char *code : { "AR", "ar-DZ", "ar_DZ", "fr", "" }) {
        EXPECT_EQ(kit::direction(QString::fromLatin1(code)), doc::Direction::leftToRight) << code;
    }
    EXPECT_EQ(
        kit::dateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59))), QStringLiteral("05/03/2024 14:07"));
}

TEST(RtlWords, EntriesKeepLatinRunsTogetherAndArabicWordsAlone)
{
    using E = RtlWordEntry;
    EXPECT_EQ(rtlWordEntries(QStringLiteral("  المبلغ Korvo POS ")),
        (std::vector<E> { { QStringLiteral("المبلغ"), true }, { QStringLiteral("Korvo POS"), false } }));
    EXPECT_EQ(rtlWordEntries(QStringLiteral("Korvo — POS")),
        (std::vector<E> { { QStringLiteral("Korvo"), false }, { QStringLiteral("—"), false },
            { QStringLiteral("POS"), false } }));
    EXPECT_EQ(rtlWordEntries(QStringLiteral("abcسعر كشف")),
        (std::vector<E> { { QStringLiteral("abcسعر"), true }, { QStringLiteral("كشف"), true } }));
    EXPECT_EQ(rtlWordEntries(QStringLiteral("Été 2024")),
        (std::vector<E> { { QStringLiteral("Été 2024"), false } }));
    // U+FEFF is not Arabic; U+FEFE is.
    EXPECT_EQ(rtlWordEntries(QString(QChar(0xFEFF))), (std::vector<E> { { QString(QChar(0xFEFF)), false } }));
    EXPECT_EQ(rtlWordEntries(QString(QChar(0xFEFE))), (std::vector<E> { { QString(QChar(0xFEFE)), true } }));
    EXPECT_TRUE(rtlWordEntries(QStringLiteral("   ")).empty());
}

TEST(RtlWords, WordLayoutIsCutAtMaxLines)
{
    doc::TextStyle style;
    style.size = 10;
    const doc::Context rtl { doc::Direction::rightToLeft };
    const doc::ElementPtr words
        = pdfRtlWords(QStringLiteral("كشف حساب العميل عن الفترة من بداية السنة إلى نهايتها"),
            doc::Align::start, 2, style, 10);
    const QSizeF narrow = words->measure(60, rtl);
    EXPECT_LE(narrow.height(), 33.0);
    EXPECT_GT(narrow.height(), 20.0); // two lines shown, the rest cut
    // One Latin phrase is one plain text on one line.
    const doc::ElementPtr plain
        = pdfRtlWords(QStringLiteral("Korvo point of sale"), doc::Align::start, 2, style, 10);
    EXPECT_LT(plain->measure(500, rtl).height(), 20.0);
}

// Finds the columns where the section title's accent bar is painted.
std::pair<int, int> accentColumns(const QImage &page)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::abs(c.red() - 0x1B) < 8 && std::abs(c.green() - 0x5E) < 8
                && std::abs(c.blue() - 0x9B) < 8) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return { first, last };
}

doc::PageFlow statement(doc::Direction direction, int rows)
{
    doc::PageFlow flow(QPageSize(QPageSize::A4), QMarginsF(36, 36, 36, 36), { direction });
    flow.add(kit::title(QStringLiteral("كشف حساب"), QStringLiteral("2024")));
    flow.add(
        doc::row({ { kit::statTile(QStringLiteral("الرصيد"), kit::money(1234.5, 2)) }, { doc::gap(8, 0) },
            { kit::statTile(QStringLiteral("Paid"), kit::money(99, 2), QColor(0x1F, 0xAE, 0x6B)) } }));
    flow.add(kit::labelValue(QStringLiteral("العميل"), QStringLiteral("Korvo Store")));
    std::vector<doc::TableRow> body { kit::headerRow(
        { QStringLiteral("التاريخ"), QStringLiteral("البيان"), QStringLiteral("Amount") }) };
    for (int i = 0; i < rows; ++i) {
        body.push_back(
            kit::row({ kit::cell(kit::dateTime(QDateTime(QDate(2024, 1, 1).addDays(i), QTime(9, 30)))),
                         kit::cell(QStringLiteral("فاتورة رقم ") + QString::number(1000 + i)),
                         kit::cell(kit::money(1234.5 + i, 2)) },
                { .striped = i % 2 == 1 }));
    }
    flow.add(kit::table(std::move(body),
        { { 0, doc::ColumnWidth::fixedWidth(90) }, { 2, doc::ColumnWidth::fixedWidth(80) } }));
    flow.add(pdfRtlWords(
        QStringLiteral("المبلغ Korvo POS"), doc::Align::start, 2, doc::TextStyle { .size = 10 }, 10));
    return flow;
}

TEST(StatementPdf, LayoutFollowsTheDirection)
{
    const auto rtl = accentColumns(statement(doc::Direction::rightToLeft, 3).renderPage(0));
    const auto ltr = accentColumns(statement(doc::Direction::leftToRight, 3).renderPage(0));
    ASSERT_GE(rtl.first, 0);
    ASSERT_GE(ltr.first, 0);
    const int width = static_cast<int>(QPageSize(QPageSize::A4).size(QPageSize::Point).width());
    EXPECT_LT(ltr.second, width / 4); // at the start edge: left
    EXPECT_GT(rtl.first, width * 3 / 4); // right
    EXPECT_NEAR(rtl.second - rtl.first, 2, 1); // 3 points wide

    const QString artifacts = qEnvironmentVariable("KORVO_TEST_ARTIFACTS");
    if (!artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        statement(doc::Direction::rightToLeft, 40)
            .renderPage(0, 2)
            .save(artifacts + QStringLiteral("/statement_rtl_page1.png"));
    }
}

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    if (exitCode) {
        *exitCode = process.exitCode();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(StatementPdf, ReadBackByPdfTools)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        GTEST_SKIP() << "poppler-utils and qpdf are needed";
    }
    const doc::PageFlow flow = statement(doc::Direction::rightToLeft, 80);
    ASSERT_GE(flow.pageCount(), 2);
    test::TempFolder folder;
    const QString path = folder.path(QStringLiteral("statement.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(renderPdf(flow, QStringLiteral("statement")));
    file.close();
    if (qEnvironmentVariableIsSet("KORVO_KEEP_PDF")) {
        QFile::copy(path, qEnvironmentVariable("KORVO_KEEP_PDF"));
    }

    int check = -1;
    run(QStringLiteral("qpdf"), { QStringLiteral("--check"), path }, &check);
    EXPECT_EQ(check, 0);

    // The shaped Arabic comes back as presentation forms between direction marks: compatibility
    // normalisation gives the letters, which must stand in reading order.
    QString text = run(QStringLiteral("pdftotext"), { path, QStringLiteral("-") })
                       .normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,234.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,313.50"))); // the last row, on a later page
    EXPECT_TRUE(text.contains(QStringLiteral("01/01/2024 09:30"))); // Latin texts keep their order
    EXPECT_TRUE(text.contains(QStringLiteral("كشف حساب"))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("فاتورة رقم 1079")));
    // The header row on every page.
    EXPECT_EQ(text.count(QStringLiteral("Amount")), flow.pageCount());

    // In the right-to-left document the Latin run stands left of the Arabic word it follows.
    struct Word {
        QString text;
        double xMin, yMin, xMax;
    };
    std::vector<Word> words;
    // The words of the last page, where the line stands.
    QString boxes = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), path, QStringLiteral("-") });
    boxes = boxes.mid(boxes.lastIndexOf(QStringLiteral("<page")));
    const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (QRegularExpressionMatchIterator it = re.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back(
            { m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble() });
    }
    auto last = [&](const QString &t) {
        const auto found
            = std::find_if(words.rbegin(), words.rend(), [&](const Word &w) { return w.text == t; });
        return found == words.rend() ? Word { {}, -1, -1, -1 } : *found;
    };
    const Word korvo = last(QStringLiteral("Korvo"));
    const Word pos = last(QStringLiteral("POS"));
    ASSERT_GT(korvo.xMin, 0);
    ASSERT_GT(pos.xMin, 0);
    EXPECT_LT(korvo.xMax, pos.xMin);
    double arabicLeft = 1e9;
    for (const Word &w : words) {
        const bool sameLine = std::abs(w.yMin - pos.yMin) < 6;
        const bool arabic = !w.text.isEmpty()
            && w.text.normalized(QString::NormalizationForm_KC).at(0).unicode() >= 0x0600
            && w.text.normalized(QString::NormalizationForm_KC).at(0).unicode() <= 0x06FF;
        if (sameLine && arabic) {
            arabicLeft = std::min(arabicLeft, w.xMin);
        }
    }
    ASSERT_LT(arabicLeft, 1e9);
    EXPECT_LT(pos.xMax, arabicLeft);
}

TEST(PdfArabicFont, SavesUnderTheReportName)
{
    ASSERT_TRUE(PdfArabicFont::load());
    test::TempFolder folder;
    const PdfArabicFont::PdfArtifact saved = PdfArabicFont::save(QByteArray("%PDF-1.4"), folder.root());
    const QFileInfo info(saved.path);
    EXPECT_EQ(info.dir().absolutePath(), QDir(folder.root()).absolutePath());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^zakat_report_\\d{13}\\.pdf$")).match(info.fileName()).hasMatch());
    EXPECT_EQ(info.size(), 8);
}

} // namespace
