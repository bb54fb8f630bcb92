/*
 * Builds the charts' font and applies the tick steps computed by RoundTicks to a value axis.
 */
#include "ChartStyle.h"

#include "AxisFit.h"

#include <QValueAxis>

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
    const auto ticks = RoundTicks(axis.max() - axis.min(), length, minSpacing, minInterval);
    // Without a fitting step the axis keeps its previous ticks and labels.
    if (!ticks) {
        return;
    }
    axis.setTickAnchor(0);
    axis.setTickInterval(ticks->interval);
    // Two decimals turn the pattern into "%.2f".
    axis.setLabelFormat(QStringLiteral("%.%1f").arg(ticks->decimals));
}

} // namespace gapeaks
