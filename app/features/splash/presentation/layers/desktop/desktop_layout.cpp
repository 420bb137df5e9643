#include "features/splash/presentation/layers/desktop/desktop_layout.h"

#include "features/splash/presentation/widgets/splash_picture.h"

#include <QVBoxLayout>

namespace korvo::splash {

DesktopLayout::DesktopLayout(QWidget *parent)
    : QWidget(parent)
    , m_picture(new SplashPicture(0.15, 0.12, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
}

} // namespace korvo::splash
