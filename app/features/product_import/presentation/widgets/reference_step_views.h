#pragma once

#include "features/product_import/presentation/cubit/product_import_state.h"

#include <QColor>
#include <QWidget>

namespace korvo {

class KorvoLabel;

// A rounded note box (corner radius 12) in a tone, with the tone's icon and a text.
class ImportNote : public QWidget {
    Q_OBJECT
public:
    ImportNote(ImportTone tone, const QString &text, QWidget *parent = nullptr);
    ImportTone tone() const { return m_tone; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ImportTone m_tone;
    KorvoLabel *m_label;
};

// The reference step's note on the selling-price column.
ImportNote *makeSellingPriceNote(const ProductImportState &state, QWidget *parent = nullptr);

// A status line: the leading element (a small progress indicator while saving, a check once
// saved), a gap of 8 and the text in the label style, bold, in the given colour.
class ReferenceStatus : public QWidget {
    Q_OBJECT
public:
    ReferenceStatus(QWidget *leading, const QString &text, QColor color, QWidget *parent = nullptr);
    QString text() const;

private:
    KorvoLabel *m_label;
};

} // namespace korvo
