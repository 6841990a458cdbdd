/*
 * Hands the command line to runApp and returns its result as the exit status.
 */
#include "app/AppRuntime.h"

int main(int argc, char **argv)
{
    return tevra::runApp(argc, argv);
}
