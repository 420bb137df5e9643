#pragma once

#if defined(KORVO_APP_BUILD)
#define KORVO_APP_EXPORT __attribute__((visibility("default")))
#else
#define KORVO_APP_EXPORT
#endif

namespace korvo {

// Entry point of the application library: the runner hands over its arguments and gets
// the exit code of the event loop back.
KORVO_APP_EXPORT int runApp(int argc, char **argv);

} // namespace korvo
