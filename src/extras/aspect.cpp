// Aspect correction: which frames are stretched and by how many rows (see aspect.h).
#include "extras/aspect.h"

#include "extras/settings.h"

static bool aspectinforce;  // the setting as the video set-up took it

void AspectChoose()
{
    aspectinforce = settings::aspect.Value() == as_4_3;
}

bool AspectStretches(int width, int height)
{
    if (!aspectinforce || width <= 0 || height <= 0)
        return false;
    const bool fourbythree = width % 320 == 0 && height % 240 == 0 && width / 320 == height / 240;
    return !fourbythree;
}

int AspectRows(int width, int height)
{
    if (!AspectStretches(width, height))
        return height;
    return static_cast<int>((12LL * height + 5) / 10);
}

int AspectFrameRowsFitting(int rows)
{
    if (rows <= 0)
        return 0;
    // The largest height whose rounded 6/5 is at most `rows`.
    int height = static_cast<int>(5LL * rows / 6);
    while ((12LL * (height + 1) + 5) / 10 <= rows)
        height++;
    while (height > 0 && (12LL * height + 5) / 10 > rows)
        height--;
    return height;
}
