#pragma once

#include "features/whats_new/presentation/cubit/whats_new_cubit.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace korvo {
class KorvoPullRefresh;
} // namespace korvo

namespace korvo::whats_new {

// The product announcements, numbered, in the user's language; the stored copy is shown
// offline and marked as such. Pull down (or "retry") to fetch again.
class WhatsNewPage : public QWidget {
    Q_OBJECT
public:
    WhatsNewPage(std::shared_ptr<WhatsNewCubit> cubit, QString languageCode, std::function<void()> onBack,
        std::optional<double> maxContentWidth = std::nullopt, QWidget *parent = nullptr);

    WhatsNewCubit &cubit() const { return *m_cubit; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // What the body shows: "spinner", "empty", "failure" or "cards".
    QString shownBody() const { return m_shown; }
    bool showsCachedNotice() const { return m_cachedNotice; }
    // The titles of the cards in order, as shown.
    QStringList cardTitles() const { return m_titles; }
    void refresh();
    void finishPull();

private:
    void render();

    std::shared_ptr<WhatsNewCubit> m_cubit;
    QString m_language;
    QScrollArea *m_scroll = nullptr;
    KorvoPullRefresh *m_pull = nullptr;
    QVBoxLayout *m_body = nullptr;
    QString m_shown;
    bool m_cachedNotice = false;
    QStringList m_titles;
};

// "/whats-new": the page over a fresh state holder that loads at once; the state holder closes
// with the page.
namespace WhatsNewPageFactory {
QWidget *create();
}

} // namespace korvo::whats_new
