#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractScrollArea;

namespace korvo {

class KorvoSpinner;

// Pull to refresh on a scrolling list: at the top of the list, a press dragged down at least
// `kThreshold` px and released asks for a refresh; a spinner shows at the top until the owner
// calls `finish`. A drag that starts below the top, goes up or stops short only scrolls.
class KorvoPullRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr int kThreshold = 80;

    KorvoPullRefresh(QAbstractScrollArea *area, std::function<void()> onRefresh);
    bool isRefreshing() const { return m_refreshing; }
    // The refresh has ended: the spinner goes.
    void finish();
    KorvoSpinner *spinner() const { return m_spinner; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QAbstractScrollArea> m_area;
    std::function<void()> m_onRefresh;
    KorvoSpinner *m_spinner;
    bool m_tracking = false;
    int m_startY = 0;
    bool m_refreshing = false;
};

} // namespace korvo
