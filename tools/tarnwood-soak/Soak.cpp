/*
 * Runs the real scene for many simulated hours at a fixed step and checks two things: that its
 * resident memory stops growing, and that it holds nothing once it ends. RunSoak parses the
 * options first. StartProcess then sets the process objects, archive path, random seed and wall
 * clock before OpenScene builds the window and scene, because the scene is built on that state.
 * RunHours steps every frame, draws only one in N, and samples MeasureScene once per simulated
 * hour. EndAndDrain kills, drains and deletes the roots and measures what remains, and JudgeMemory
 * and AllGivenBack turn the figures into the exit status.
 */
#include "tools/tarnwood-soak/Soak.h"

#include "app/OptionReader.h"
#include "app/runtime/Display.h"
#include "app/runtime/FrameStep.h"
#include "app/runtime/ProcessObjects.h"
#include "app/settings/Settings.h"
#include "content/FallingLeaf.h"
#include "platform/RegistryString.h"
#include "platform/Result.h"
#include "proctex/ProceduralTextureManager.h"
#include "resources/ResourceManager.h"
#include "scene/WallClock.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <malloc.h>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace tarnwood {

namespace {

// Printed to `out` with status 0 for a help request, and to `err` after the error line with status
// 2 for bad usage.
const char* const usageText = "usage: tarnwood-soak [--hours H] [--step-ms MS] [--draw-every N] [--size WxH]\n"
                              "                     [--seed N] [--rss-slack-kib K]\n"
                              "Runs the real scene for H simulated hours (default 24) in frames of MS simulated\n"
                              "milliseconds (default 100), drawing one frame in N (default 1000) into a small\n"
                              "window and updating the scene without drawing in the others. Prints one row per\n"
                              "simulated hour: leaves, nodes, archives, references, texture uses, resident memory.\n"
                              "Exit status 0 when, after the first hour, the resident memory never rose more than\n"
                              "K KiB (default 1024) above that hour's figure and stayed within +-K KiB of its middle,\n"
                              "and the scene gave back everything at the end; 1 otherwise.\n"
                              "Needs an X display; uses the archives of its install directory.\n";

// Defaults used when an option is absent; the 160x120 window keeps the drawn frames cheap.
struct Options {
    long hours = 24;
    long stepMs = 100;
    long drawEvery = 1000;
    int width = 160;
    int height = 120;
    long seed = 1;
    long rssSlackKiB = 1024;
};

// Builds the refusal text each NumberOption gives for a value that does not parse or falls outside
// its range.
std::string BadValue(const std::string& name, const std::string& value)
{
    return "bad value for " + name + ": " + value;
}

// Fills a default Options from the arguments, or returns the Problem ReadOptions reports; --size
// goes through ReadSize with 4096 as its limit.
Result<Options> ParseOptions(const std::vector<std::string>& args)
{
    Options options;
    const auto size = [&options](const std::string& value) {
        return ReadSize(value, 4096, options.width, options.height);
    };
    // The ranges keep later arithmetic sound: 1000 hours is 3,600,000,000 ms, still under 2^32,
    // and a step of at most 10000 ms gives at least 360 frames per hour, never zero.
    const std::vector<OptionWord> table = {
        // frameTick is 32-bit milliseconds: 49 days at most.
        NumberOption("--hours", 1, 1000, BadValue, [&options](long n) { options.hours = n; }),
        NumberOption("--step-ms", 1, 10000, BadValue, [&options](long n) { options.stepMs = n; }),
        NumberOption("--draw-every", 1, 1000000000, BadValue, [&options](long n) { options.drawEvery = n; }),
        NumberOption("--seed", 0, 0xFFFFFFFFL, BadValue, [&options](long n) { options.seed = n; }),
        NumberOption("--rss-slack-kib", 0, 1L << 30, BadValue, [&options](long n) { options.rssSlackKiB = n; }),
        {{"--size"}, OptionValue::Required, size},
    };
    OptionRules rules;
    rules.unknownTakesValue = true;
    rules.unknown = [](const std::string& name) { return "unknown option " + name; };
    rules.missingValue = [](const std::string& name) { return "missing value after " + name; };
    // A Problem that tests true means the arguments were refused; it becomes the failed Result.
    if (Problem refused = ReadOptions(args, table, rules))
        return refused;
    return options;
}

// The node whose track spawns the leaves; its children are the leaves.
const SceneNode* FindLeafSpawner(const SceneNode& node)
{
    // Depth first, checking a node's own tracks before its children, so the first spawner found in
    // that order wins; null when no node has the falling-leaf track.
    for (const AnimationTrack& track : node.animations.tracks)
        if (track.behaviour == FallingLeafBehaviour)
            return &node;
    for (const auto& child : node.children)
        if (const SceneNode* found = FindLeafSpawner(*child))
            return found;
    return nullptr;
}

// The archives whose reference counts and texture uses MeasureScene sums; a name that is not
// loaded still adds its ReferenceCount but no texture uses.
const char* const sceneArchives[] = {"main.pak", "utils.pak", "debug.pak", "clock.pak", "calendar.pak"};

// A Markdown table whose column order must match the fields PrintRow writes.
void PrintHeader(std::ostream& out)
{
    out << "| hour | frames | leaves | nodes | archives | archive refs | archive texture uses"
           " | procedural textures | procedural refs | resident KiB | heap in use KiB | real s | CPU s |\n"
           "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
}

// Hours print with no decimals and times with one; std::endl flushes each row, so progress shows
// during a long run.
void PrintRow(std::ostream& out, const SoakSample& s)
{
    out << "| " << std::fixed << std::setprecision(0) << s.simulatedHours << " | " << s.frames << " | " << s.leaves
        << " | " << s.nodes << " | " << s.archivesLoaded << " | " << s.archiveReferences << " | " << s.archiveTextureUses
        << " | " << s.proceduralTextures << " | " << s.proceduralReferences << " | " << s.residentKiB << " | "
        << s.heapInUseKiB << " | " << std::setprecision(1) << s.seconds << " | " << s.cpuSeconds << " |" << std::endl;
}

}

