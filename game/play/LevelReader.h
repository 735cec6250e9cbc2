// Reads one level file into a GameField that the caller has reset. The file
// holds two top-level sections, Init (trees with their blocked cells, fruit
// boxes, goals, level time, day or night) and TimeLine (second, code pairs).
// Every value sits in attributes attrib1..attrib7; what the file leaves out
// keeps the field's reset value.
#pragma once

#include <string>

namespace Garden {

class FieldHost;
class GameField;

// True when the file was opened, whatever was read from it; a syntax error
// part way stops reading silently and keeps what was read. A file that cannot
// be opened is reported through host->Popup (when there is a host) and gives
// false.
bool LoadLevelFile(const std::string& path, GameField& field, FieldHost* host);

// The message shown when a level file cannot be opened.
std::string LevelOpenErrorText(const std::string& path, const std::string& parserError);

}  // namespace Garden
