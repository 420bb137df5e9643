#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace korvo::test {

// An ESC/POS byte stream read back command by command, so tests compare what a printer would
// do rather than long byte strings.
struct EscPosCommand {
    enum class Kind {
        reset,
        align,
        leaveKanji,
        raster,
        lineFeed,
        feedLines,
        feedAndCut,
        fullCut,
        drawerKick,
        textLine,
        other
    };
    Kind kind = Kind::other;
    int widthBytes = 0; // raster
    int rows = 0; // raster
    QByteArray data; // raster rows, text bytes, or the command's own bytes
    int value = 0; // ESC d n, the drawer pin
};

inline std::vector<EscPosCommand> parseEscPos(const QByteArray &bytes)
{
    std::vector<EscPosCommand> commands;
    const auto at = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    qsizetype i = 0;
    while (i < bytes.size()) {
        EscPosCommand command;
        const uchar b = at(i);
        if (b == 0x1B && at(i + 1) == 0x40) {
            command.kind = EscPosCommand::Kind::reset;
            i += 2;
        } else if (b == 0x1B && at(i + 1) == 0x61) {
            command.kind = EscPosCommand::Kind::align;
            command.value = at(i + 2);
            i += 3;
        } else if (b == 0x1C && at(i + 1) == 0x2E) {
            command.kind = EscPosCommand::Kind::leaveKanji;
            i += 2;
        } else if (b == 0x1D && at(i + 1) == 0x76 && at(i + 2) == 0x30) {
            command.kind = EscPosCommand::Kind::raster;
            command.widthBytes = at(i + 4) | (at(i + 5) << 8);
            command.rows = at(i + 6) | (at(i + 7) << 8);
            const qsizetype size = qsizetype(command.widthBytes) * command.rows;
            command.data = bytes.mid(i + 8, size);
            i += 8 + size;
        } else if (b == 0x0A) {
            command.kind = EscPosCommand::Kind::lineFeed;
            i += 1;
        } else if (b == 0x1B && at(i + 1) == 0x64) {
            command.kind = EscPosCommand::Kind::feedLines;
            command.value = at(i + 2);
            i += 3;
        } else if (b == 0x1D && at(i + 1) == 0x56 && at(i + 2) == 0x41) {
            command.kind = EscPosCommand::Kind::feedAndCut;
            command.value = at(i + 3);
            i += 4;
        } else if (b == 0x1D && at(i + 1) == 0x56 && at(i + 2) == 0x30) {
            command.kind = EscPosCommand::Kind::fullCut;
            i += 3;
        } else if (b == 0x1B && at(i + 1) == 0x70) {
            command.kind = EscPosCommand::Kind::drawerKick;
            command.value = at(i + 2);
            command.data = bytes.mid(i, 5);
            i += 5;
        } else if (b == 0x1B && at(i + 1) == 0x24 && at(i + 4) == 0x1C && at(i + 5) == 0x2E) {
            command.kind = EscPosCommand::Kind::textLine;
            const qsizetype end = bytes.indexOf('\n', i + 6);
            command.data = bytes.mid(i + 6, (end < 0 ? bytes.size() : end) - (i + 6));
            i = end < 0 ? bytes.size() : end + 1;
        } else {
            command.data = bytes.mid(i, 1);
            i += 1;
        }
        commands.push_back(command);
    }
    return commands;
}

// The stream's commands as one word each ("reset raster:72x100 lf*2 cut"): the raster with its
// row width and count, repeats counted.
inline QString describeEscPos(const QByteArray &bytes)
{
    QStringList words;
    for (const EscPosCommand &c : parseEscPos(bytes)) {
        switch (c.kind) {
        case EscPosCommand::Kind::reset:
            words << QStringLiteral("reset");
            break;
        case EscPosCommand::Kind::align:
            words << QStringLiteral("align:%1").arg(QChar(c.value));
            break;
        case EscPosCommand::Kind::leaveKanji:
            words << QStringLiteral("fs.");
            break;
        case EscPosCommand::Kind::raster:
            words << QStringLiteral("raster:%1x%2").arg(c.widthBytes).arg(c.rows);
            break;
        case EscPosCommand::Kind::lineFeed:
            words << QStringLiteral("lf");
            break;
        case EscPosCommand::Kind::feedLines:
            words << QStringLiteral("feed:%1").arg(c.value);
            break;
        case EscPosCommand::Kind::feedAndCut:
            words << QStringLiteral("cut");
            break;
        case EscPosCommand::Kind::fullCut:
            words << QStringLiteral("fullcut");
            break;
        case EscPosCommand::Kind::drawerKick:
            words << QStringLiteral("kick:%1").arg(c.value);
            break;
        case EscPosCommand::Kind::textLine:
            words << QStringLiteral("text:") + QString::fromLatin1(c.data);
            break;
        case EscPosCommand::Kind::other:
            words << QStringLiteral("?%1").arg(uchar(c.data.at(0)), 2, 16, QChar(u'0'));
            break;
        }
    }
    QStringList runs;
    for (qsizetype i = 0; i < words.size();) {
        qsizetype n = 1;
        while (i + n < words.size() && words[i + n] == words[i]) {
            ++n;
        }
        runs << (n > 1 ? QStringLiteral("%1*%2").arg(words[i]).arg(n) : words[i]);
        i += n;
    }
    return runs.join(u' ');
}

// A GS v 0 block's rows as an image, through PBM P4 (the same packing: MSB left, 1 = black).
inline QImage rasterImage(const EscPosCommand &raster)
{
    QByteArray pbm = QStringLiteral("P4\n%1 %2\n").arg(raster.widthBytes * 8).arg(raster.rows).toLatin1();
    pbm += raster.data;
    return QImage::fromData(pbm, "PBM");
}

} // namespace korvo::test
