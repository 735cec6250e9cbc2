#pragma once
// The rules the profile manager's sequence fuzzer checks (targets/profile_sequences.cpp
// says what each one means), by the names PROFILE_SEQUENCE_RULES takes: a comma-separated
// list of the rules to check (PROFILE_SEQUENCE_RULES=kept,count), or of rules to leave
// out of all, each after a minus (PROFILE_SEQUENCE_RULES=-stand-in); unset, empty or
// "all" checks every rule. A broken rule aborts with its name and words, so that
// libFuzzer keeps the input; a rule left out is not checked and the sequence goes on.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Fuzz {

enum class Rule {
    Outside,       // every path is a file of the player folder, and only it is listed
    Device,        // no file is opened under a device's name
    Wait,          // one call's reads, writes and deletes share one wait
    ReadTwice,     // one call reads a file at most once, under any spelling
    Deleted,       // only the file of the player the player deleted is deleted (or one the call made,
                   // where no file or a damaged one was)
    DeleteListed,  // a DELETE of a listed player whose file is there deletes it, whatever its spelling
    UnreadList,    // the list is never written before it was read in the run
    Record,        // a player file written is a record, never blank over an intact one, never older than
                   // what the copy last won, wrote or took there
    CurrentStays,  // the current player changes only by the player's own calls
    CurrentFirst,  // the current player is listed first
    Told,          // a failed or refused save is told, and a failed write that would have changed its file
    Saved,         // a SaveCurrent that answered true is on the disk
    OneFile,       // no two listed players have one file
    Kept,          // every name written was kept by a start's reading, has a file, or is current
    TakenOff,      // nobody the list file held is left off a list written, but by the missing-player rule
    Count,         // a list written holds at most 64 names: six, or as many as starts kept, and the current player
    Restart,       // a start goes on with the player current when a copy last wrote the list
    StandIn,       // a start without the list goes on with the player whose file was written last
    Held,          // no money the copy won or wrote goes back while no other writer came between; an exit
                   // that answered true left every record the run saved in its file, listed
    ChangedFile,   // no record is written over a player file another writer changed since the copy last saw
                   // it; a save that meets one is refused and told
    ListOnDisk,    // a save answering true, and a NEW or DELETE that read the list, left the list the copy
                   // went on with on the disk, its first player first
    ListedFile,    // every player file a call wrote is of a player listed when it returns
    TypedName,     // NEW takes the typed name without its outer spaces, and refuses one with nothing left
};
constexpr int kRuleCount = int(Rule::TypedName) + 1;

inline const char* RuleName(Rule rule)
{
    static const char* const names[] = {"outside",       "device",      "wait",      "read-twice",    "deleted",
                                        "delete-listed", "unread-list", "record",    "current-stays", "current-first",
                                        "told",          "saved",       "one-file",  "kept",          "taken-off",
                                        "count",         "restart",     "stand-in",  "held",          "changed-file",
                                        "list-on-disk",  "listed-file", "typed-name"};
    static_assert(sizeof(names) / sizeof(names[0]) == std::size_t(kRuleCount), "a name for each rule");
    return names[int(rule)];
}

// Whether PROFILE_SEQUENCE_RULES asks for rule. A name it holds that is no
// rule's stops the fuzzer at once, so that a misspelt rule is never left out
// unnoticed.
inline bool IsChecked(Rule rule)
{
    static const std::vector<bool> checked = [] {
        const char* text = std::getenv("PROFILE_SEQUENCE_RULES");
        const std::string list = text != nullptr && std::string(text) != "all" ? text : "";
        std::vector<std::string> named, left;
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = std::min(list.find(',', at), list.size());
            const std::string item = list.substr(at, end - at);
            const bool leftOut = !item.empty() && item[0] == '-';
            (leftOut ? left : named).push_back(leftOut ? item.substr(1) : item);
            at = end + 1;
        }
        std::vector<bool> on(std::size_t(kRuleCount), named.empty());
        const auto index = [](const std::string& name) {
            for (int r = 0; r < kRuleCount; ++r)
                if (name == RuleName(Rule(r)))
                    return std::size_t(r);
            std::fprintf(stderr, "PROFILE_SEQUENCE_RULES: no rule is named \"%s\"\n", name.c_str());
            std::exit(2);
        };
        for (const std::string& name : named)
            on[index(name)] = true;
        for (const std::string& name : left)
            on[index(name)] = false;
        return on;
    }();
    return checked[std::size_t(rule)];
}

// Stops the run when rule is checked: the input broke it.
inline void Broken(Rule rule, const std::string& words)
{
    if (!IsChecked(rule))
        return;
    std::fprintf(stderr, "broken rule [%s]: %s\n", RuleName(rule), words.c_str());
    std::abort();
}

}  // namespace Fuzz
