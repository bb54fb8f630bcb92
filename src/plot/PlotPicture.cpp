#include "PlotPicture.h"

#include "PanelChart.h"

#include <QGraphicsLayout>
#include <QPainter>

namespace gapeaks {

namespace {

// A chart lays itself out only when its layout runs, which otherwise waits
// for the event loop; a chart drawn before that comes out as a thumbnail.
void LayOut(PanelChart& chart)
{
    chart.layout()->invalidate();
    chart.layout()->activate();
}

} // namespace

PlotPicture::PlotPicture(const std::vector<PlotPanel>& panels)
    : size_(Width, PanelHeight * static_cast<int>(panels.size()))
{
    scene_.setBackgroundBrush(Qt::white);
    scene_.setSceneRect(0, 0, size_.width(), size_.height());
    int top = 0;
    for (const PlotPanel& panel : panels) {
        // Two columns a pixel: the plot area is narrower than the picture,
        // so no pixel column ever loses a point it would show.
        auto* chart = new PanelChart(panel, 2 * Width);
        scene_.addItem(chart);
        chart->setGeometry(QRectF(0, top, Width, PanelHeight));
        LayOut(*chart);
        // The tick labels depend on the plot area's size, and the plot area
        // on their width.
        chart->FitTicks();
        LayOut(*chart);
        charts_.push_back(chart);
        top += PanelHeight;
    }
}

QRectF PlotPicture::PlotArea(std::size_t index) const
{
    const PanelChart* chart = charts_.at(index);
    return chart->mapRectToScene(chart->plotArea());
}

void PlotPicture::Render(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area(QPointF(0, 0), size_);
    scene_.render(&painter, area, area);
}

} // namespace gapeaks
