#pragma once

#include "GenealogyPicture.h"

#include <QSize>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace gapeaks {

// A genealogy picture laid out: a column per generation, a row of nodes per
// rank position, at spacings that keep 200 generations of 50 rows readable.
class GenealogyDrawing
{
public:
    explicit GenealogyDrawing(const GenealogyPicture& picture);

    QSize Size() const { return size_; }
    void Render(QPainter& painter) const;

private:
    const GenealogyPicture& picture_;
    double column_; // pixels from one generation to the next
    double row_;    // from one rank position to the next
    QSize size_;
};

} // namespace gapeaks