// User plus system time, e.g. 2 s and 500000 µs give 2.5; 0 when getrusage fails.
double CpuSeconds()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The second field of statm is resident pages; with 4096-byte pages each counts 4 KiB, so 1000
// pages give 4000 KiB.
long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long sizePages = 0;
    long residentPages = 0;
    if (!(statm >> sizePages >> residentPages))
        return 0;
    return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

// Either root may be null, and its nodes then count as zero. Texture uses are summed once per
// distinct entry name, because the set skips names an archive lists again.
SoakSample MeasureScene(const SceneRoots& roots)
{
    SoakSample sample;
    if (roots.worldRoot) {
        sample.nodes += CountNodes(*roots.worldRoot);
        if (const SceneNode* spawner = FindLeafSpawner(*roots.worldRoot))
            sample.leaves = static_cast<int>(spawner->children.size());
    }
    if (roots.overlayRoot)
        sample.nodes += CountNodes(*roots.overlayRoot);
    const ResourceManager& resources = ResourceManager::Instance();
    sample.archivesLoaded = static_cast<int>(resources.ArchiveCount());
    for (const char* name : sceneArchives) {
        sample.archiveReferences += resources.ReferenceCount(name);
        const PakArchive* archive = resources.FindArchive(name);
        if (archive == nullptr)
            continue;
        std::set<std::string> seen;
        for (std::size_t i = 0; i < archive->EntryCount(); ++i)
            if (seen.insert(archive->EntryName(i)).second)
                sample.archiveTextureUses += archive->TextureUses(archive->EntryName(i));
    }
    const ProceduralTextureManager& procedural = ProceduralTextureManager::Instance();
    sample.proceduralTextures = static_cast<int>(procedural.TextureCount());
    sample.proceduralReferences = procedural.TotalReferenceCount();
    sample.residentKiB = ResidentKiB();
    // Live heap blocks of the whole process (the GL driver's included): flat
    // here while the resident set moves means fragmentation, not objects kept.
    const struct mallinfo2 heap = mallinfo2();
    // uordblks is the bytes in use in the heap's arenas and hblkhd the bytes in separately mapped
    // blocks; together they are all live allocations.
    sample.heapInUseKiB = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
    return sample;
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// Real seconds on the monotonic clock, so wall-clock changes do not affect them.
double SecondsSince(SteadyClock::time_point began)
{
    return std::chrono::duration<double>(SteadyClock::now() - began).count();
}

// The process objects, the archives of the install directory, the random
// generator and the wall clock, fixed at the start moment and advancing with
// the simulated time.
void StartProcess(const Options& options)
{
    // A window of the surface's own size, drawn into directly.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
    // Must come before OpenScene: the archives load from the install directory set here, and the
    // scene's random draws follow the seed from --seed.
    StartProcessObjects();
    ResourceManager::Instance().SetBasePath(InstallDirectory().Text());
    std::srand(static_cast<unsigned>(options.seed));
    // 23:30 on the last day of a month: the first hour crosses a day, a
    // month and the 12/24-hour change, and later hours every hour digit.
    std::tm start{};
    start.tm_year = 2026 - 1900;
    start.tm_mon = 0;
    start.tm_mday = 31;
    start.tm_hour = 23;
    start.tm_min = 30;
    start.tm_isdst = -1;
    WallClock::Instance().FixLocal(start, true);
}

// The soak's window and the whole scene in it: every overlay, the frame rate shown.
struct SoakScene {
    std::unique_ptr<Display> display;
    SceneRoots roots;
};

// This variable is overwritten, unlike the scaling one, which keeps any value already set. The
// scene is laid out for the window's edges.
SoakScene OpenScene(const Options& options)
{
    Settings settings;
    settings.showFrameRate = 1;
    // The soak reads no input. In a window this small, pointer warping for
    // relative motion can post motion events as fast as they are drained.
    setenv("SDL_MOUSE_RELATIVE_MODE_WARP", "0", 1);
    SoakScene scene;
    scene.display = std::make_unique<Display>(options.width, options.height, 32);
    scene.roots = BuildTreeScene(settings.Overlays(), scene.display->Edges());
    return scene;
}

// Integer division: 100 ms gives 36000 frames, but 7 ms gives 514285, so each sampled "hour" is
// 3,599,995 ms.
std::uint64_t FramesPerHour(const Options& options)
{
    return 3600000 / static_cast<std::uint64_t>(options.stepMs);
}

// Every simulated hour of frames, one drawn in `--draw-every`: prints the
// table and returns its rows.
std::vector<SoakSample> RunHours(SceneRoots& roots, const Options& options, SteadyClock::time_point began, std::ostream& out)
{
    // Frame 1 has tick stepMs, not 0. With the defaults, 864000 frames run, 864 are drawn and 24
    // rows are sampled. Each drawn frame first empties the SDL event queue, so events cannot pile
    // up between the rare drawn frames.
    const std::uint64_t framesPerHour = FramesPerHour(options);
    const std::uint64_t totalFrames = framesPerHour * static_cast<std::uint64_t>(options.hours);
    out << "Simulated " << options.hours << " h in frames of " << options.stepMs << " ms, one in " << options.drawEvery
        << " drawn at " << options.width << "x" << options.height << "\n\n";
    PrintHeader(out);
    std::vector<SoakSample> samples;
    for (std::uint64_t frame = 1; frame <= totalFrames; ++frame) {
        const auto tick = static_cast<std::uint32_t>(frame * static_cast<std::uint64_t>(options.stepMs));
        if (frame % static_cast<std::uint64_t>(options.drawEvery) == 0) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {}
            RenderFrame(roots, tick);
            SDL_GL_SwapBuffers();
        } else {
            UpdateFrame(roots, tick);
        }
        if (frame % framesPerHour == 0) {
            SoakSample sample = MeasureScene(roots);
            sample.simulatedHours = static_cast<double>(frame / framesPerHour);
            sample.frames = frame;
            sample.seconds = SecondsSince(began);
            sample.cpuSeconds = CpuSeconds();
            PrintRow(out, sample);
            samples.push_back(sample);
        }
    }
    return samples;
}

