#include "features/theme/presentation/theme_frame_binding.h"

#include "core/theme/font_scale.h"
#include "features/theme/presentation/cubit/font_scale_cubit.h"
#include "features/theme/presentation/cubit/theme_cubit.h"

namespace korvo {

AppFrame *buildAppFrame(
    AppFrame::Builder content, ThemeCubit *theme, FontScaleCubit *fontScale, QWidget *parent)
{
    const std::optional<double> textFactor
        = fontScale ? std::optional<double>(font_scale::factor(fontScale->state())) : std::nullopt;
    auto *frame = new AppFrame(std::move(content), textFactor, parent);
    if (theme) {
        // The state holder has switched the palette before it reports the new mode.
        QObject::connect(theme, &ThemeCubit::stateChanged, frame, &AppFrame::paletteChanged);
    }
    if (fontScale) {
        QObject::connect(fontScale, &FontScaleCubit::stateChanged, frame,
            [frame](FontScale scale) { frame->setTextFactor(font_scale::factor(scale)); });
    }
    return frame;
}

} // namespace korvo
