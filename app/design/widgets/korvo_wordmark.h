#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace korvo {

// The product's name as drawn on the sign-in and onboarding pages ("ic_logo_title"): bold
// letters in one colour, as high as asked.
void paintKorvoWordmark(QPainter &painter, const QPointF &topLeft, double height, const QColor &color);
double korvoWordmarkWidth(double height);

class KorvoWordmark : public QWidget {
    Q_OBJECT
public:
    KorvoWordmark(double height, const QColor &color, QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_height;
    QColor m_color;
};

} // namespace korvo
