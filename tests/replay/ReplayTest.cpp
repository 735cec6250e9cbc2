// Recorded sessions of the whole game replayed from a clean working folder:
// each session's recording (sessions/<name>/session.dmo, made by
// tools/replay/record-sessions.sh from the session's script) is played with
// -play at the loop's full speed, and the replay must give again what the
// recorded run gave:
//   - the state digest, one line every 100 updates, and the registry values
//     the game wrote, in order and byte for byte (sessions/<name>/digest.txt);
//   - the player and score files, byte for byte (sessions/<name>/data/);
//   - a picture of every screen and dialog, within a small per-pixel
//     tolerance of the reviewed reference (reference/<name>/); the replay's
//     pictures stay in the test's folder (<name>_run\pics\).
// A session may start from prepared player files (sessions/<name>/prepared/).
// With VELLAMOR_UPDATE_REFERENCES set, the references are rewritten from the
// replay's pictures instead of compared.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/ImageLib.h"
#include "tests/support/GameFolder.h"
#include "tests/support/GameStateBlock.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

namespace fs = std::filesystem;
using TestSupport::WinPath;
using TestSupport::WorkFolder;

namespace {

fs::path SessionFolder(const std::string& name)
{
    return fs::path(WinPath(KITE_SOURCE_DIR)) / "tests" / "replay" / "sessions" / name;
}

fs::path ReferenceFolder(const std::string& name)
{
    return fs::path(WinPath(KITE_SOURCE_DIR)) / "tests" / "replay" / "reference" / name;
}

std::string ReadText(const fs::path& path)
{
    return TestSupport::ReadText(path.string());
}

// The lines a replay must give again: the digest and the registry writes. The
// window's place on the desktop ("PreferredX", "PreferredY") is the window
// system's, not the run's: a replay neither moves its window nor follows the
// recorded moves, so those two are left out.
std::vector<std::string> CheckedLines(const fs::path& path)
{
    std::vector<std::string> lines;
    for (const std::string& line : TestSupport::ReadLines(path.string())) {
        const bool place =
            line.find(" PreferredX ") != std::string::npos || line.find(" PreferredY ") != std::string::npos;
        if (line.compare(0, 7, "digest ") == 0 || (line.compare(0, 9, "registry ") == 0 && !place))
            lines.push_back(line);
    }
    return lines;
}

// Every file below folder, by its path relative to folder.
std::vector<std::string> FilesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// Empty when the two pictures agree within tolerance on every channel of every
// pixel, else what differs.
std::string ComparePictures(const fs::path& got, const fs::path& expected, int tolerance)
{
    std::unique_ptr<Kite::ImageLib::Image> a(Kite::ImageLib::ReadPng(got.string()));
    std::unique_ptr<Kite::ImageLib::Image> b(Kite::ImageLib::ReadPng(expected.string()));
    if (!a || !b)
        return "cannot read " + (a ? expected : got).string();
    if (a->mWidth != b->mWidth || a->mHeight != b->mHeight)
        return "the sizes differ";
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < a->mHeight; ++y)
        for (int x = 0; x < a->mWidth; ++x) {
            const uint32_t pa = a->GetBits()[y * a->mWidth + x], pb = b->GetBits()[y * b->mWidth + x];
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF);
                if (d > tolerance || d < -tolerance) {
                    if (differing++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                    break;
                }
            }
        }
    if (differing == 0)
        return std::string();
    std::ostringstream out;
    out << differing << " pixels differ, the first at (" << firstX << ", " << firstY << ")";
    return out.str();
}

class ReplaySession
{
public:
    // The game stays until the session goes, so that a failed check keeps its
    // evidence (its last publication, digest and box log) while it may still run.
    explicit ReplaySession(const std::string& name)
        : mName(name), mRun(fs::path(WorkFolder()) / (name + "_run")), mSession(SessionFolder(name)), mBlock(name)
    {
        mGame.mEvidenceFiles = {(mRun / "digest.txt").string(), (mRun / "boxes.log").string()};
        mGame.mLastState = [this] { return mBlock.TextOrNothing(); };
    }

    // A fresh game folder with the prepared files and the recording.
    void Prepare()
    {
        TestSupport::MakeGameFolder(GAME_FOLDER, mRun.string());
        fs::create_directories(mRun / "pics");
        if (fs::exists(mSession / "prepared"))
            for (const auto& entry : fs::directory_iterator(mSession / "prepared"))
                fs::copy(entry.path(), mRun / entry.path().filename(), fs::copy_options::recursive);
        fs::copy(mSession / "session.dmo", mRun / "session.dmo");
    }

