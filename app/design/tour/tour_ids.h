#pragma once

#include <QString>

// The ids that screens put on their controls and the guided tour aims at. One header, so a
// renamed id breaks the build instead of silently losing a tour step.
namespace korvo::tour_ids {

inline const QString helpButton = QStringLiteral("help.button");
inline const QString invoiceListFirst = QStringLiteral("inv.list.first");
inline const QString categoryFirst = QStringLiteral("cat.first");
inline const QString userFirst = QStringLiteral("usr.first");
inline const QString forgotIdentifier = QStringLiteral("auth.forgot.identifier");
inline const QString forgotSend = QStringLiteral("auth.forgot.send");

// "dash.menu." + the tile's id; "nav.d." + the index of a desktop navigation item.
inline QString dashboardMenu(const QString &id)
{
    return QStringLiteral("dash.menu.") + id;
}
inline QString desktopNav(int index)
{
    return QStringLiteral("nav.d.") + QString::number(index);
}

} // namespace korvo::tour_ids
