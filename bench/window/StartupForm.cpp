// The program's own start-up, plus the benchmark's exit after the first paint.
#include "FirstPaintExit.h"
#include "Unit1.h"
#include "WindowProgram.h"

int main(int, char* argv[])
{
    return gapeaks::RunWindowProgram(
        argv[0], [](gapeaks::TForm1& form) { new gapeaks::FirstPaintExit(&form); });
}
