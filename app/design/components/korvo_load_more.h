#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QTimer;

namespace korvo {

class KorvoButton;

// A turning circular progress indicator of a given size and stroke.
class KorvoSpinner : public QWidget {
    Q_OBJECT
public:
    explicit KorvoSpinner(double size, double strokeWidth, const QColor &color, QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    double strokeWidth() const { return m_stroke; }
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_stroke;
    QColor m_color;
    QTimer *m_timer;
    int m_angle = 0;
};

// The row after the last card of a phone feed while more exists: a 24 × 24 spinner in the
// theme's primary colour, inset 16. It asks for nothing; the feed's scroll listener does.
class KorvoFeedLoadMoreRow : public QWidget {
    Q_OBJECT
public:
    explicit KorvoFeedLoadMoreRow(QWidget *parent = nullptr);
    KorvoSpinner *spinner() const { return m_spinner; }

private:
    KorvoSpinner *m_spinner;
};

// The row below a desktop list while more exists: the only way that list asks for the next
// page. While a page loads the button spins, is disabled and says "loading".
class KorvoLoadMoreButtonRow : public QWidget {
    Q_OBJECT
public:
    explicit KorvoLoadMoreButtonRow(std::function<void()> onLoadMore, QWidget *parent = nullptr);
    void setLoadingMore(bool loading);
    KorvoButton *button() const { return m_button; }

private:
    std::function<void()> m_onLoadMore;
    KorvoButton *m_button;
    bool m_loading = false;
};

} // namespace korvo
