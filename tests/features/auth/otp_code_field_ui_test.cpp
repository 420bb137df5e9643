#include "features/auth/presentation/widgets/otp_code_field.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace otp_code_field_ui_test {

using korvo::AuthCountdown;
using korvo::OtpCodeField;
using korvo::OtpFieldController;

struct OtpFixture {
    OtpFixture()
    {
        OtpCodeField::Options options;
        options.controller = &controller;
        options.fillColor = Qt::white;
        options.borderColor = Qt::gray;
        options.activeColor = Qt::blue;
        options.textColor = Qt::black;
        options.gap = 12;
        field = std::make_unique<OtpCodeField>(options);
        field->resize(460, 80);
        field->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(field.get()));
        field->activateWindow();
        QTest::qWait(10);
        QObject::connect(
            field.get(), &OtpCodeField::changed, [this](const QString &code) { reports.append(code); });
    }
    void fill(const QString &digits)
    {
        for (int i = 0; i < digits.size(); ++i) {
            field->box(i)->setText(digits.mid(i, 1));
        }
    }
    // What a paste or a keystroke does to box i: its editor's text becomes `text` by the user.
    void edit(int box, const QString &text)
    {
        field->box(box)->setFocus();
        field->box(box)->setText(text);
        Q_EMIT field->box(box)->textEdited(text);
    }
    QStringList boxes() const
    {
        QStringList all;
        for (int i = 0; i < field->boxCount(); ++i) {
            all.append(field->box(i)->text());
        }
        return all;
    }

    OtpFieldController controller;
    std::unique_ptr<OtpCodeField> field;
    QStringList reports;
};

struct EditCase {
    const char *name;
    const char *before; // "." for an empty box
    int box;
    const char *text;
    const char *after;
    int focus;
};

void PrintTo(const EditCase &c, std::ostream *out)
{
    *out << c.name;
}

class OtpEdits : public ::testing::TestWithParam<EditCase> { };

QString dotted(const QString &code)
{
    QString out;
    for (const QChar c : code) {
        out += c == u'.' ? QString() : QString(c);
    }
    return out;
}

