// gapeaks: the window. The whole start-up lives in RunWindowProgram, which the
// start-up benchmark and the tests run as well.
#include "WindowProgram.h"

int main(int, char* argv[])
{
    return gapeaks::RunWindowProgram(argv[0]);
}
