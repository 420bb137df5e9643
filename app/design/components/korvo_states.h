#pragma once

#include "design/foundation/korvo_icons.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractScrollArea;

namespace korvo {

class KorvoButton;

// The centred message of a list or section with nothing to show.
class KorvoEmptyState : public QWidget {
    Q_OBJECT
public:
    KorvoEmptyState(KorvoIcon icon, const QString &title, const QString &message = {},
        QWidget *action = nullptr, QWidget *parent = nullptr);
};

// The centred message of a failed load; a retry button only with both a handler and a label.
class KorvoErrorState : public QWidget {
    Q_OBJECT
public:
    KorvoErrorState(const QString &message, const QString &title = {}, std::function<void()> onRetry = {},
        const QString &retryLabel = {}, QWidget *parent = nullptr);
    KorvoButton *retryButton() const { return m_retry; }
    QString heading() const { return m_heading; }

private:
    KorvoButton *m_retry = nullptr;
    QString m_heading;
};

// Asks for the next page once the user has scrolled within `threshold` of the end; at most once
// until the screen reports new options (a page arrived or loading changed).
class LoadMoreScrollListener : public QObject {
    Q_OBJECT
public:
    LoadMoreScrollListener(
        QAbstractScrollArea *area, std::function<void()> onLoadMore, double threshold = 400);
    // The screen's new state; clears the latch and checks again after the event loop turns.
    void setState(bool hasMore, bool isLoading);
    bool requested() const { return m_requested; }

private:
    void check();
    QPointer<QAbstractScrollArea> m_area;
    std::function<void()> m_onLoadMore;
    double m_threshold;
    bool m_hasMore = true;
    bool m_isLoading = false;
    bool m_requested = false;
};

} // namespace korvo
