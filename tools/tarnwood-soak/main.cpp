/*
 * Runs the soak on the command-line arguments, reporting to stdout and stderr.
 */
#include "tools/tarnwood-soak/Soak.h"

#include <iostream>

int main(int argc, char** argv)
{
    return tarnwood::RunSoak(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
