#pragma once

#include "core/theme/korvo_text.h"

#include <QWidget>
#include <functional>

namespace korvo {

// Text drawn in a Korvo style that is read at paint time, so it follows a theme switch.
class KorvoLabel : public QWidget {
    Q_OBJECT
public:
    using StyleFn = std::function<KorvoTextStyle()>;
    explicit KorvoLabel(const QString &text, StyleFn style, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setStyleFn(StyleFn style);
    KorvoTextStyle style() const { return m_style(); }
    // Wraps onto at most maxLines lines (0: unlimited) instead of eliding one line.
    void setWrap(bool wrap, int maxLines = 0);
    void setAlignment(Qt::Alignment alignment);
    // Drop the text-size factor (fixed headings of drawn layouts).
    void setScaled(bool scaled) { m_scaled = scaled; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double scale() const;
    QString m_text;
    StyleFn m_style;
    bool m_wrap = false;
    int m_maxLines = 0;
    bool m_scaled = true;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace korvo
