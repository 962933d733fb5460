/*
 * Fills every setting with compiled-in values: 800 by 600 full screen, 32 bits, streamed music.
 */
#include "shell/settings.h"

DemoSettings demoSettings;

void DemoSettings::setDefaults()
{
    width = 800;
    height = 600;
    bitsPerPixel = 32;
    windowTitle =
        "\xB7Sidewinds\xB7ZOK\xB7"
        "for KALTO <> Minevald";
    fullScreen = 1;
    musicKind = MUSIC_STREAM;
    volume = 255;
}
