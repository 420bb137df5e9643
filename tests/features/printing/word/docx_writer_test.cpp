#include "features/printing/data/word/docx_writer.h"
#include "support/temp_files.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using korvo::printing::DocxWriter;

// A python that can import python-docx (the system's), or empty.
QString docxTestPython()
{
    for (const QString &candidate : { QStringLiteral("/usr/bin/python3"), QStringLiteral("python3") }) {
        QProcess probe;
        probe.start(candidate, { QStringLiteral("-c"), QStringLiteral("import docx") });
        if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0) {
            return candidate;
        }
    }
    return {};
}

bool docxTestHasReaders()
{
    if (docxTestPython().isEmpty()) {
        return false;
    }
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), { QStringLiteral("--version") });
    return lint.waitForFinished(20000) && lint.exitStatus() == QProcess::NormalExit;
}

// What other readers make of the file: the zip's entry names in order, every part checked by
// xmllint, python-docx's paragraphs and table cells, and the document part itself.
QJsonObject docxTestReadBack(const QByteArray &bytes)
{
    korvo::test::TempFolder folder;
    const QString path = folder.path(QStringLiteral("report.docx"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString script = QStringLiteral(R"(
import json, subprocess, sys, zipfile, os, docx
path, folder = sys.argv[1], sys.argv[2]
archive = zipfile.ZipFile(path)
out = {"names": archive.namelist(), "lint": {}, "methods": [i.compress_type for i in archive.infolist()]}
for name in archive.namelist():
    target = os.path.join(folder, "part%d.xml" % len(out["lint"]))
    open(target, "wb").write(archive.read(name))
    lint = subprocess.run(["xmllint", "--noout", target], capture_output=True, text=True)
    out["lint"][name] = lint.returncode == 0 and lint.stderr == ""
out["documentXml"] = archive.read("word/document.xml").decode("utf-8")
d = docx.Document(path)
out["paragraphs"] = [p.text for p in d.paragraphs]
out["tables"] = [[[c.text for c in row.cells] for row in t.rows] for t in d.tables]
print(json.dumps(out))
)");
    QProcess reader;
    reader.start(docxTestPython(), { QStringLiteral("-c"), script, path, folder.root() });
    EXPECT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QStringList docxTestStrings(const QJsonValue &value)
{
    QStringList out;
    for (const auto &item : value.toArray()) {
        out.append(item.toString());
    }
    return out;
}

TEST(DocxWriter, OtherReadersReadTheDocumentBack)
{
    if (!docxTestHasReaders()) {
        GTEST_SKIP() << "python3-docx and xmllint are needed";
    }
    DocxWriter writer(false);
    writer.add(writer.paragraph(
        { writer.run(QStringLiteral("Stock <A&B>")),
            writer.run(QStringLiteral(" by branch"), { true, QStringLiteral("1A2B3C"), 28 }) },
        120, true));
    writer.table({ 1, 3 },
        { { writer.paragraph({ writer.run(QStringLiteral("Item")) }),
              writer.paragraph({ writer.run(QStringLiteral("Quantity")) }) },
            { writer.paragraph({ writer.run(QStringLiteral("Tea \"green\" 'loose'")) }),
                writer.paragraph({ writer.run(QStringLiteral("12")) }) } });

    const QJsonObject back = docxTestReadBack(writer.build());
    EXPECT_EQ(docxTestStrings(back.value(QStringLiteral("names"))),
        QStringList({ QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
            QStringLiteral("word/document.xml") }));
    for (const auto &method : back.value(QStringLiteral("methods")).toArray()) {
        EXPECT_EQ(method.toInt(), 8); // deflate
    }
    const QJsonObject lint = back.value(QStringLiteral("lint")).toObject();
    EXPECT_EQ(lint.size(), 3);
    for (auto it = lint.begin(); it != lint.end(); ++it) {
        EXPECT_TRUE(it.value().toBool()) << it.key().toStdString();
    }
    EXPECT_EQ(docxTestStrings(back.value(QStringLiteral("paragraphs"))),
        QStringList({ QStringLiteral("Stock <A&B> by branch") }));
    const QJsonArray tables = back.value(QStringLiteral("tables")).toArray();
    ASSERT_EQ(tables.size(), 1);
    const QJsonArray rows = tables.at(0).toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(
        docxTestStrings(rows.at(0)), QStringList({ QStringLiteral("Item"), QStringLiteral("Quantity") }));
    EXPECT_EQ(docxTestStrings(rows.at(1)),
        QStringList({ QStringLiteral("Tea \"green\" 'loose'"), QStringLiteral("12") }));

    const QString xml = back.value(QStringLiteral("documentXml")).toString();
    EXPECT_TRUE(xml.contains(QLatin1String(R"(<w:gridCol w:w="2410"/><w:gridCol w:w="7229"/>)")));
    EXPECT_TRUE(xml.contains(QLatin1String(R"(<w:color w:val="1A2B3C"/>)")));
    // Only the header row is shaded and repeated.
    EXPECT_EQ(xml.count(QLatin1String("<w:tblHeader/>")), 1);
    EXPECT_EQ(xml.count(QLatin1String("w:fill=\"EEF0FD\"")), 2);
    EXPECT_FALSE(xml.contains(QLatin1Char('\n')));
}

TEST(DocxWriter, EmptyDocumentHoldsOnlyTheSection)
{
    if (!docxTestHasReaders()) {
        GTEST_SKIP() << "python3-docx and xmllint are needed";
    }
    const QJsonObject back = docxTestReadBack(DocxWriter(true).build());
    EXPECT_TRUE(
        back.value(QStringLiteral("lint")).toObject().value(QStringLiteral("word/document.xml")).toBool());
    EXPECT_TRUE(back.value(QStringLiteral("documentXml"))
                    .toString()
                    .endsWith(QLatin1String(R"(<w:body><w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
                                            R"(<w:pgMar w:top="1134" w:right="1134" w:bottom="1134" )"
                                            R"(w:left="1134" w:header="709" w:footer="709" w:gutter="0"/>)"
                                            R"(<w:bidi/></w:sectPr></w:body></w:document>)")));
    EXPECT_TRUE(back.value(QStringLiteral("paragraphs")).toArray().isEmpty());
}

TEST(DocxWriter, TextLosesForbiddenControlsAndIsEscaped)
{
    struct Case {
        QString in;
        QString out;
    };
    const QList<Case> cases = {
        { QStringLiteral("a\fb"), QStringLiteral("ab") },
        { QString(QChar(0)) + QStringLiteral("x\x01\x08\x0b\x0e\x1f"), QStringLiteral("x") },
        { QStringLiteral("t\tl\nc\r"), QStringLiteral("t\tl\nc\r") },
        { QStringLiteral("1 < 2 > 0"), QStringLiteral("1 &lt; 2 &gt; 0") },
        { QStringLiteral("&amp;"), QStringLiteral("&amp;amp;") },
        { QStringLiteral("\"q\" 'a'"), QStringLiteral("\"q\" 'a'") },
        { QStringLiteral("مخزون"), QStringLiteral("مخزون") },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DocxWriter::escapeText(c.in), c.out) << c.in.toStdString();
    }
}

TEST(DocxWriter, RightToLeftMarksEveryPieceAndOnlyThen)
{
    for (const bool rtl : { false, true }) {
        DocxWriter writer(rtl);
        const QString cell
            = writer.paragraph({ writer.run(QStringLiteral("a")), writer.run(QStringLiteral("b")) });
        writer.add(writer.paragraph({ writer.run(QStringLiteral("title")) }));
        writer.table({ 1, 1 }, { { cell, cell } });
        const QString xml = writer.documentXml();
        // Three paragraphs and the section; five runs; one table.
        EXPECT_EQ(xml.count(QLatin1String("<w:bidi/>")), rtl ? 4 : 0) << rtl;
        EXPECT_EQ(xml.count(QLatin1String("<w:rtl/>")), rtl ? 5 : 0) << rtl;
        EXPECT_EQ(xml.count(QLatin1String("<w:bidiVisual/>")), rtl ? 1 : 0) << rtl;
        EXPECT_TRUE(xml.contains(QLatin1String("<w:bidi/></w:sectPr>")) == rtl);
    }
}

TEST(DocxWriter, RunColourMustBeAHexTriple)
{
    const DocxWriter writer(false);
    EXPECT_TRUE(writer.run(QStringLiteral("x"), { false, QStringLiteral("00ff00"), 22 })
                    .contains(QLatin1String(R"(<w:color w:val="00ff00"/>)")));
    for (const QString &bad :
        { QStringLiteral("red"), QStringLiteral("\"/><w:b/>"), QStringLiteral("1234567") }) {
        EXPECT_FALSE(writer.run(QStringLiteral("x"), { false, bad, 22 }).contains(QLatin1String("w:color")))
            << bad.toStdString();
    }
}

TEST(DocxWriter, ColumnWidthsShareTheTextWidthByWeight)
{
    EXPECT_EQ(DocxWriter::columnWidths({ 1, 3 }), QList<int>({ 2410, 7229 }));
    EXPECT_EQ(DocxWriter::columnWidths({ 5 }), QList<int>({ 9638 }));
    EXPECT_EQ(DocxWriter::columnWidths({ 1, 1 }), QList<int>({ 4819, 4819 }));
    EXPECT_THROW(DocxWriter::columnWidths({ 0, 0 }), std::invalid_argument);
    EXPECT_THROW(DocxWriter::columnWidths({}), std::invalid_argument);
    DocxWriter writer(false);
    EXPECT_THROW(writer.table({ 1 }, { { QString(), QString() } }), std::invalid_argument);
}

} // namespace
