/*
 * Builds the install-directory path for a program's file name and hands it, with all other
 * arguments, to StartProgram.
 */
#include "platform/LaunchProgram.h"

#include "platform/RegistryString.h"

namespace tarnwood {

std::string LaunchProgramPath(const std::string& fileName)
{
    return InstallDirectory().Join(ProgramFileName(fileName));
}

Problem LaunchProgram(const std::string& fileName, bool wait, void (*started)(pid_t), int* waitStatus)
{
    return StartProgram(LaunchProgramPath(fileName), wait, started, waitStatus);
}

}
