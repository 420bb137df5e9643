#pragma once

#include "features/printing/data/escpos/escpos_raster.h"

#include <QByteArray>
#include <QString>

namespace korvo::printing::escpos {

// ESC @: the printer forgets any style a previous job left behind.
QByteArray reset();
// ESC a 1 then FS . (leave Kanji mode), as a command generator puts before an image.
QByteArray centreImage();
// GS v 0, normal density, then the rows.
QByteArray rasterBlock(const BitRows &rows);
// `count` LF bytes, `count` limited to 0..255.
QByteArray lineFeeds(int count);
// ESC d n; nothing for n outside 0..255 (the printer would read a wrong byte).
QByteArray feedLines(int count);
// GS V A 0: feed to the cutter and cut.
QByteArray feedAndCut();
// Five LF then GS V "0": a full cut after the last line clears the cutter.
QByteArray fullCut();
// ESC $ 0 0, FS ., the text in printer characters, LF. Control characters become "?" and
// typographic quotes, the no-break space and the bullet their plain forms; none when a
// character remains that the printer cannot show (it goes the image path instead).
std::optional<QByteArray> textLine(const QString &text);
// Whether every character of `text`, once made plain, is printable ASCII or a control
// character (which prints as "?").
bool isPlainText(const QString &text);
// ESC p m 25 250: pulse the drawer pin (m 0 for pin 2, 1 for pin 5).
QByteArray drawerKick(bool pin5);

} // namespace korvo::printing::escpos
