#include "app/settings/SettingsWriter.h"

#include "app/settings/SettingsTable.h"
#include "platform/PathText.h"
#include "platform/PendingFile.h"
#include "platform/UniqueFd.h"
#include "resources/LittleEndian.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tarnwood {

namespace {

bool Fail(WriteFailure& failure, int error, std::string step)
{
    failure.error = error;
    failure.step = std::move(step);
    return false;
}

bool MakeFolder(const std::string& folder, WriteFailure& failure)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return Fail(failure, error.value(), "create the folder " + folder);
    return true;
}

}

std::string EncodeSettings(const Settings& settings)
{
    std::string bytes;
    AppendI32LE(bytes, kSettingsLayoutMarker);
    for (int text = 0; text < kSettingsReservedTexts; ++text)
        AppendI32LE(bytes, 0);
    // The reserved number stays 0.
    std::uint8_t fixedPart[kSettingsFixedPartSize] = {};
    for (const SettingField& setting : kSettingFields)
        setting.Store(settings, fixedPart);
    bytes.append(reinterpret_cast<const char*>(fixedPart), sizeof fixedPart);
    return bytes;
}

bool WriteSettingsFile(const std::string& path, const Settings& settings, WriteFailure& failure)
{
    const std::string folder = FolderOf(path);
    if (!MakeFolder(folder, failure))
        return false;
    // O_PATH: the folder is only named in the calls below, so it need not be
    // readable, only searchable.
    const UniqueFd folderFd(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    PendingFile file;
    if (!folderFd.Valid() || !file.Create(folderFd.Get(), FileNameOf(path)))
        return Fail(failure, errno, "create a temporary file in " + folder);
    const std::string bytes = EncodeSettings(settings);
    if (file.Write(bytes.data(), bytes.size()) && file.SetMode(0644) && file.Commit(true))
        return true;
    switch (file.FailedStep()) {
    case PendingFile::Step::setMode:
        return Fail(failure, errno, "make the new settings file readable for every user");
    case PendingFile::Step::save:
        return Fail(failure, errno, "save the new settings to the disk in " + folder);
    case PendingFile::Step::rename:
        return Fail(failure, errno, "put the new file in place of " + path);
    default:
        return Fail(failure, errno, "write the new settings in " + folder);
    }
}

bool RemoveSettingsFile(const std::string& path, WriteFailure& failure)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return Fail(failure, errno, "remove " + path);
    return true;
}

bool SettingsFolderLock::Acquire(const std::string& path, int timeoutMs, WriteFailure& failure)
{
    const std::string folder = FolderOf(path);
    if (!MakeFolder(folder, failure))
        return false;
    if (!folderFd.Valid())
        folderFd = UniqueFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.Valid())
        return Fail(failure, errno, "open the folder " + folder);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (flock(folderFd.Get(), LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
            return Fail(failure, errno, "lock the folder " + folder + " against other changes to the settings");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}
