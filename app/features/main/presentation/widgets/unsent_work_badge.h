#pragma once

#include "features/main/data/models/unsent_work.h"

#include <QWidget>
#include <memory>

namespace korvo {
class KorvoBadge;
namespace db {
class AppDatabase;
}
} // namespace korvo

namespace korvo::main {

// The count of unsent outbox rows, following the queue while it lives; hidden at 0.
class UnsentWorkBadge : public QWidget {
    Q_OBJECT
public:
    enum class Look { square, round };
    // Follows the registry's database when there is one.
    explicit UnsentWorkBadge(Look look = Look::square, QWidget *parent = nullptr);
    UnsentWorkBadge(db::AppDatabase *database, Look look, QWidget *parent = nullptr);

    const UnsentWorkBadgeLook &current() const { return m_look; }
    void setCounts(int pending, int failed);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_style;
    UnsentWorkBadgeLook m_look;
    std::shared_ptr<QObject> m_watch;
};

} // namespace korvo::main
