#include "features/splash/presentation/layers/mobile/mobile_layout.h"

#include "features/splash/presentation/widgets/splash_picture.h"

#include <QVBoxLayout>

namespace korvo::splash {

MobileLayout::MobileLayout(QWidget *parent)
    : QWidget(parent)
    , m_picture(new SplashPicture(0.30, 0.25, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
}

} // namespace korvo::splash
