#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvo {

// One item of a release's notes. The notes are free text written by people: list markers are
// dropped, a paragraph with a heading line becomes a title with a body.
struct DesktopUpdateNote {
    QString title;
    std::optional<QString> body;

    static QList<DesktopUpdateNote> parse(const QString &notes);
    // The trimmed, non-blank lines of a text, in order.
    static QStringList lines(const QString &text);

    bool operator==(const DesktopUpdateNote &) const = default;
};

} // namespace korvo
