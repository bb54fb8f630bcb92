#include <gapeaks/SearchRun.h>

#include <charconv>
#include <iostream>
#include <string>

// The shortest text that reads back to the same double, as gapeaks-trace writes it.
std::string Text(double v)
{
    char t[32];
    return {t, std::to_chars(t, t + sizeof t, v).ptr};
}

int main()
{
    gapeaks::SearchRun run(135); // a variant: run(135, gapeaks::SearchShape{.populationSize = 100})
    std::cout << "generation,best_x,best_fitness,mean_fitness\n";
    for (int g = 0; g <= 100; ++g) {
        if (g > 0) {
            run.Step();
        }
        const gapeaks::GenerationRecord r = run.Record();
        std::cout << r.generation << ',' << Text(r.bestX) << ',' << Text(run.BestFitness()) << ','
                  << Text(r.meanFitness) << '\n';
    }
}
