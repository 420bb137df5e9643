#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace korvo::test {

// Keeps a screenshot where the test run collects its artefacts for review; true when no folder
// is set (nothing to keep) or the file was written.
inline bool saveArtifact(const QImage &image, const QString &fileName)
{
    const QString dir = qEnvironmentVariable("KORVO_TEST_ARTIFACTS");
    if (dir.isEmpty())
        return true;
    QDir().mkpath(dir);
    return image.save(dir + u'/' + fileName);
}

} // namespace korvo::test