// `frames` counts the frames drawn while waiting for the roots to die.
struct Ending {
    bool ended = false;
    int frames = 0;
    // What is still held once the roots are deleted.
    SoakSample after;
};

// The main loop's ending, drawn at simulated ticks after `tick`: kills both
// roots and draws (at most 100 frames) until the kill protocol has emptied
// them; then deletes them.
Ending EndAndDrain(SceneRoots& roots, std::uint32_t tick, long stepMs)
{
    // Ticks continue one step at a time past the last main-loop tick. The loop stops at 100 frames
    // even if the roots live on, which is why SceneEnded is read again afterwards. The final
    // MeasureScene runs after DeleteScene, so it shows only what the scene failed to release.
    Ending ending;
    EndScene(roots);
    while (!SceneEnded(roots) && ending.frames < 100) {
        RenderFrame(roots, tick += static_cast<std::uint32_t>(stepMs));
        SDL_GL_SwapBuffers();
        ++ending.frames;
    }
    ending.ended = SceneEnded(roots);
    DeleteScene(roots);
    ending.after = MeasureScene(roots);
    return ending;
}

// Leaf and node counts are not judged; only the ending itself and the archive and procedural
// figures.
bool AllGivenBack(const Ending& ending)
{
    const SoakSample& after = ending.after;
    return ending.ended && after.archivesLoaded == 0 && after.archiveReferences == 0 && after.proceduralTextures == 0
        && after.proceduralReferences == 0;
}

