#pragma once

#include "Fitness.h"
#include "GeneticSearch.h"

namespace gapeaks {

// The points that the window's charts and the window page draw, handed to
// `add(x, fitness)` in turn: each chromosome of the population, row 1 first.
template <class Add> void ForEachPopulationPoint(const GeneticSearch& search, Add add)
{
    for (ChromosomeNumber k = 1; k <= search.Size(); ++k) {
        const double x = search.Decode(k);
        add(x, Fitness(x));
    }
}

// The fitness curve under them, from x = 1/256 to x = 1: it spans the
// population's width, whose x lies in [0, 255/256], and ends on the zero at
// x = 1.
template <class Add> void ForEachCurvePoint(Add add)
{
    for (int k = 1; k <= 256; ++k) {
        const double x = GridX(k);
        add(x, Fitness(x));
    }
}

} // namespace gapeaks
