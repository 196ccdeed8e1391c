/*
 * Passes the command line to TarnwoodMain; its result becomes the exit code.
 */
#include "app/player/Entry.h"

int main(int argc, char** argv)
{
    return tarnwood::TarnwoodMain(argc, argv);
}
