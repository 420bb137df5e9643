#pragma once

namespace korvo {

// How the interface looks now: the dark or light palette and the user's text factor. The
// program's is the registry's `Appearance`, set by the theme and text size preferences; a
// process without one (the customer display, tests that need none) paints light at factor 1.
struct Appearance {
    bool dark = false;
    double textFactor = 1.0;
};

namespace appearance {
// The registry's, or the plain look when none is registered. User-interface thread only.
const Appearance &current();
} // namespace appearance

} // namespace korvo
