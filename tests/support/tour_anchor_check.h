#pragma once

// For widget tests (they link korvo_ui): builds nothing itself, checks that a screen built
// offscreen has put every tour anchor its texts name.

#include "design/tour/tour_registry.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace korvo::test {

inline void expectTourAnchors(QWidget *screen, const QStringList &ids)
{
    for (const QString &id : ids) {
        bool found = false;
        for (QWidget *target : TourTargetRegistry::shared().contextsFor(id)) {
            found = found || target == screen || screen->isAncestorOf(target);
        }
        EXPECT_TRUE(found) << "tour anchor not registered: " << id.toStdString();
    }
}

} // namespace korvo::test
