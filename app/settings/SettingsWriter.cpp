/*
 * Builds the settings file's bytes, writes them to disk or removes the file, and lets writers take
 * turns through a folder lock. EncodeSettings writes the header, then lets each table row store
 * itself into a zeroed fixed part. WriteSettingsFile makes the folder, writes the bytes through a
 * PendingFile inside it, and turns the step that failed into a message. Acquire repeats the
 * platform's TryLock until it succeeds or its deadline passes. Every failure is worded by
 * SettingsWriteProblem.
 */
#include "app/settings/SettingsWriter.h"

#include "app/settings/SettingsTable.h"
#include "platform/FolderFd.h"
#include "platform/PathText.h"
#include "platform/PendingFile.h"
#include "platform/UniqueFd.h"
#include "resources/LittleEndian.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace tarnwood {

namespace {

// Creates the folder of the settings file at `path` when it is missing.
Problem MakeFolder(const std::string& path, const std::string& folder)
{
    std::error_code error;
    // With an error_code this does not throw, and a folder that already exists is not an error.
    std::filesystem::create_directories(folder, error);
    if (error)
        return SettingsWriteProblem(path, "create the folder " + folder, error.value());
    return {};
}

}

Problem SettingsWriteProblem(const std::string& path, const std::string& step, int error)
{
    return Problem("cannot write the settings file " + path + ": could not " + step, error);
}

std::string EncodeSettings(const Settings& settings)
{
    std::string bytes;
    // Each reserved text is written as a zero length with no bytes, so the header is 4 + 2 * 4 =
    // 12 bytes, and the file is 28 bytes with the 16-byte fixed part.
    AppendI32LE(bytes, kSettingsLayoutMarker);
    for (int text = 0; text < kSettingsReservedTexts; ++text)
        AppendI32LE(bytes, 0);
    // The reserved number stays 0.
    std::uint8_t fixedPart[kSettingsFixedPartSize] = {};
    // The array starts zeroed, so the reserved number and any byte no row owns stay 0. Rows never
    // overlap, so the order of the stores does not matter.
    for (const SettingField& setting : kSettingFields)
        setting.Store(settings, fixedPart);
    bytes.append(reinterpret_cast<const char*>(fixedPart), sizeof fixedPart);
    return bytes;
}

Problem WriteSettingsFile(const std::string& path, const Settings& settings)
{
    const std::string folder = FolderOf(path);
    if (Problem problem = MakeFolder(path, folder))
        return problem;
    // The folder is only named in the calls below, so it need not be
    // readable, only searchable.
    const UniqueFd folderFd = OpenFolder(folder, FolderUse::NameFiles);
    PendingFile file;
    // When the folder did not open, Create is skipped and errno still holds OpenFolder's error.
    if (!folderFd.Valid() || !file.Create(folderFd.Get(), FileNameOf(path)))
        return SettingsWriteProblem(path, "create a temporary file in " + folder, errno);
    const std::string bytes = EncodeSettings(settings);
    // The && chain stops at the first step that fails, so FailedStep names that step.
    if (file.Write(bytes.data(), bytes.size()) && file.SetMode(0644) && file.Commit(true))
        return {};
    // errno is copied before the message strings are built, because their allocations may change
    // it.
    const int error = errno;
    // The default case covers a failed write and any other step.
    switch (file.FailedStep()) {
    case PendingFile::Step::setMode:
        return SettingsWriteProblem(path, "make the new settings file readable for every user", error);
    case PendingFile::Step::save:
        return SettingsWriteProblem(path, "save the new settings to the disk in " + folder, error);
    case PendingFile::Step::rename:
        return SettingsWriteProblem(path, "put the new file in place of " + path, error);
    default:
        return SettingsWriteProblem(path, "write the new settings in " + folder, error);
    }
}

Problem RemoveSettingsFile(const std::string& path)
{
    // A missing file counts as success, so removing the file twice is not a failure.
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return SettingsWriteProblem(path, "remove " + path, errno);
    return {};
}

Problem SettingsFolderLock::Acquire(const std::string& path, int timeoutMs)
{
    const std::string folder = FolderOf(path);
    if (Problem problem = MakeFolder(path, folder))
        return problem;
    // The deadline uses the steady clock, so changes to the wall clock do not shorten or stretch
    // it. With a timeout of 0, exactly one attempt is made.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const Problem problem = TryLock(path, folder);
        if (!problem)
            return {};
        // Only a lock held by another program is retried. Any other error, such as a folder that
        // cannot be opened, returns at once.
        if (problem.Error() != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
            return problem;
        // With a 5 ms pause, a 100 ms timeout allows about 20 attempts.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}
