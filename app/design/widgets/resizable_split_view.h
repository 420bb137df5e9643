#pragma once

#include <QWidget>

namespace korvo {

class PreferenceStore;

// Two panes with a draggable divider; the start pane's share of the width is remembered under
// "split_ratio_<id>". Each pane keeps at least 300 where the width allows.
class ResizableSplitView : public QWidget {
    Q_OBJECT
public:
    ResizableSplitView(const QString &id, QWidget *startPane, QWidget *endPane, double startRatio = 0.6,
        double minRatio = 0.35, double maxRatio = 0.78, PreferenceStore *store = nullptr,
        QWidget *parent = nullptr);

    // The ratio limited for a shared width w (w = total − divider).
    static double clampRatio(double ratio, double sharedWidth, double minRatio, double maxRatio);
    double ratio() const { return m_ratio; }
    double shownRatio() const;
    QWidget *divider() const { return m_divider; }
    // One drag: a horizontal movement in pixels (as the pointer moved), then saved at the end.
    void dragBy(double dx);
    void endDrag();
    void resetRatio();

    static constexpr double kDivider = 10;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void save();
    QString m_key;
    QWidget *m_start;
    QWidget *m_end;
    QWidget *m_divider;
    double m_ratio;
    double m_startRatio, m_minRatio, m_maxRatio;
    PreferenceStore &m_store;
};

} // namespace korvo
