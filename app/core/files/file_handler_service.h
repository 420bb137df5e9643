#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

namespace korvo {

// The files the operating system hands to the program (a backup opened from a file manager).
// One per process, in the registry. The desktop build has no such source, so nothing arrives
// there; listeners (the incoming backup router) connect all the same.
class FileHandlerService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Start-up's step: registers the platform's source where there is one.
    QCoro::Task<void> initialise();
    // For a platform source: passes a path to every listener.
    void deliver(const QString &path) { Q_EMIT filePath(path); }

Q_SIGNALS:
    void filePath(const QString &path);
};

} // namespace korvo
