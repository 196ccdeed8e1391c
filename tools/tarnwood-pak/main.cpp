/*
 * Hands the arguments after the program name to PakTool::Run, with standard output and error, and
 * returns its exit code.
 */
#include "tools/tarnwood-pak/PakTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    return tarnwood::PakTool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
