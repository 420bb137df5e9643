#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace korvo::events {

// An application event: something that happened which open screens and state holders may
// want to follow. `id` names the kind of event (and its subject where it has one).
class AppEvent {
public:
    virtual ~AppEvent() = default;
    virtual QString id() const = 0;
};

using AppEventPtr = std::shared_ptr<const AppEvent>;

// A record on the device took a new id (the server's, or a free one it was moved to).
class LocalIdPromoted : public AppEvent {
public:
    LocalIdPromoted(QString entityType, QString oldId, QString newId)
        : m_entityType(std::move(entityType))
        , m_oldId(std::move(oldId))
        , m_newId(std::move(newId))
    {
    }
    QString id() const override { return QStringLiteral("sync.promoted:") + m_entityType; }
    const QString &entityType() const { return m_entityType; }
    const QString &oldId() const { return m_oldId; }
    const QString &newId() const { return m_newId; }

private:
    QString m_entityType;
    QString m_oldId;
    QString m_newId;
};

// The application's broadcast of events: one object, made at start-up and handed to those who
// post or follow events. An event emitted while nobody listens is dropped. Listeners get each
// event on their context object's thread; a listener that throws is logged and skipped, so the
// poster and the other listeners never see its failure.
class AppEvents : public QObject {
    Q_OBJECT

public:
    explicit AppEvents(QObject *parent = nullptr);

    void emit(AppEventPtr event);
    // Calls `onEvent` for every event emitted from now on, until `context` is destroyed or the
    // returned connection is disconnected.
    QMetaObject::Connection listen(QObject *context, std::function<void(const AppEventPtr &)> onEvent);
    bool hasListeners() const;

Q_SIGNALS:
    void emitted(korvo::events::AppEventPtr event);
};

} // namespace korvo::events

Q_DECLARE_METATYPE(korvo::events::AppEventPtr)
