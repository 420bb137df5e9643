#include "core/utils/uuid_generator.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

TEST(UuidGenerator, FormIsVersion4WithRfcVariant)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (int i = 0; i < 200; ++i) {
        const QString id = korvo::uuid_generator::generateUuidV4();
        ASSERT_EQ(id.size(), 36);
        EXPECT_EQ(id.at(14), QLatin1Char('4'));
        EXPECT_TRUE(QStringLiteral("89ab").contains(id.at(19))) << id.toStdString();
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
    }
}

TEST(UuidGenerator, CallsGiveDifferentTexts)
{
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        seen.insert(korvo::uuid_generator::generateUuidV4());
    }
    EXPECT_EQ(seen.size(), 1000);
}
