// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FontRecord.h"

#include <climits>

namespace velmora {

namespace {

// a x b / c, rounded to the nearest whole number with halves away from zero.
int32_t ScaleRounded(int64_t a, int64_t b, int64_t c) {
    if (c == 0) {
        return 0;
    }
    const int64_t product = a * b;
    const bool negative = (product < 0) != (c < 0);
    const int64_t absProduct = product < 0 ? -product : product;
    const int64_t absDivisor = c < 0 ? -c : c;
    const int64_t rounded = (2 * absProduct + absDivisor) / (2 * absDivisor);
    const int64_t result = negative ? -rounded : rounded;
    if (result > INT32_MAX) {
        return INT32_MAX;
    }
    if (result < -INT32_MAX) {
        return -INT32_MAX;
    }
    return int32_t(result);
}

} // namespace

int32_t HeightOfSize(int32_t points, int pixelsPerInch) {
    return -ScaleRounded(points, pixelsPerInch, 72);
}

int32_t SizeOfHeight(int32_t height, int pixelsPerInch) {
    return -ScaleRounded(height, 72, pixelsPerInch);
}

} // namespace velmora
