#include "ChartStyle.h"

#include "NiceInterval.h"

#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace gapeaks {

QFont SansFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void SetRoundTicks(QValueAxis& axis, double length, double minSpacing, double minInterval)
{
    const double range = axis.max() - axis.min();
    if (length <= 0 || range <= 0) {
        return;
    }
    const double interval = std::max(NiceInterval(range * minSpacing / length), minInterval);
    axis.setTickAnchor(0);
    axis.setTickInterval(interval);
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(interval))));
    axis.setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

} // namespace gapeaks
