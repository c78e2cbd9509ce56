// Entry point of the test programs that run under the program's own
// application object, so that an exception thrown from a slot takes the
// program's real road to its handler.

#include "TestMain.h"
#include "app/VelmoraApplication.h"

int main(int argc, char **argv)
{
    return runTests<VelmoraApplication>(argc, argv);
}
