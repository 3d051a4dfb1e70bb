// The process entry: everything else lives in the engine library.
#include "frame/startup.h"

int main(int argc, char **argv)
{
    return SDL_main(argc, argv);
}
