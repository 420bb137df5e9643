#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace korvo::sync {
class UnsyncedTracker;
}

namespace korvo::di {
class ServiceRegistry;
}

namespace korvo {

// A small red mark beside a record (a customer, a supplier, a receipt) while the outbox still
// holds changes of it that the server has not accepted. Without a tracker it takes no room.
class UnsyncedMark : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kColour = 0xFFE04E4E;

    struct Options {
        QString entityType {}; // the outbox's entity name: "customer", "supplier", "receipt"
        QString id {}; // used when `ids` is empty
        QStringList ids {}; // the mark shows when any of them is unsynced
        double size = 14;
        double startInset = 8; // on the start side
    };

    UnsyncedMark(Options options, sync::UnsyncedTracker *tracker, QWidget *parent = nullptr);
    // Over the registry's tracker when one is registered.
    UnsyncedMark(Options options, di::ServiceRegistry &registry, QWidget *parent = nullptr);
    explicit UnsyncedMark(Options options, QWidget *parent = nullptr);

    bool isShown() const { return m_shown; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Options m_options;
    QPointer<sync::UnsyncedTracker> m_tracker;
    bool m_shown = false;
};

} // namespace korvo