    // Plays the recording at full speed; the game's exit code, or -1 when it
    // stood still (no new update for the patience) before it ended.
    int Play()
    {
        if (!mBlock.Made() ||
            !mGame.Start("\"" + (mRun / "Vellamor.exe").string() + "\" -play -demofile=session.dmo", mRun.string(),
                         {"VELLAMOR_DIGEST=" + (mRun / "digest.txt").string(),
                          "VELLAMOR_PICTURES=" + (mRun / "pics").string(),
                          "VELLAMOR_MSGBOX_LOG=" + (mRun / "boxes.log").string(), mBlock.Switch()}))
            return -1;
        // "m" runs the replay to its end without waiting for the clock.
        if (HWND window = mGame.WaitForWindowOf("MainWindow"))
            PostMessageA(window, WM_CHAR, 'm', 0);
        // Waited for as long as it plays on: a loaded machine may run the
        // replay many times slower, but a replay that stops publishing new
        // updates for the whole patience has stopped.
        int lastUpdate = -1;
        for (;;) {
            const int code = mGame.WaitForExit(TestSupport::kPatienceMs);
            if (code != -1 || !mGame.Running())
                return code;
            TestSupport::GameState state;
            if (!mBlock.Read(state) || state.update == lastUpdate)
                return -1;
            lastUpdate = state.update;
        }
    }

    void ExpectSameDigest()
    {
        const std::vector<std::string> want = CheckedLines(mSession / "digest.txt");
        const std::vector<std::string> got = CheckedLines(mRun / "digest.txt");
        ASSERT_FALSE(want.empty()) << "no digest in " << (mSession / "digest.txt").string();
        for (size_t i = 0; i < want.size() && i < got.size(); ++i)
            ASSERT_EQ(want[i], got[i]) << "the replay left the recorded run at line " << i + 1
                                       << " (re-record with tools/replay/record-sessions.sh "
                                       << "when the game's input legitimately changed)";
        EXPECT_EQ(want.size(), got.size());
    }

    void ExpectSameFiles()
    {
        const std::vector<std::string> want = FilesBelow(mSession / "data");
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(want, FilesBelow(mRun / "data"));
        for (const std::string& file : want)
            EXPECT_EQ(ReadText(mSession / "data" / file), ReadText(mRun / "data" / file)) << file;
    }

    void ExpectPicturesAsReviewed()
    {
        const fs::path reference = ReferenceFolder(mName);
        const std::vector<std::string> got = FilesBelow(mRun / "pics");
        const char* update = std::getenv("VELLAMOR_UPDATE_REFERENCES");
        if (update && *update) {
            fs::remove_all(reference);
            fs::create_directories(reference);
            for (const std::string& file : got)
                fs::copy(mRun / "pics" / file, reference / file);
            return;
        }
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(FilesBelow(reference), got);
        for (const std::string& file : got) {
            if (fs::exists(reference / file)) {
                EXPECT_EQ("", ComparePictures(mRun / "pics" / file, reference / file, 6)) << file;
            }
        }
    }

    std::string Boxes() { return ReadText(mRun / "boxes.log"); }

private:
    std::string mName;
    fs::path mRun;
    fs::path mSession;
    TestSupport::GameStateBlock mBlock;  // what the replaying game publishes
    TestSupport::TestProcess mGame;
};

void ReplayAndCompare(const std::string& name, bool pictures)
{
    ReplaySession session(name);
    session.Prepare();
    ASSERT_EQ(0, session.Play()) << session.Boxes();
    EXPECT_EQ("", session.Boxes());
    session.ExpectSameDigest();
    session.ExpectSameFiles();
    if (pictures)
        session.ExpectPicturesAsReviewed();
}

// A first start from a clean folder: the logos and the intro, a new player
// named in the user manager, the Story map, the first level played (picks,
// the help closed, the exit question cancelled, the window minimised and
// restored) to its end and its statistics, back to the map, quit.
TEST(StorySession, ReplaysAsRecorded)
{
    ReplayAndCompare("story", true);
}

// A player with money who passed the first garden: the map's message, the
// next garden bought, a Survive wave played with shots at crows and left
// through the exit question, the options with both volumes changed, the
// score tables, quit.
TEST(GardenSession, ReplaysAsRecorded)
{
    ReplayAndCompare("garden", true);
}

// Ordinary play three times over (Story, Survive, the options), the session
// the hour-long run repeats; its pictures are the other sessions' screens.
TEST(LoopSession, ReplaysAsRecorded)
{
    ReplayAndCompare("loop", false);
}

}  // namespace
