// Entry point of the test programs with windows.

#include <QApplication>

#include "TestMain.h"

int main(int argc, char **argv)
{
    return runTests<QApplication>(argc, argv);
}
