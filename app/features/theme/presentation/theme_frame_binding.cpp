#include "features/theme/presentation/theme_frame_binding.h"

#include "features/theme/presentation/cubit/font_scale_cubit.h"
#include "features/theme/presentation/cubit/theme_cubit.h"

namespace korvo {

AppFrame *buildAppFrame(
    AppFrame::Builder content, ThemeCubit *theme, FontScaleCubit *fontScale, QWidget *parent)
{
    auto *frame = new AppFrame(std::move(content), parent);
    if (theme) {
        // The state holder has switched the palette before it reports the new mode.
        QObject::connect(theme, &ThemeCubit::stateChanged, frame, &AppFrame::paletteChanged);
    }
    if (fontScale) {
        // Likewise the text factor.
        QObject::connect(fontScale, &FontScaleCubit::stateChanged, frame, &AppFrame::textFactorChanged);
    }
    return frame;
}

} // namespace korvo
