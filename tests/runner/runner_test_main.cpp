#include "support/queued_work.h"

#include <QApplication>
#include <gtest/gtest.h>

// The window tests need a desktop with a primary and a secondary screen.
int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + KORVO_TWO_SCREENS_CONFIG);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    korvo::test::finishQueuedWork();
    return result;
}
