#pragma once

#include <QWidget>

class QScrollArea;

namespace korvo {

// Every component of the family on one scrolling page, for review in both themes and both
// reading directions (opened from the settings, and by the design tests for screenshots).
class KorvoGalleryPage : public QWidget {
    Q_OBJECT
public:
    explicit KorvoGalleryPage(QWidget *parent = nullptr);
    // The whole page, taller than the window when it scrolls.
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QScrollArea *m_scroll;
    QWidget *m_content;
};

} // namespace korvo
