#pragma once

#include <QWidget>

class QPainter;

namespace korvo {

class KorvoModal;

// Opens content as a modal sheet at the bottom of the anchor's window (phones and tablets);
// nullptr, with the content deleted, when the anchor has no window.
KorvoModal *openSheetModal(QWidget *anchor, QWidget *content, int minWidth);

// The frame of such a sheet: surface colour, rounded top corners, a grabber bar.
void paintSheetFrame(QPainter &painter, const QRect &rect);

// Gives the modal around a widget the height its content now needs (a form that grew an error
// line), keeping a sheet on the bottom edge and a dialog centred.
void refitModal(QWidget *inside);

// True where a form is shown as a sheet rather than a dialog: windows under 600 wide.
bool prefersSheet(const QWidget *anchor);

} // namespace korvo
