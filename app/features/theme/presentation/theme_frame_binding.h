#pragma once

#include "design/layout/adaptive_layout.h"

namespace korvo {

class ThemeCubit;
class FontScaleCubit;

// The root of the view tree on the stored preferences: its first build already uses the stored
// text size, and every change of the text size or of light/dark mode rebuilds it. Either state
// holder may be absent. The frame belongs to the parent, else to the caller.
AppFrame *buildAppFrame(
    AppFrame::Builder content, ThemeCubit *theme, FontScaleCubit *fontScale, QWidget *parent = nullptr);

} // namespace korvo
