#include "features/desktop_update/data/desktop_update_note.h"

#include <QRegularExpression>

namespace korvo {

namespace {

// A bullet (one of - • ▪ ● – —, or a single * not starting **) with its blanks, or a one- or
// two-digit number (Latin or Arabic-Indic) closed by . ) - or – and at least one blank.
const QRegularExpression &marker()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(?:[-\u2022\u25AA\u25CF\u2013\u2014]|\\*(?!\\*))\\s*|^[0-9\u0660-\u0669]{1,2}[.)\\-\u2013]\\s+"));
    return pattern;
}

QString withoutMarker(const QString &line)
{
    QString text = line;
    const auto match = marker().match(text);
    if (match.hasMatch())
        text.remove(match.capturedStart(), match.capturedLength());
    return text.trimmed();
}

} // namespace

QStringList DesktopUpdateNote::lines(const QString &text)
{
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept;
}

QList<DesktopUpdateNote> DesktopUpdateNote::parse(const QString &notes)
{
    QString text = notes;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text = text.trimmed();
    if (text.isEmpty())
        return {};

    static const QRegularExpression blankLine(QStringLiteral("\n[ \t]*\n"));
    const QStringList paragraphs = text.split(blankLine);
    QList<DesktopUpdateNote> result;
    if (paragraphs.size() == 1) {
        for (const QString &line : lines(text)) {
            QString title = withoutMarker(line);
            if (!title.isEmpty())
                result.append({ title, std::nullopt });
        }
        return result;
    }
    for (const QString &paragraph : paragraphs) {
        const QStringList paragraphLines = lines(paragraph);
        if (paragraphLines.isEmpty())
            continue;
        const QString candidate = withoutMarker(paragraphLines.first());
        const QString rest = paragraphLines.mid(1).join(QLatin1Char('\n'));
        if (candidate.isEmpty() && rest.isEmpty())
            continue;
        DesktopUpdateNote note;
        note.title = candidate.isEmpty() ? rest : candidate;
        if (!candidate.isEmpty() && !rest.isEmpty())
            note.body = rest;
        result.append(note);
    }
    return result;
}

} // namespace korvo
