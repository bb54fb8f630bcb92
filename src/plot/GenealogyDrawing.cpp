/*
 * Draws a family tree of ranked rows with a QPainter: generations run across, rank positions down,
 * position 1 at the top. The constructor fixes the spacing and the size from the picture's extent,
 * and Render places links and dots through one mapping built on that spacing. Render paints back
 * to front, first background, title and axes, then the links in three layers, then the dots, so
 * that later strokes cover earlier ones.
 */
#include "GenealogyDrawing.h"

#include "ChartStyle.h"
#include "PlotColors.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <string>

namespace gapeaks {

namespace {

constexpr double Left = 64;
constexpr double Right = 24;
constexpr double Top = 64;
constexpr double Bottom = 80;
constexpr int MinWidth = 960;
constexpr int TitlePixels = 17;
constexpr int LabelPixels = 13;

const QColor Family(0xbb, 0xbb, 0xbb);
const QColor Ancestry(0x80, 0x80, 0x80);
const QColor Pieces(0x11, 0x11, 0x11);
// fromRgb ignores the alpha byte, which is zero in the 0xRRGGBB constants, so the red comes out
// opaque.
const QColor Best = QColor::fromRgb(PlotColors::BestFitness);

// A tick every `step` generations or positions, a step of 1, 2 or 5 times a
// power of ten that leaves at least `spacing` pixels between ticks.
int TickStep(double pixelsPerUnit, double spacing)
{
    // Tries 1, 2, 5, 10, 20 and so on: at 6 pixels a unit and a spacing of 48, 5 gives 30 and 10
    // gives 60, so the step is 10. pixelsPerUnit must be positive, or no step is ever wide enough.
    for (int power = 1;; power *= 10) {
        for (const int step : {power, 2 * power, 5 * power}) {
            if (step * pixelsPerUnit >= spacing) {
                return step;
            }
        }
    }
}

} // namespace

GenealogyDrawing::GenealogyDrawing(const GenealogyPicture& picture) : picture_(picture)
{
    // At least 1, so that a single generation does not divide by zero.
    const int columns = std::max(1, picture.lastGeneration - picture.firstGeneration);
    // Aims at 1800 pixels across, within limits: 100 columns get 18 pixels each, while 400 would
    // get 4.5 and are raised to 6, so the drawing grows wider instead.
    column_ = std::clamp(1800.0 / columns, 6.0, 40.0);
    row_ = std::clamp(560.0 / std::max(1, picture.rows - 1), 2.0, 40.0);
    const double width = Left + Right + column_ * columns;
    const double height = Top + Bottom + row_ * std::max(1, picture.rows - 1);
    size_ = QSize(std::max(MinWidth, static_cast<int>(std::ceil(width))),
                  static_cast<int>(std::ceil(height)));
}

void GenealogyDrawing::Render(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), size_), Qt::white);
    const GenealogyPicture& p = picture_;
    auto at = [&](std::int32_t generation, int position) {
        return QPointF(Left + column_ * (generation - p.firstGeneration),
                       Top + row_ * (position - 1));
    };

    // The title, and the axes' ticks and words.
    painter.setPen(Qt::black);
    painter.setFont(SansFont(TitlePixels, true));
    painter.drawText(QRectF(8, 6, size_.width() - 16, Top - 24), Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdString(p.title));
    painter.setFont(SansFont(LabelPixels));
    // Taken after the label font is set, since the metrics belong to the font the painter holds
    // now.
    const QFontMetricsF metrics(painter.font());
    const double bottomEdge = Top + row_ * (p.rows - 1);
    const int generationStep = TickStep(column_, 48);
    for (std::int32_t g = p.firstGeneration; g <= p.lastGeneration; ++g) {
        if (g % generationStep == 0) {
            const QPointF foot = at(g, p.rows);
            const QString label = QString::number(g);
            painter.drawLine(QPointF(foot.x(), bottomEdge + 4), QPointF(foot.x(), bottomEdge + 8));
            painter.drawText(QPointF(foot.x() - metrics.horizontalAdvance(label) / 2,
                                     bottomEdge + 10 + metrics.ascent()),
                             label);
        }
    }
    const int positionStep = TickStep(row_, 24);
    for (int position = 1; position <= p.rows; ++position) {
        // Position 1 is labelled besides the multiples of the step: 50 rows lie about 11.4 pixels
        // apart, so the step is 5 and the labels run 1, 5, 10 and on to 50.
        if (position == 1 || position % positionStep == 0) {
            const QString label = QString::number(position);
            const double y = at(p.firstGeneration, position).y();
            painter.drawText(
                QPointF(Left - 12 - metrics.horizontalAdvance(label), y + metrics.ascent() / 2 - 1),
                label);
        }
    }
    const double words = bottomEdge + 14 + 2 * metrics.height();
    painter.drawText(
        QRectF(Left, words - metrics.height(), size_.width() - Left - Right, metrics.height() + 4),
        Qt::AlignHCenter,
        "generation; red: the best of the last generation; grey: its ancestors; "
        "bold: those holding its genes; thin: a parent that gave no gene");
    // The shift and the quarter turn serve this one label; without the restore the links and dots
    // would be turned too.
    painter.save();
    painter.translate(16, Top + (bottomEdge - Top) / 2);
    painter.rotate(-90);
    painter.drawText(QRectF(-100, -metrics.height() / 2 - 2, 200, metrics.height() + 4),
                     Qt::AlignCenter, "rank position");
    painter.restore();

    // The whole family under its best's ancestry, and that under the rows
    // that hold the best's genes.
    enum class Layer { Family, Ancestry, Genes };
    // Genes win over ancestry, so a link with both flags falls in one layer and is drawn once.
    auto layerOf = [](const GenealogyPicture::Link& link) {
        return link.genes ? Layer::Genes : link.ancestry ? Layer::Ancestry : Layer::Family;
    };
    for (const Layer layer : {Layer::Family, Layer::Ancestry, Layer::Genes}) {
        for (const GenealogyPicture::Link& link : p.links) {
            if (layerOf(link) != layer) {
                continue;
            }
            const double width = layer == Layer::Genes      ? 2.6
                                 : layer == Layer::Ancestry ? (link.gaveGenes ? 1.1 : 0.5)
                                                            : (link.gaveGenes ? 0.8 : 0.35);
            QPen pen(layer == Layer::Genes      ? Pieces
                     : layer == Layer::Ancestry ? Ancestry
                                                : Family,
                     width);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            // A link carries its child's generation; the parent stands one column to the left.
            painter.drawLine(at(link.generation - 1, link.parentPosition),
                             at(link.generation, link.position));
        }
    }
    // Half the closer spacing caps the radii, so that neighbouring dots do not overlap: rows 2
    // pixels apart give radii of 1, 0.8 and 0.6.
    const double dot = std::min(row_, column_) / 2;
    painter.setPen(Qt::NoPen);
    for (std::int32_t g = p.firstGeneration; g <= p.lastGeneration; ++g) {
        for (int position = 1; position <= p.rows; ++position) {
            const auto index = static_cast<std::size_t>(g - p.firstGeneration);
            // The outer index counts from the first generation, but the inner one is the position
            // itself, from 1, so each inner list needs rows + 1 entries.
            const bool piece = p.carriers[index][static_cast<std::size_t>(position)];
            const bool ancestor = p.ancestors[index][static_cast<std::size_t>(position)];
            painter.setBrush(piece ? Pieces : ancestor ? Ancestry : Family);
            const double radius = piece      ? std::min(3.2, dot)
                                  : ancestor ? std::min(2.0, dot * 0.8)
                                             : std::min(1.4, dot * 0.6);
            painter.drawEllipse(at(g, position), radius, radius);
        }
    }
    // Painted last and at a fixed size, so that it stays visible however close the rows are.
    painter.setBrush(Best);
    painter.drawEllipse(at(p.lastGeneration, 1), 4.5, 4.5);
}

} // namespace gapeaks
