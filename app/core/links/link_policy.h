#pragma once

#include <QUrl>
#include <qcoro/qcorotask.h>

namespace korvo {

// Links the program hands to the operating system: http(s), tel: and mailto: only; data: URLs
// only of picture and document types the program itself accepts.
bool isExternalLinkAllowed(const QUrl &url);

// Hands an address to the operating system (the registry's `UrlLauncher`); false when nothing
// accepted it.
class UrlLauncher {
public:
    virtual ~UrlLauncher();
    virtual bool open(const QUrl &url) = 0;
};

// The desktop's launcher: the system's default handler of the scheme.
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool open(const QUrl &url) override;
};

// Opens an allowed link through `launcher`; a refused link is not handed over and gives false.
bool openExternalLink(UrlLauncher &launcher, const QUrl &url);

} // namespace korvo
