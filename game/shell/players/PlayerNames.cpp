#include "game/shell/players/PlayerNames.h"

#include "core/ByteOrder.h"
#include "game/play/ProfileRecord.h"

#include <algorithm>

namespace Garden {

namespace {

const std::size_t kListNameBytes = 7;

char FoldAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

}  // namespace

bool IsPlayerName(const std::string& name)
{
    if (name.empty() || name.size() > std::size_t(ProfileRecord::kNameLength))
        return false;
    // What the name entry takes: no character a file name cannot hold, and
    // one case rule for every letter (a-z), as Windows folds them.
    for (const char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !(c >= '0' && c <= '9') && c != ' ' && c != '!')
            return false;
    }
    // A device answers to its name in any folder, with any extension, in any
    // case and with trailing spaces or dots: "aux .pf" opens the serial port.
    std::string stem = FoldCase(name);
    stem.erase(stem.find_last_not_of(' ') + 1);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (stem == device)
            return false;
    const bool numbered = stem.size() == 4 && stem[3] >= '0' && stem[3] <= '9';
    return !(numbered && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0));
}

std::string PlayerNameOf(const std::string& typed)
{
    const std::size_t from = typed.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : typed.substr(from, typed.find_last_not_of(' ') + 1 - from);
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldAsciiLetter(x) == FoldAsciiLetter(y); });
}

std::string FoldCase(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = FoldAsciiLetter(c);
    return out;
}

std::vector<std::uint8_t> EncodeList(const std::vector<std::string>& names)
{
    std::vector<std::uint8_t> bytes(4 + kListNameBytes * names.size(), 0);
    Kite::PutLE32(bytes.data(), std::uint32_t(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t n = std::min(names[i].size(), kListNameBytes);
        std::copy(names[i].begin(), names[i].begin() + std::ptrdiff_t(n),
                  bytes.begin() + std::ptrdiff_t(4 + kListNameBytes * i));
    }
    return bytes;
}

ListFile DecodeList(const std::vector<std::uint8_t>& bytes)
{
    ListFile list;
    const std::int32_t count = bytes.size() < 4 ? -1 : Kite::GetLE32Signed(bytes.data());
    list.damaged = count < 0 || count > kMaxListNames;
    const std::size_t fields = std::size_t(std::min<std::int32_t>(std::max(count, 0), kMaxListNames));
    for (std::size_t i = 0, at = 4; i < fields; ++i, at += kListNameBytes) {
        if (bytes.size() - at < kListNameBytes) {
            list.damaged = true;
            break;
        }
        // The characters before the first zero of the field.
        const char* field = reinterpret_cast<const char*>(&bytes[at]);
        const std::size_t length = std::find(field, field + kListNameBytes, '\0') - field;
        if (length > 0)
            list.names.emplace_back(field, length);
    }
    return list;
}

}  // namespace Garden
