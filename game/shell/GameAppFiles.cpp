// GameApp: what the player is told of the player files and the score tables
// when they cannot be read or written, and the chances to try again. Reading
// asks Retry or Cancel (the default, which goes on without writing over the
// file, and says with which player); a save that fails or is refused is told
// once until saving works again; a save still failing at exit asks Retry or
// Cancel before the program ends. The profile manager and the score table
// keep what could not be saved, so nothing in memory is lost on the way.
#include "game/shell/GameApp.h"

#include <algorithm>

namespace Garden {

namespace {

const char* const kReadTitle = "Cannot Read File";
const char* const kSaveTitle = "Cannot Save";
// Retry and Cancel, Cancel the default: a box answered without looking (or
// by the message log of the tests) never loops.
const int kRetryOrCancel = MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;

// goOn completes "Cancel to go on ...": "without it", "as Mira".
std::string ReadFailureText(const std::vector<FileProblem>& problems, const std::string& goOn)
{
    std::string text;
    for (const FileProblem& problem : problems)
        text += problem.path + " could not be read because " + problem.reason + ".\n";
    text += problems.size() == 1 ? "\nChoose Retry to read it again (after closing the program that uses it), or "
                                   "Cancel to go on "
                                 : "\nChoose Retry to read them again (after closing the program that uses them), or "
                                   "Cancel to go on ";
    return text + goOn + (problems.size() == 1 ? ". Nothing is written over it." : ". Nothing is written over them.");
}

std::string SaveFailureText(const FileProblem& problem, bool standIn)
{
    if (standIn)
        return problem.Sentence() +
               "\n\nProgress made now is not kept. After closing the other program, click the player's name on the "
               "menu and choose OK to load the file.";
    return problem.Sentence() +
           "\n\nThe game keeps what it could not save and tries again at the next save and when you quit.";
}

std::string ExitText(const std::vector<FileProblem>& problems)
{
    std::string text;
    for (const FileProblem& problem : problems)
        text += problem.Sentence() + "\n";
    return text + "\nChoose Retry to try again, or Cancel to quit without saving.";
}

}  // namespace

bool GameApp::AskToReadAgain(const std::vector<FileProblem>& problems)
{
    if (problems.empty())
        return false;
    // Cancel goes on with the player the profile manager holds now.
    const std::string current = mProfileManager.CurrentPlayer();
    std::string goOn = problems.size() == 1 ? "without it" : "without them";
    if (mProfileManager.IsCurrentUnread())
        goOn = "as " + current + ", with a blank record that is not saved";
    else if (!current.empty())
        goOn = "as " + current;
    return MsgBox(ReadFailureText(problems, goOn), kReadTitle, kRetryOrCancel) == IDRETRY;
}

bool GameApp::WithReadRetry(const std::function<bool()>& op)
{
    for (;;) {
        const bool done = op();
        TellOfFailingSaves();
        if (done || !AskToReadAgain(mProfileManager.ReadProblems()))
            return done;
    }
}

bool GameApp::LoadPlayerList()
{
    bool listed = false;
    WithReadRetry([&] {
        listed = mProfileManager.LoadList();
        return mProfileManager.ReadProblems().empty();
    });
    return listed;
}

void GameApp::TellPlayerNotChanged(const FileProblem& problem, const char* what)
{
    MsgBox(problem.Sentence() + "\n\nThe player was not " + what + ".",
           problem.kind == FileProblem::NotRead ? kReadTitle : kSaveTitle, MB_OK | MB_ICONWARNING);
}

ProfileManager::AddResult GameApp::AddPlayer(const std::string& name)
{
    using AddResult = ProfileManager::AddResult;
    AddResult added = AddResult::NotRead;
    WithReadRetry([&] {
        added = mProfileManager.AddUser(name);
        return added != AddResult::NotRead;
    });
    if (added == AddResult::Added)
        mProfileManager.SelectUser(name);
    else if (added == AddResult::NotWritten)
        TellPlayerNotChanged(mProfileManager.SaveProblem(), "added");
    else if (added == AddResult::NotRead && !mProfileManager.ReadProblems().empty())
        TellPlayerNotChanged(mProfileManager.ReadProblems().front(), "added");
    TellOfFailingSaves();
    return added;
}

bool GameApp::DeletePlayer(const std::string& name)
{
    const bool deleted = WithReadRetry([&] { return mProfileManager.DeleteUser(name); });
    // Still listed, and a file that could not be read stopped it: the
    // player chose Cancel.
    const std::vector<std::string>& names = mProfileManager.GetNames();
    if (!deleted && mProfileManager.DeleteProblem().path.empty() && !mProfileManager.ReadProblems().empty() &&
        std::find(names.begin(), names.end(), name) != names.end())
        TellPlayerNotChanged(mProfileManager.ReadProblems().front(), "deleted");
    return deleted;
}

bool GameApp::SaveCurrentRecord()
{
    const bool saved = mProfileManager.SaveCurrent();
    TellOfFailingSaves();
    return saved;
}

bool GameApp::SavePlayerList()
{
    const bool saved = mProfileManager.SaveList();
    TellOfFailingSaves();
    return saved;
}

bool GameApp::LoadScores()
{
    for (;;) {
        const bool loaded = mScoreTable.LoadOrInstallDefaults();
        TellOfFailingSaves();
        const FileProblem& problem = mScoreTable.ReadProblem();
        if (loaded || problem.path.empty() ||
            MsgBox(ReadFailureText({problem}, "without it"), kReadTitle, kRetryOrCancel) != IDRETRY)
            return loaded;
    }
}

void GameApp::TellOfFailingSaves()
{
    const bool profiles = mProfileManager.IsSaveFailing();
    if (profiles && !mToldProfileSaves) {
        mToldProfileSaves = true;
        MsgBox(SaveFailureText(mProfileManager.SaveProblem(), mProfileManager.IsCurrentUnread()), kSaveTitle,
               MB_OK | MB_ICONWARNING);
    }
    mToldProfileSaves = profiles;
    const bool scores = mScoreTable.IsUnsaved();
    if (scores && !mToldScoreSaves) {
        mToldScoreSaves = true;
        MsgBox(SaveFailureText(mScoreTable.SaveProblem(), false), kSaveTitle, MB_OK | MB_ICONWARNING);
    }
    mToldScoreSaves = scores;
}

void GameApp::ShutdownHook()
{
    for (;;) {
        std::vector<FileProblem> left;
        if (!mProfileManager.SaveUnsaved())
            left.push_back(mProfileManager.SaveProblem());
        if (mScoreTable.IsUnsaved() && !mScoreTable.Save())
            left.push_back(mScoreTable.SaveProblem());
        if (left.empty() || MsgBox(ExitText(left), kSaveTitle, kRetryOrCancel) != IDRETRY)
            return;
    }
}

}  // namespace Garden
