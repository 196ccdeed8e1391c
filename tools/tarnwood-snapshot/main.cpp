/*
 * Passes the arguments after the program name to RunSnapshot and returns its status.
 */
#include "tools/tarnwood-snapshot/Snapshot.h"

int main(int argc, char** argv)
{
    return tarnwood::RunSnapshot(std::vector<std::string>(argv + 1, argv + argc));
}
