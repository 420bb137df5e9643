#include "features/printing/data/escpos/escpos_commands.h"

#include <algorithm>

namespace korvo::printing::escpos {

namespace {

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(values.size()));
    for (const int value : values) {
        bytes.append(char(value));
    }
    return bytes;
}

// The plain form a receipt printer can show, or 0 where none exists.
char plainCharacter(QChar c)
{
    const char16_t code = c.unicode();
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) {
        return '?'; // never pass a control character to the printer
    }
    if (code < 0x7F) {
        return char(code);
    }
    switch (code) {
    case 0x2019: // right single quote
    case 0x00B4: // acute accent
        return '\'';
    case 0x00BB: // right-pointing double angle quote
        return '"';
    case 0x00A0: // no-break space
        return ' ';
    case 0x2022: // bullet
        return '.';
    default:
        return 0;
    }
}

} // namespace

QByteArray reset()
{
    return bytesOf({ 0x1B, 0x40 });
}

QByteArray centreImage()
{
    return bytesOf({ 0x1B, 0x61, 0x31, 0x1C, 0x2E });
}

QByteArray rasterBlock(const BitRows &rows)
{
    QByteArray bytes = bytesOf({ 0x1D, 0x76, 0x30, 0x00, rows.widthBytes & 0xFF,
        (rows.widthBytes >> 8) & 0xFF, rows.height & 0xFF, (rows.height >> 8) & 0xFF });
    bytes += rows.bytes;
    return bytes;
}

QByteArray lineFeeds(int count)
{
    return QByteArray(std::clamp(count, 0, 255), '\n');
}

QByteArray feedLines(int count)
{
    if (count < 0 || count > 255) {
        return {};
    }
    return bytesOf({ 0x1B, 0x64, count });
}

QByteArray feedAndCut()
{
    return bytesOf({ 0x1D, 0x56, 0x41, 0x00 });
}

QByteArray fullCut()
{
    return QByteArray(5, '\n') + bytesOf({ 0x1D, 0x56, 0x30 });
}

std::optional<QByteArray> textLine(const QString &text)
{
    QByteArray line = bytesOf({ 0x1B, 0x24, 0x00, 0x00, 0x1C, 0x2E });
    line.reserve(line.size() + text.size() + 1);
    for (const QChar c : text) {
        const char plain = plainCharacter(c);
        if (plain == 0) {
            return std::nullopt;
        }
        line.append(plain);
    }
    line.append('\n');
    return line;
}

bool isPlainText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return plainCharacter(c) != 0; });
}

QByteArray drawerKick(bool pin5)
{
    return bytesOf({ 0x1B, 0x70, pin5 ? 1 : 0, 25, 250 });
}

} // namespace korvo::printing::escpos
