#pragma once

#include "report/elements.h"

namespace reports {

// The height of a line of text of POINT_SIZE, in millimetres.
inline double lineHeight(double pointSize)
{
    return pointSize * 25.4 / 72.0 * 1.2;
}

// The box of one line of text of POINT_SIZE from LEFT to RIGHT, its top at TOP.
inline QRectF textBox(double left, double top, double right, double pointSize)
{
    return report::boxMillimetres(left, top, right, top + lineHeight(pointSize));
}

} // namespace reports
