#pragma once

#include "Plot.h"

#include <QGraphicsScene>
#include <QSize>

#include <vector>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace gapeaks {

class PanelChart;

// The panels laid out one above the other, ready to be drawn at their size.
// Needs a QApplication.
class PlotPicture
{
public:
    static constexpr int Width = 960;
    static constexpr int PanelHeight = 360;

    explicit PlotPicture(const std::vector<PlotPanel>& panels);

    QSize Size() const { return size_; }
    // Where panel `index` plots its data, in the picture's pixels.
    QRectF PlotArea(std::size_t index) const;
    void Render(QPainter& painter);

private:
    QGraphicsScene scene_;
    std::vector<PanelChart*> charts_; // owned by the scene
    QSize size_;
};

} // namespace gapeaks
