#pragma once

#include <QString>
#include <QTemporaryDir>

namespace korvo::test {

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace korvo::test
