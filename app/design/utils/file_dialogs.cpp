#include "design/utils/file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

namespace korvo {

namespace {
namespace file_dialogs_cpp {

QString filterOf(const QStringList &extensions)
{
    if (extensions.isEmpty()) {
        return {};
    }
    QStringList patterns;
    for (const QString &e : extensions) {
        patterns.append(QStringLiteral("*.") + e);
    }
    return QStringLiteral("(") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
}

} // namespace file_dialogs_cpp
} // namespace

QCoro::Task<std::optional<QString>> DesktopFileDialogs::saveFile(SaveRequest request)
{
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(request.fileName);
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title, suggested,
        file_dialogs_cpp::filterOf(request.extensions));
    if (path.isEmpty()) {
        co_return std::nullopt;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(request.bytes) != request.bytes.size()
        || !file.commit()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    co_return path;
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::pickFile(QStringList extensions)
{
    const QString path = QFileDialog::getOpenFileName(
        QApplication::activeWindow(), QString(), QString(), file_dialogs_cpp::filterOf(extensions));
    if (path.isEmpty()) {
        co_return std::nullopt;
    }
    co_return path;
}

} // namespace korvo
