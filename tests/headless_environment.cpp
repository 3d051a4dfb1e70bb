// Linked into every test program: the tests run headless, on SDL's dummy video and audio drivers,
// however the program is started (CTest, scripts/test, or by hand). A driver already chosen in the
// environment is kept.
#include <cstdlib>

static const bool headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
