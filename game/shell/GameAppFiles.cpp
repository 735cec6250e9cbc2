// GameApp: what the player is told of the player files and the score tables
// when they cannot be read or written, and the chances to try again. Reading
// asks Retry or Cancel (the default, which goes on without writing over the
// file, and says with which player, or, for a player being added or deleted,
// that Cancel leaves that undone); a start that cannot go on with the player
// the list names first says so once; a save that fails or is refused is told
// once until saving works again (a file another program changed since the
// game read it is saved over at the next save); a save still failing at exit
// asks Retry or Cancel before the program ends. The profile manager and the
// score table keep what could not be saved, so nothing in memory is lost on
// the way.
#include "game/shell/GameApp.h"

#include <algorithm>

namespace Garden {

namespace {

const char* const kReadTitle = "Cannot Read File";
const char* const kSaveTitle = "Cannot Save";
// Retry and Cancel, Cancel the default: a box answered without looking (or
// by the message log of the tests) never loops.
const int kRetryOrCancel = MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;

// cancel says what Cancel does: "Cancel to go on as Mira", "Cancel, and
// Kai is not added".
std::string ReadFailureText(const std::vector<FileProblem>& problems, const std::string& cancel)
{
    std::string text;
    for (const FileProblem& problem : problems)
        text += problem.path + " could not be read because " + problem.reason + ".\n";
    text += problems.size() == 1 ? "\nChoose Retry to read it again (after closing the program that uses it), or "
                                 : "\nChoose Retry to read them again (after closing the program that uses them), or ";
    return text + cancel + (problems.size() == 1 ? ". Nothing is written over it." : ". Nothing is written over them.");
}

std::string SaveFailureText(const FileProblem& problem, bool standIn)
{
    if (problem.kind == FileProblem::Changed)
        return problem.Sentence() +
               "\n\nThe game saves the progress played here over it at the next save and when you quit.";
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
        text += problem.Sentence() +
                (problem.kind == FileProblem::Changed ? " Retry saves the progress played here over it.\n" : "\n");
    return text + "\nChoose Retry to try again, or Cancel to quit without saving.";
}

}  // namespace

bool GameApp::AskToReadAgain(const std::vector<FileProblem>& problems, const std::string& cancel)
{
    if (problems.empty())
        return false;
    if (!cancel.empty())
        return MsgBox(ReadFailureText(problems, cancel), kReadTitle, kRetryOrCancel) == IDRETRY;
    // Cancel goes on with the player the profile manager holds now.
    const std::string current = mProfileManager.CurrentPlayer();
    std::string goOn = problems.size() == 1 ? "without it" : "without them";
    if (mProfileManager.IsCurrentUnread())
        goOn = "as " + current + ", with a blank record that is not saved";
    else if (!current.empty())
        goOn = "as " + current;
    return MsgBox(ReadFailureText(problems, "Cancel to go on " + goOn), kReadTitle, kRetryOrCancel) == IDRETRY;
}

bool GameApp::RetryReads(const std::function<bool()>& op, const std::string& cancel)
{
    for (;;) {
        const bool done = op();
        TellOfFailingSaves();
        if (done || !AskToReadAgain(mProfileManager.ReadProblems(), cancel))
            return done;
    }
}

bool GameApp::WithReadRetry(const std::function<bool()>& op)
{
    return RetryReads(op, "");
}

bool GameApp::LoadPlayerList()
{
    bool listed = false;
    WithReadRetry([&] {
        listed = mProfileManager.LoadList();
        return mProfileManager.ReadProblems().empty();
    });
    // Cancel goes on with the player the box named: later readings keep them.
    mProfileManager.GoOn();
    // The player the game went on with last time could not be taken up
    // again: said once, so that another player's progress is not taken for
    // theirs.
    const FileProblem& passedOver = mProfileManager.PassedOver();
    if (!passedOver.path.empty() && !mToldPassedOver) {
        mToldPassedOver = true;
        const std::string current = mProfileManager.CurrentPlayer();
        MsgBox(passedOver.Sentence() + (current.empty() ? std::string() : "\n\nThe game goes on as " + current + "."),
               kReadTitle, MB_OK | MB_ICONWARNING);
    }
    return listed;
}

ProfileManager::AddResult GameApp::AddPlayer(const std::string& name)
{
    using AddResult = ProfileManager::AddResult;
    AddResult added = AddResult::NotRead;
    // A file that stays unreadable is named in the Retry box, which says
    // that Cancel leaves the player unadded: nothing more is told of it.
    RetryReads(
        [&] {
            added = mProfileManager.AddUser(name);
            return added != AddResult::NotRead;
        },
        "Cancel, and " + name + " is not added");
    if (added == AddResult::Added) {
        mProfileManager.SelectUser(PlayerNameOf(name));
    } else if (added == AddResult::NotWritten) {
        const FileProblem& problem = mProfileManager.SaveProblem();
        MsgBox(problem.Sentence() + "\n\nThe player was not added.",
               problem.kind == FileProblem::NotRead ? kReadTitle : kSaveTitle, MB_OK | MB_ICONWARNING);
    }
    TellOfFailingSaves();
    return added;
}

bool GameApp::DeletePlayer(const std::string& name)
{
    // The list file not read yet and unreadable is named in the Retry box,
    // which says that Cancel leaves the player undeleted.
    return RetryReads([&] { return mProfileManager.DeleteUser(name); }, "Cancel, and " + name + " is not deleted");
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
            MsgBox(ReadFailureText({problem}, "Cancel to go on without it"), kReadTitle, kRetryOrCancel) != IDRETRY)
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