TEST_P(OtpEdits, SpreadsPastesAndMovesTheFocus)
{
    const EditCase &c = GetParam();
    OtpFixture f;
    const QString before = QString::fromLatin1(c.before);
    for (int i = 0; i < before.size(); ++i) {
        f.field->box(i)->setText(before.at(i) == u'.' ? QString() : QString(before.at(i)));
    }
    f.edit(c.box, QString::fromUtf8(c.text));
    QString shown;
    for (const QString &b : f.boxes()) {
        shown += b.isEmpty() ? QStringLiteral(".") : b;
    }
    EXPECT_EQ(shown, QString::fromLatin1(c.after)) << c.name;
    EXPECT_EQ(f.field->focusedBox(), c.focus) << c.name;
    ASSERT_FALSE(f.reports.isEmpty()) << c.name;
    EXPECT_EQ(f.reports.last(), dotted(QString::fromLatin1(c.after))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(OtpCodeField, OtpEdits,
    ::testing::Values(EditCase { "six_digits_into_the_first_box", "......", 0, "123456", "123456", 5 },
        EditCase { "hyphen_and_space_are_filtered", "......", 0, "12-34 56", "123456", 5 },
        EditCase { "three_into_the_fourth_of_a_full_field", "111111", 3, "789", "111789", 5 },
        EditCase { "two_into_the_third_keeps_the_second", "......", 2, "45", "..5...", 3 },
        EditCase { "four_into_the_third_fills_three_to_six", "......", 2, "4567", "..4567", 5 },
        EditCase { "a_digit_into_the_last_box_stays_there", "12345.", 5, "6", "123456", 5 },
        EditCase { "a_letter_never_enters", "......", 0, "a", "......", 0 },
        EditCase { "arabic_indic_digits_become_latin", "......", 0, "\u0661\u0662\u0663", "123...", 2 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OtpCodeField, BackspaceInAnEmptyBoxEmptiesAndFocusesThePreviousOne)
{
    OtpFixture f;
    f.fill(QStringLiteral("123"));
    f.field->box(3)->setFocus();
    QTest::keyClick(f.field->box(3), Qt::Key_Backspace);
    EXPECT_EQ(f.boxes().join(QString()), QStringLiteral("12"));
    EXPECT_EQ(f.field->focusedBox(), 2);
    EXPECT_EQ(f.reports.last(), QStringLiteral("12"));

    // A filled box loses its own digit and keeps the focus.
    f.field->box(1)->setFocus();
    f.field->box(1)->end(false);
    QTest::keyClick(f.field->box(1), Qt::Key_Backspace);
    EXPECT_EQ(f.boxes(), (QStringList { QStringLiteral("1"), {}, {}, {}, {}, {} }));
    EXPECT_EQ(f.field->focusedBox(), 1);

    // The empty first box does nothing.
    f.field->box(0)->clear();
    f.field->box(0)->setFocus();
    const int before = f.reports.size();
    QTest::keyClick(f.field->box(0), Qt::Key_Backspace);
    EXPECT_EQ(f.field->focusedBox(), 0);
    EXPECT_EQ(f.reports.size(), before);
}

TEST(OtpCodeField, EnterReportsCompletionAndTheControllerEmptiesTheField)
{
    OtpFixture f;
    QSignalSpy completed(f.field.get(), &OtpCodeField::completed);
    f.fill(QStringLiteral("123456"));
    f.field->box(2)->setFocus();
    QTest::keyClick(f.field->box(2), Qt::Key_Return);
    EXPECT_EQ(completed.size(), 1);

    f.controller.clear();
    EXPECT_EQ(f.field->code(), QString());
    EXPECT_EQ(f.reports.last(), QString());
    EXPECT_EQ(f.field->focusedBox(), 0);

    // A controller whose field has gone does nothing.
    f.field.reset();
    EXPECT_EQ(f.controller.field(), nullptr);
    f.controller.clear();
}

TEST(OtpCodeField, TheFirstBoxTakesTheFocusAfterTheFirstFrameAndTheRowReadsLeftToRight)
{
    OtpFixture f;
    EXPECT_EQ(f.field->focusedBox(), 0);
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    auto *rtl = new OtpCodeField(OtpCodeField::Options {}, &host);
    host.resize(500, 80);
    rtl->resize(500, 80);
    host.show();
    EXPECT_LT(rtl->box(0)->x(), rtl->box(5)->x());
    // Filled boxes without focus show a half-strength active border.
    f.fill(QStringLiteral("1"));
    f.field->box(3)->setFocus();
    EXPECT_NEAR(f.field->box(0)->borderColor().alphaF(), 0.5, 0.01);
    EXPECT_EQ(f.field->box(3)->borderWidth(), 2.0);
    EXPECT_EQ(f.field->box(4)->borderColor(), QColor(Qt::gray));
}

TEST(AuthCountdown, CountsDownFromTheStartAndStops)
{
    AuthCountdown countdown;
    QList<int> seen;
    QObject::connect(&countdown, &AuthCountdown::remainingChanged, [&seen](int s) { seen.append(s); });
    countdown.start(3);
    EXPECT_TRUE(countdown.isRunning());
    for (int i = 0; i < 5; ++i) {
        countdown.tick();
    }
    EXPECT_EQ(seen, (QList<int> { 3, 2, 1, 0 }));
    EXPECT_FALSE(countdown.isRunning());

    for (const int bad : { 0, -5 }) {
        countdown.start(bad);
        EXPECT_EQ(countdown.remaining(), 0);
        EXPECT_FALSE(countdown.isRunning());
    }
    // A restart replaces the running count.
    countdown.start(90);
    countdown.tick();
    countdown.start(10);
    EXPECT_EQ(countdown.remaining(), 10);
}

TEST(AuthCountdown, FormatsMinutesAndSeconds)
{
    const std::pair<int, const char *> cases[] = { { 0, "00:00" }, { 59, "00:59" }, { 61, "01:01" },
        { 599, "09:59" }, { 600, "10:00" }, { 6000, "100:00" } };
    for (const auto &[seconds, text] : cases) {
        EXPECT_EQ(AuthCountdown::format(seconds), QString::fromLatin1(text)) << seconds;
    }
}

} // namespace otp_code_field_ui_test
} // namespace
