// The line walk of the surface blitters (included by SurfaceFill.h).
#include <algorithm>
#include <cmath>

namespace Kite {

template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, Plot plot)
{
    const double boxMinX = std::min(x1, x2), boxMaxX = std::max(x1, x2);
    const double boxMinY = std::min(y1, y2), boxMaxY = std::max(y1, y2);
    double dx = x2 - x1, dy = y2 - y1;
    const bool majorX = std::fabs(dx) > std::fabs(dy);
    // Start at the end with the smaller major coordinate.
    if ((majorX ? dx : dy) < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        dx = -dx;
        dy = -dy;
    }
    const double major = majorX ? dx : dy;
    double minor = majorX ? dy : dx;
    int step = 1;
    if (minor < 0) {
        step = -1;
        minor = -minor;
    }
    const double startMinor = majorX ? y1 : x1;
    const double endMajor = majorX ? x2 : y2;
    const double minorLow = majorX ? boxMinY : boxMinX, minorHigh = majorX ? boxMaxY : boxMaxX;
    const int straight = static_cast<int>(2 * minor);
    const int diagonal = static_cast<int>(2 * (minor - major));
    int error = static_cast<int>(static_cast<int>(2 * minor - major) +
                                 (startMinor - static_cast<int>(startMinor)) * static_cast<int>(2 * minor));
    int maj = static_cast<int>(majorX ? x1 : y1);
    int min = static_cast<int>(startMinor);
    auto put = [&](int a, int b) { majorX ? plot(a, b) : plot(b, a); };
    put(maj, min);
    for (++maj; maj <= endMajor; ++maj) {
        if (error > 0) {
            min += step;
            if (min < minorLow || min > minorHigh)
                break;
            error += diagonal;
        } else {
            error += straight;
        }
        put(maj, min);
    }
}

}  // namespace Kite
