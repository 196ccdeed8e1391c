/*
 * Runs tarnwood-pak's commands. Run checks the command word and its argument count, then hands the
 * work to List, Extract or Create, which load or build a PakArchive and report through Fail and
 * Warn. Every message line begins with the program name, and bad usage also points to --help. The
 * values returned are PakTool's success, failure and badUsage, which become the exit status.
 */
#include "tools/tarnwood-pak/PakTool.h"

#include "platform/PathText.h"
#include "resources/EscapedName.h"
#include "resources/PakArchive.h"

#include <filesystem>

namespace tarnwood {

namespace {

constexpr const char* kProgramName = "tarnwood-pak";

// Printed by --help; the argument counts that Run checks match the forms listed here.
constexpr const char* kUsageText =
    "Usage: tarnwood-pak list ARCHIVE\n"
    "       tarnwood-pak extract ARCHIVE DIR\n"
    "       tarnwood-pak create ARCHIVE FILE...\n"
    "       tarnwood-pak --help\n"
    "\n"
    "list     print each entry of ARCHIVE in order: its size in bytes, a tab, its name\n"
    "         (control characters, invalid UTF-8 and \\ shown as \\n, \\t, \\r, \\\\, \\xHH)\n"
    "extract  write each entry of ARCHIVE to DIR/<name>, creating folders as needed;\n"
    "         names that would leave DIR (absolute, or with a \"..\" part) and symbolic\n"
    "         links inside DIR are refused; a later entry of the same name is skipped\n"
    "         with a warning; a file that cannot be written whole is not left behind\n"
    "create   write a new ARCHIVE holding the FILEs in the order given, each named by\n"
    "         its path exactly as given; an existing ARCHIVE is replaced only once\n"
    "         the new one is complete\n"
    "\n"
    "Exit status: 0 on success, 1 on a failure, 2 on bad usage.\n";

// Writes one error line and returns failure, so a caller can return Fail(...) directly; Extract
// also calls it only to print, ignoring the result.
int Fail(std::ostream& err, const std::string& message)
{
    err << kProgramName << ": " << message << '\n';
    return PakTool::failure;
}

void Warn(std::ostream& err, const std::string& message)
{
    err << kProgramName << ": warning: " << message << '\n';
}

// Returns badUsage (2) so that Run can exit with it, after a hint to run --help.
int BadUsage(std::ostream& err, const std::string& message)
{
    err << kProgramName << ": " << message << " (see " << kProgramName << " --help)\n";
    return PakTool::badUsage;
}

// A load failure is reported before anything reaches `out`; names are escaped so that a tab or
// newline in one cannot break the size, tab, name layout of a line.
int List(const std::string& path, std::ostream& out, std::ostream& err)
{
    const Result<std::unique_ptr<PakArchive>> loaded = PakArchive::Load(path);
    if (!loaded)
        return Fail(err, loaded.Why().Text());
    const PakArchive* archive = loaded->get();
    for (std::size_t i = 0; i < archive->EntryCount(); ++i)
        out << archive->EntryAt(i).size << '\t' << EscapedName(archive->EntryName(i)) << '\n';
    // Flushing before the check makes a failed write show in out's state, so it is reported as a
    // failure rather than lost.
    out.flush();
    if (!out)
        return Fail(err, "cannot write the listing of " + EscapedPath(path));
    return PakTool::success;
}

int Extract(const std::string& path, const std::string& folder, std::ostream& err)
{
    const Result<std::unique_ptr<PakArchive>> loaded = PakArchive::Load(path);
    if (!loaded)
        return Fail(err, loaded.Why().Text());
    const PakArchive* archive = loaded->get();
    std::error_code failure;
    // Makes DIR and any missing parents; a folder that already exists is not an error.
    std::filesystem::create_directories(folder, failure);
    if (failure)
        return Fail(err, EscapedPath(folder) + ": cannot create folder: " + failure.message());
    // The folder and one separator after it, unless it ends in one already.
    const std::string prefix = JoinPath(folder, "");
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
    // All warnings are printed before all problems, and the returned flag, not the number of
    // problems, decides the status.
    const bool extracted = archive->ExtractAll(prefix, problems, warnings);
    for (const std::string& warning : warnings)
        Warn(err, warning);
    for (const std::string& problem : problems)
        Fail(err, problem);
    return extracted ? PakTool::success : PakTool::failure;
}

// Builds the archive in memory and saves only after every file was added or skipped; the first
// file that cannot be added ends the command before anything is written.
int Create(const std::string& path, const std::vector<std::string>& files, std::ostream& err)
{
    PakArchive archive;
    for (const std::string& file : files) {
        // Only the first entry of a name can ever be found.
        if (archive.GetEntry(file).bytes != nullptr) {
            Warn(err, EscapedPath(file) + ": given more than once; added only the first time");
            continue;
        }
        // A Problem that tests true means the file could not be added.
        if (const Problem problem = archive.AddFile(file))
            return Fail(err, problem.Text());
    }
    if (const Problem problem = archive.Save(path))
        return Fail(err, problem.Text());
    return PakTool::success;
}

}

// The command word and its exact argument count are checked before any file is touched:
// ["extract", "a.pak", ""] is bad usage (2), not a failure, because an empty DIR is refused here.
int PakTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty())
        return BadUsage(err, "no command given");
    const std::string& command = args[0];
    if (command == "--help") {
        if (args.size() != 1)
            return BadUsage(err, "--help takes no arguments");
        out << kUsageText;
        out.flush();
        // The help text is the command's result, so failing to write it is a failure (1).
        return out ? success : failure;
    }
    if (command == "list") {
        if (args.size() != 2)
            return BadUsage(err, "list needs exactly one ARCHIVE");
        return List(args[1], out, err);
    }
    if (command == "extract") {
        if (args.size() != 3)
            return BadUsage(err, "extract needs an ARCHIVE and a DIR");
        if (args[2].empty())
            return BadUsage(err, "extract needs a DIR that is not empty");
        return Extract(args[1], args[2], err);
    }
    if (command == "create") {
        if (args.size() < 3)
            return BadUsage(err, "create needs an ARCHIVE and at least one FILE");
        // Everything after ARCHIVE is the FILE list, in the order given: ["create", "x.pak", "a",
        // "b"] gives {"a", "b"}.
        return Create(args[1], std::vector<std::string>(args.begin() + 2, args.end()), err);
    }
    // The unknown word is escaped so that a control character in it cannot garble the error line.
    return BadUsage(err, "unknown command \"" + EscapedName(command) + "\"");
}

}
