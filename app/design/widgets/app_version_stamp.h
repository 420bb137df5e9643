#pragma once

#include "core/update/app_version.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace korvo {

// The settings' version footer: copies the full version text and says so for 2 s.
namespace app_version_footer {
void copyAppVersion(QWidget *context, const AppVersionInfo &info);
}

// Shows what `build` makes of the version once it is known: at once when it was read before,
// else after the read. While the version is unknown or empty it takes no room.
class AppVersionBuilder : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(const AppVersionInfo &)>;
    AppVersionBuilder(AppVersion &version, Builder build, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

private:
    void showVersion(const AppVersionInfo &info);

    Builder m_build;
    QPointer<QWidget> m_content;
};

// "v2.4.1 (57) · Windows" in small print, always left to right; a click copies it.
class AppVersionStamp : public AppVersionBuilder {
    Q_OBJECT
public:
    AppVersionStamp(AppVersion &version, QColor color, QWidget *parent = nullptr);
    // The text shown, empty while none is.
    QString text() const;
};

// The stamp's tappable text.
class AppVersionStampText : public QAbstractButton {
    Q_OBJECT
public:
    AppVersionStampText(AppVersionInfo info, QColor color, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont stampFont() const;
    AppVersionInfo m_info;
    QColor m_color;
};

} // namespace korvo
