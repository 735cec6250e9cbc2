// Saves the player files over and over until it is killed: the player list,
// the players' records and the score tables, each time with other contents.
// The game tests kill it at random moments and check what it left.
//
//   player_files_writer <folder>
#include "game/shell/players/ProfileManager.h"
#include "game/shell/players/ScoreTable.h"

#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string folder = std::string(argv[1]) + "\\";
    Garden::ProfileManager players(folder);
    Garden::ScoreTable scores(folder + "scores.dat");
    for (int round = 0;; ++round) {
        // Between one and six players named P0..P5, each made current in turn.
        const int count = 1 + round % 6;
        players.ClearList();
        for (int i = 0; i < count; ++i) {
            const std::string name = "P" + std::to_string(i);
            players.AddUser(name);
            players.SelectUser(name);
            Garden::ProfileRecord record = players.GetRecord();
            record.money = round;
            record.storyReached = i;
            players.SetRecord(record);
            players.SaveCurrent();
        }
        players.SaveList();

        scores.Clear();
        for (int i = 0; i < 1 + round % 7; ++i) {
            Garden::ScoreEntry entry;
            entry.SetName("S" + std::to_string(i));
            entry.money = round * 10 + i;
            entry.level = i;
            scores.Add(entry, i % 2 == 0);
        }
        scores.Save();
    }
}
