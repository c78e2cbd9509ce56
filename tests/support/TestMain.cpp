// Entry point of the test programs without windows.

#include <QCoreApplication>

#include "TestMain.h"

int main(int argc, char **argv)
{
    return runTests<QCoreApplication>(argc, argv);
}
