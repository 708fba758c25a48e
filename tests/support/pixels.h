/*
 * Counts lit pixels by colour alone: the mask drops alpha, so 0xff000000 is black.
 */
#pragma once

#include <QImage>

// Pixels that are not black.
inline int litPixels(const QImage &image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += (image.pixel(x, y) & 0xffffff) != 0;
    return lit;
}
