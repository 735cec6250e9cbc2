#include "game/shell/FileProblemLook.h"

#include "core/FileRead.h"

#include <windows.h>

namespace Garden {

namespace {

// The reason a file another program holds is given, as the readers and the
// writers word it.
std::string HeldReason()
{
    Kite::FileReadResult held;
    held.status = Kite::FileReadStatus::Held;
    return Kite::DescribeReadFailure(held);
}

}  // namespace

bool ProblemStillStands(FileProblem& problem)
{
    if (problem.path.empty())
        return false;
    if (problem.kind == FileProblem::NotRead || problem.kind == FileProblem::NotReadYet) {
        // A wait with no pause left: one try.
        Kite::HeldFileWait none;
        none.Spend();
        const Kite::FileReadResult look = Kite::ReadFileCapped(problem.path, 0, &none);
        if (!look.IsUnreadable())
            return false;
        problem.reason = Kite::DescribeReadFailure(look);
        return true;
    }
    if (problem.reason != HeldReason())
        return true;
    // Replacing or deleting a file needs delete access, which a program that
    // holds it without sharing that denies; asking for it alone, sharing
    // everything, stands in nobody's way.
    HANDLE file = CreateFileA(problem.path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return Kite::IsPassingFileError(GetLastError());
}

}  // namespace Garden
