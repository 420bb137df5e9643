#pragma once

#include "design/components/korvo_dialog.h"

#include <QWidget>
#include <functional>

class QPainter;

namespace korvo {

// Opens content as a modal sheet at the bottom of the anchor's window (phones and tablets);
// nullptr, with the content deleted, when the anchor has no window.
KorvoModal *openSheetModal(QWidget *anchor, QWidget *content, int minWidth);

// Places a sheet now and again after every resize of its modal layer, which on its own would
// centre it.
void keepAtBottom(
    KorvoModal *modal, QWidget *sheet, std::function<void(QWidget *layer, QWidget *sheet)> place);

// The frame of such a sheet: surface colour, rounded top corners, a grabber bar.
void paintSheetFrame(QPainter &painter, const QRect &rect);

// A sheet's card: the frame above, then a header (a title row, or none) and the body.
class SheetFrame : public QWidget {
    Q_OBJECT
public:
    SheetFrame(QWidget *header, QWidget *body, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Opens a dialog card in a modal whose close button dismisses it without a result.
KorvoModal *openDialogCard(QWidget *anchor, KorvoDialogCard::Options options);

// Gives the modal around a widget the height its content now needs (a form that grew an error
// line), keeping a sheet on the bottom edge and a dialog centred.
void refitModal(QWidget *inside);

// True where a form is shown as a sheet rather than a dialog: windows under 600 wide.
bool prefersSheet(const QWidget *anchor);

} // namespace korvo