// Resident KiB figures: the first hour's value, the range of the later hours, and the verdict
// drawn from them.
struct MemoryFigures {
    long first = 0;
    long lowest = 0;
    long highest = 0;
    long growth = 0;
    long spread = 0;
    bool flat = false;
};

// The first hour is the warm-up (archives, textures, the delayed model, the
// allocator's caches); from its end on the resident set must stay flat:
// never more than the slack above the first hour's figure, and all later
// figures within the slack either side of their middle.
MemoryFigures JudgeMemory(const std::vector<SoakSample>& samples, long slackKiB)
{
    // With one sample, lowest and highest stay at the first figure, so growth and spread are 0 and
    // the run counts as flat; with none, all are 0. Example with slack 1024: first 50000 and later
    // figures 50300, 50900, 50100 give growth 900 and spread 800, both allowed.
    MemoryFigures m;
    m.first = samples.empty() ? 0 : samples.front().residentKiB;
    m.lowest = m.first;
    m.highest = m.first;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        m.lowest = i == 1 ? samples[i].residentKiB : std::min(m.lowest, samples[i].residentKiB);
        m.highest = i == 1 ? samples[i].residentKiB : std::max(m.highest, samples[i].residentKiB);
    }
    m.growth = m.highest - m.first;
    m.spread = m.highest - m.lowest;
    m.flat = m.growth <= slackKiB && m.spread <= 2 * slackKiB;
    return m;
}

// Real and CPU time are read again here, so they include the drain and the teardown.
void PrintSummary(std::ostream& out, const MemoryFigures& m, const Ending& ending, long slackKiB,
                  SteadyClock::time_point began)
{
    const SoakSample& after = ending.after;
    out << "\nResident memory: " << m.first << " KiB after the first hour, then " << m.lowest << " to " << m.highest
        << " KiB: growth " << m.growth << " KiB, spread " << m.spread << " KiB (allowed: growth " << slackKiB
        << ", spread " << 2 * slackKiB << "): " << (m.flat ? "flat" : "NOT FLAT") << "\n";
    out << "Ending: both roots dead after " << ending.frames << " frames: " << (ending.ended ? "yes" : "NO")
        << "; left held: " << after.archivesLoaded << " archives, " << after.archiveReferences
        << " archive references, " << after.proceduralTextures << " procedural textures, " << after.proceduralReferences
        << " procedural references\n";
    out << "Real time: " << std::fixed << std::setprecision(1) << SecondsSince(began) << " s, CPU time " << CpuSeconds()
        << " s (all threads, the GL driver's included)\n";
}

}

// The clock starts after the window and scene are open, so setup is not timed.
int RunSoak(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (AsksForHelp(args)) {
        out << usageText;
        return 0;
    }
    const Result<Options> parsed = ParseOptions(args);
    if (!parsed) {
        err << "tarnwood-soak: " << parsed.Why().Text() << '\n' << usageText;
        return 2;
    }
    const Options& options = *parsed;
    StartProcess(options);
    SoakScene scene = OpenScene(options);
    const auto began = SteadyClock::now();
    const std::vector<SoakSample> samples = RunHours(scene.roots, options, began, out);
    const auto lastTick = static_cast<std::uint32_t>(FramesPerHour(options) * static_cast<std::uint64_t>(options.hours)
                                                     * static_cast<std::uint64_t>(options.stepMs));
    // lastTick equals the tick of the final main-loop frame (totalFrames × stepMs), so the drain's
    // ticks carry on from it without a gap.
    const Ending ending = EndAndDrain(scene.roots, lastTick, options.stepMs);
    // Reset only after the roots are deleted, so the scene is torn down while its display still
    // exists.
    scene.display.reset();
    const MemoryFigures memory = JudgeMemory(samples, options.rssSlackKiB);
    PrintSummary(out, memory, ending, options.rssSlackKiB, began);
    return memory.flat && AllGivenBack(ending) ? 0 : 1;
}

}
