#pragma once

#include <QMargins>
#include <QWidget>

namespace korvo {

// Paints the system bar areas in the colours the shown pages registered (the page background
// where none did), declares the icon brightness to the platform, and shows the page inset by
// the system insets so the bands stay visible. Desktop windows have no insets: the page fills it.
class SystemBarsLayer : public QWidget {
    Q_OBJECT
public:
    explicit SystemBarsLayer(QWidget *page, QWidget *parent = nullptr);

    void setSystemInsets(const QMargins &insets);
    QColor topColor() const;
    QColor bottomColor() const;
    QWidget *page() const { return m_page; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void place();
    QWidget *m_page;
    QMargins m_insets;
};

} // namespace korvo
