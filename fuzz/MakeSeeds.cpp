// Writes the seed corpus of every fuzz target: the game's own files (levels, font
// descriptors, small pictures and sounds from assets/), and inputs made by the game's
// own writers (demo files, player files, profile lists, score tables, JPEG pictures)
// or by the small encoders below (TGA, GIF, AU, Ogg through oggenc, HTTP replies).
//
//   make_seeds REPO OUT    writes OUT/<target>/<name> for each target
#include "core/DemoFile.h"
#include "core/DemoStream.h"
#include "fuzz/ProfileSequence.h"
#include "game/play/ProfileRecord.h"
#include "game/shell/players/ProfileManager.h"
#include "game/shell/players/ScoreTable.h"
#include "graphics/ImageLib.h"
#include "sound/WavFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

fs::path gOut;

void Put(const std::string& target, const std::string& name, const Bytes& bytes)
{
    fs::create_directories(gOut / target);
    std::ofstream file(gOut / target / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void PutText(const std::string& target, const std::string& name, const std::string& text)
{
    Put(target, name, Bytes(text.begin(), text.end()));
}

// Copies up to count files of the folder (and below) with the extension and at most
// maxBytes long, in name order, to the target's seeds.
void CopyFiles(const fs::path& folder, const std::string& extension, uintmax_t maxBytes, size_t count,
               const std::string& target)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension && entry.file_size() <= maxBytes)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    // Spread the picks over the whole list.
    const size_t step = files.size() > count ? files.size() / count : 1;
    fs::create_directories(gOut / target);
    for (size_t i = 0, taken = 0; i < files.size() && taken < count; i += step, ++taken) {
        std::string name = fs::relative(files[i], folder).string();
        std::replace(name.begin(), name.end(), '/', '_');
        fs::copy_file(files[i], gOut / target / name, fs::copy_options::overwrite_existing);
    }
}

void Le16(Bytes& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Be32(Bytes& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(v >> s));
}

// A small picture: a diagonal colour ramp with an alpha edge.
std::vector<uint32_t> Pixels(int w, int h)
{
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * w + x] = (x == 0 ? 0x40000000u : 0xFF000000u) | uint32_t((x * 255 / w) << 16) |
                                    uint32_t((y * 255 / h) << 8) | uint32_t(((x + y) * 40) & 0xFF);
    return px;
}

Bytes Tga(int w, int h, int idLength)
{
    Bytes b = {uint8_t(idLength), 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Le16(b, w);
    Le16(b, h);
    b.push_back(32);
    b.push_back(0x28);
    for (int i = 0; i < idLength; ++i)
        b.push_back(uint8_t('a' + i));
    for (uint32_t p : Pixels(w, h))
        for (int s = 0; s < 32; s += 8)
            b.push_back(uint8_t(p >> s));
    return b;
}

// LZW with the code width growing as the decoder expects; for pictures small enough
// that the table never fills.
Bytes Lzw(const Bytes& indices, int minCodeSize)
{
    Bytes out;
    uint32_t acc = 0;
    int bits = 0;
    auto put = [&](int code, int width) {
        acc |= uint32_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    const int clear = 1 << minCodeSize;
    int width = minCodeSize + 1, next = clear + 2;
    std::map<std::pair<int, int>, int> table;
    put(clear, width);
    int current = -1;
    auto emitted = [&]() {
        ++next;
        if (next == (1 << width) + 1 && width < 12)
            ++width;
    };
    for (uint8_t index : indices) {
        if (current < 0) {
            current = index;
            continue;
        }
        auto it = table.find({current, index});
        if (it != table.end()) {
            current = it->second;
            continue;
        }
        put(current, width);
        table[{current, index}] = next;
        emitted();
        current = index;
    }
    put(current, width);
    emitted();
    put(clear + 1, width);
    if (bits > 0)
        out.push_back(uint8_t(acc));
    return out;
}

Bytes Gif(int w, int h, bool interlaced, bool transparent, bool localTable)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Le16(b, w);
    Le16(b, h);
    b.push_back(localTable ? 0x00 : 0x82);  // global table of 8 colours
    b.push_back(0);
    b.push_back(0);
    auto table = [&b]() {
        for (int i = 0; i < 8; ++i) {
            b.push_back(uint8_t(i * 36));
            b.push_back(uint8_t(255 - i * 30));
            b.push_back(uint8_t((i * 90) & 0xFF));
        }
    };
    if (!localTable)
        table();
    if (transparent) {
        const Bytes gce = {'!', 0xF9, 4, 1, 0, 0, 3, 0};
        b.insert(b.end(), gce.begin(), gce.end());
    }
    const Bytes comment = {'!', 0xFE, 3, 'o', 'u', 'r', 0};
    b.insert(b.end(), comment.begin(), comment.end());
    b.push_back(',');
    Le16(b, 0);
    Le16(b, 0);
    Le16(b, w);
    Le16(b, h);
    b.push_back(uint8_t((localTable ? 0x82 : 0) | (interlaced ? 0x40 : 0)));
    if (localTable)
        table();
    b.push_back(3);
    Bytes indices;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            indices.push_back(uint8_t(((x / 3) + (y / 2)) % 8));
    const Bytes lzw = Lzw(indices, 3);
    for (size_t pos = 0; pos < lzw.size(); pos += 255) {
        const size_t n = std::min<size_t>(255, lzw.size() - pos);
        b.push_back(uint8_t(n));
        b.insert(b.end(), lzw.begin() + long(pos), lzw.begin() + long(pos + n));
    }
    b.push_back(0);
    b.push_back(';');
    return b;
}

Bytes Au(uint32_t encoding, uint32_t rate, uint32_t channels, size_t samples)
{
    Bytes b = {'.', 's', 'n', 'd'};
    Be32(b, 28);
    Be32(b, uint32_t(samples * channels));
    Be32(b, encoding);
    Be32(b, rate);
    Be32(b, channels);
    Be32(b, 0);  // annotation
    for (size_t i = 0; i < samples * channels; ++i)
        b.push_back(uint8_t((i * 37) & 0xFF));
    return b;
}

Bytes Pcm16(size_t frames, int channels)
{
    Bytes pcm;
    for (size_t i = 0; i < frames * size_t(channels); ++i)
        Le16(pcm, int((i * 911) % 20000) - 10000);
    return pcm;
}

void DemoSeeds()
{
    Kite::DemoStream stream;
    stream.StartRecording();
    int update = 0;
    auto command = [&](int gap, bool isShort, int code, int x, int y, int value, const std::string& bytes) {
        update += gap;
        Kite::DemoCommand c;
        c.mShort = isShort;
        c.mCode = code;
        c.mX = x;
        c.mY = y;
        c.mValue = value;
        c.mValue2 = 7;
        c.mBytes = bytes;
        stream.WriteCommand(update, c);
    };
    command(0, false, Kite::DEMO_DISPLAY_START, 0, 0, 1, "");
    command(1, false, Kite::DEMO_MOUSE_POSITION, 400, 300, 0, "");
    command(2, true, Kite::DEMO_MOUSE_STEP, 5, -3, 0, "");
    command(0, true, Kite::DEMO_MOUSE_BUTTON, 1, 1, 0, "");
    command(3, true, Kite::DEMO_MOUSE_BUTTON, 0, 1, 0, "");
    command(20, false, Kite::DEMO_KEY_DOWN, 0, 0, 'A', "");
    command(1, false, Kite::DEMO_CHAR, 0, 0, 'a', "");
    command(1, false, Kite::DEMO_KEY_UP, 0, 0, 'A', "");
    command(4, false, Kite::DEMO_REGISTRY_READ, 0, 0, 4, "\x01\x00\x00\x00");
    command(0, false, Kite::DEMO_REGISTRY_WRITE, 0, 0, 0, "");
    command(0, false, Kite::DEMO_FILE, 0, 0, 0, "player");
    command(2, false, Kite::DEMO_HTTP_RESULT, 0, 0, 3, "OK");
    command(1, false, Kite::DEMO_BLOCK, 0, 0, 0, "block");
    command(1, false, Kite::DEMO_WHEEL, 0, 0, -2, "");
    command(40, false, Kite::DEMO_MOUSE_FAR, -20, 5000, 0, "");
    command(1, false, Kite::DEMO_ACTIVATE, 0, 0, 0, "");
    command(1, false, Kite::DEMO_MINIMIZE, 0, 0, 1, "");
    command(1, false, Kite::DEMO_LOADING_COMPLETED, 0, 0, 0, "");
    command(1, false, Kite::DEMO_CLOSE, 0, 0, 0, "");
    const Kite::Buffer& buffer = stream.GetBuffer();
    const Bytes streamBytes(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
    Put("demo_stream", "commands", streamBytes);
    Put("buffer", "commands", streamBytes);

    Kite::Buffer mixed;
    mixed.WriteNumBits(5, 3);
    mixed.WriteString("Vellamor");
    mixed.WriteLong(-123456);
    mixed.WriteShort(-7);
    mixed.WriteBoolean(true);
    mixed.WriteBytes("\x01\x02\x03", 3);
    Put("buffer", "mixed", Bytes(mixed.GetDataPtr(), mixed.GetDataPtr() + mixed.GetDataLen()));

    Kite::DemoFile file;
    file.mSeed = 12345;
    file.mProductVersion = "1.1";
    file.mMarkers = {{"start", 0}, {"level", 40}};
    file.mTotalUpdates = uint32_t(update + 10);
    file.mStream = streamBytes;
    Put("demo_file", "markers", Kite::EncodeDemoFile(file));
    file.mMarkers.clear();
    file.mProductVersion = "";
    Put("demo_file", "plain", Kite::EncodeDemoFile(file));
}

void PlayerSeeds()
{
    Garden::ProfileRecord record;
    record.SetName("Tilda");
    record.money = 12500;
    record.SetGardenBought(1, true);
    record.SetGardenBought(3, true);
    record.storyLevel = 12;
    record.storyReached = 14;
    record.surviveGarden = 2;
    record.surviveReached = 3;
    record.easyMode = 1;
    const Garden::ProfileRecord::Bytes bytes = record.Encode();
    Put("player_file", "current", Bytes(bytes.begin(), bytes.end()));
    Put("player_file", "old", Bytes(bytes.begin(), bytes.begin() + Garden::ProfileRecord::kOldSize));
    Put("player_file", "default", [] {
        const Garden::ProfileRecord::Bytes b = Garden::ProfileRecord().Encode();
        return Bytes(b.begin(), b.end());
    }());

    Put("profile_list", "ann_first", Garden::EncodeList({"Ann", "Bob", "Tilda"}));
    Put("profile_list", "ann_later", Garden::EncodeList({"Zed", "Ann"}));
    Put("profile_list", "empty", Garden::EncodeList({}));

    Garden::ScoreTable table("unused");
    for (int i = 0; i < 4; ++i) {
        Garden::ScoreEntry entry;
        entry.SetName(i % 2 ? "Tilda" : "Granny");
        entry.money = 1000 * (i + 1);
        entry.level = i * 5;
        table.Add(entry, true);
        table.Add(entry, i < 2);
    }
    Put("score_table", "tables", table.Encode());
    table.Clear();
    Put("score_table", "empty", table.Encode());
}

// Sequences of the profile manager's fuzzer: the cases found one by one
// before it, as it plays them, and the other writers' steps.
void SequenceSeeds()
{
    using namespace ProfileSequence;
    const auto name = [](const std::string& n) {
        for (int i = 0; i < kNameCount; ++i)
            if (n == kNames[i])
                return uint8_t(i);
        std::abort();
    };
    const auto file = [&](const std::string& n) { return n == "profile.dat" ? uint8_t(0) : uint8_t(name(n) + 1); };
    struct Step
    {
        Op op;
        std::string what;  // a name, or for events a file ("profile.dat" or a name)
        uint8_t b;
    };
    // New files for each of the names.
    const auto appear = [](std::vector<Step> steps, const std::vector<std::string>& names) {
        for (const std::string& n : names)
            steps.push_back({APPEAR, n, 0});
        return steps;
    };
    const auto then = [](std::vector<Step> steps, const std::vector<Step>& more) {
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    const auto put = [&](const std::string& seed, const std::vector<Step>& steps) {
        Bytes bytes;
        for (const Step& step : steps) {
            bytes.push_back(uint8_t(step.op));
            bytes.push_back(step.op >= HOLD && step.op != LIST ? file(step.what) : name(step.what));
            bytes.push_back(step.b);
        }
        Put("profile_sequences", seed, bytes);
    };
    // The list [Hal, Mira] held from the start, more players' files than it
    // names; the game goes on as Ann, Bea is chosen and wins, the list is let go.
    put("chosen_while_the_list_is_held",
        then(appear({{LIST, "Hal", 3}}, {"Ann", "Bea", "Hal", "Mira"}), {{HOLD, "profile.dat", 0},
                                                                         {CHOOSE, "Bea", 0},
                                                                         {WIN, "Bea", 0},
                                                                         {HOLD, "profile.dat", 0},
                                                                         {LOAD_LIST, "Ann", 0},
                                                                         {SAVE_UNSAVED, "Ann", 0},
                                                                         {RESTART, "Ann", 0}}));
    // The same list cut short in its second name, held from the start.
    put("damaged_once_the_list_is_read", then(appear({{LIST, "Hal", 3}, {CUT, "profile.dat", 14}},
                                                     {"Ann", "Bea", "Cy", "Dee", "Eve", "Fay", "Hal", "Mira"}),
                                              {{HOLD, "profile.dat", 0},
                                               {CHOOSE, "Bea", 0},
                                               {SAVE_LIST, "Ann", 0},
                                               {HOLD, "profile.dat", 0},
                                               {SAVE_LIST, "Ann", 0},
                                               {LOAD_LIST, "Ann", 0}}));
    // About 1 MiB of garbage for a list.
    put("garbage_list",
        {{APPEAR, "Mira", 0}, {APPEAR, "Bea", 0}, {GARBAGE, "profile.dat", 255}, {LOAD_LIST, "Ann", 0}});
    // Names that can be no file name, a device, one too long, one that leads
    // out of the folder to a player's file there.
    put("names_that_are_no_file_names", {{LIST, "ab?c", 31},
                                         {APPEAR, "Mira", 0},
                                         {APPEAR, "Bea", 0},
                                         {CHOOSE, "\x01q", 0},
                                         {DELETE, "ab?c", 0},
                                         {ADD, "ab?c", 0},
                                         {ADD, "CON", 0},
                                         {LOAD_LIST, "Ann", 0}});
    // The list, the current record and two records set aside all held at one
    // menu entry.
    put("held_writes", {{LIST, "Bea", 7},
                        {APPEAR, "Bea", 0},
                        {APPEAR, "Cy", 0},
                        {APPEAR, "Dee", 0},
                        {HOLD, "Bea", 0},
                        {WIN, "Ann", 0},
                        {CHOOSE, "Cy", 0},
                        {HOLD, "Cy", 0},
                        {WIN, "Ann", 0},
                        {CHOOSE, "Dee", 0},
                        {HOLD, "Dee", 0},
                        {WIN, "Ann", 0},
                        {HOLD, "profile.dat", 0},
                        {LOAD_LIST, "Ann", 0},
                        {SAVE_UNSAVED, "Ann", 0}});
    // A list not read at the start that turns out missing: the players' files
    // fill it while a new player is added.
    put("filled_while_adding",
        then(appear({{FOLDER, "profile.dat", 0}, {LOAD_LIST, "Ann", 0}}, {"Ann", "Bea", "Cy", "Dee", "Eve", "Fay"}),
             {{FOLDER, "profile.dat", 0}, {ADD, "Gus", 0}}));

    // Other writers. A second copy of the game plays Ann beside the first:
    // both win, each save meets the other's file, both quit, the last
    // copy's list decides the next start.
    const uint8_t two = kSecondCopy;
    put("two_copies_one_player", then(appear({{LIST, "Ann", 5}}, {"Ann", "Bea"}), {{LOAD_LIST, "Ann", two},
                                                                                   {WIN, "Ann", 0},
                                                                                   {WIN, "Ann", two},
                                                                                   {WIN, "Ann", 0},
                                                                                   {SAVE_LIST, "Ann", 0},
                                                                                   {CHOOSE, "Bea", two},
                                                                                   {WIN, "Bea", two},
                                                                                   {SAVE_UNSAVED, "Ann", 0},
                                                                                   {SAVE_UNSAVED, "Ann", two},
                                                                                   {RESTART, "Ann", 0}}));
    // Backups of Ann's file put back, older and newer, under a record the
    // game did not change and under one it won; Bea's file taken by a
    // reader that shares reading only while she wins and is deleted.
    put("backups_and_a_reader", then(appear({{LIST, "Ann", 5}}, {"Ann", "Bea"}), {{WIN, "Ann", 0},
                                                                                  {RESTORE, "Ann", 1},
                                                                                  {SAVE_LIST, "Ann", 0},
                                                                                  {WIN, "Ann", 0},
                                                                                  {LOCK, "Ann", 0},
                                                                                  {WIN, "Ann", 0},
                                                                                  {LOCK, "Ann", 0},
                                                                                  {RESTORE, "Ann", 0},
                                                                                  {SAVE_LIST, "Ann", 0},
                                                                                  {SAVE_LIST, "Ann", 0},
                                                                                  {CHOOSE, "Bea", 0},
                                                                                  {LOCK, "Bea", 0},
                                                                                  {WIN, "Bea", 0},
                                                                                  {DELETE, "Bea", 0},
                                                                                  {LOCK, "Bea", 0},
                                                                                  {SAVE_UNSAVED, "Ann", 0}}));
    // The start's read box: Ann's file and the list held; Retry as they
    // are, then Retry once they are let go; a later menu with Ann's file
    // held again is answered Cancel.
    put("retry_and_cancel_at_the_start", then(appear({{LIST, "Ann", 5}}, {"Ann", "Bea"}), {{HOLD, "Ann", 0},
                                                                                           {HOLD, "profile.dat", 0},
                                                                                           {RESTART, "Ann", 0x09},
                                                                                           {HOLD, "Ann", 0},
                                                                                           {LOAD_LIST, "Ann", 0},
                                                                                           {HOLD, "Ann", 0},
                                                                                           {LOAD_LIST, "Ann", 0x01},
                                                                                           {HOLD, "Ann", 0}}));
    // Names typed with spaces around them, and spaces alone.
    put("typed_with_spaces", {{LIST, "Ann", 1},
                              {APPEAR, "Ann", 0},
                              {ADD, "Gus", 0x06},
                              {ADD, "Gus", 0x01},
                              {ADD, "Hal", 0x13},
                              {ADD, "Hal", 0x0C},
                              {DELETE, "Hal", 0}});
}

void ImageSeeds(const fs::path& repo)
{
    Put("image_tga", "plain", Tga(5, 4, 0));
    Put("image_tga", "with_id", Tga(3, 7, 6));
    Put("image_gif", "plain", Gif(23, 17, false, false, false));
    Put("image_gif", "interlaced", Gif(9, 21, true, true, false));
    Put("image_gif", "local_table", Gif(31, 30, false, false, true));
    CopyFiles(repo / "assets" / "images", ".png", 3000, 24, "image_png");

    // JPEG pictures written by the game's own writer from small pictures of the game.
    int made = 0;
    for (const auto& entry : fs::directory_iterator(gOut / "image_png")) {
        std::unique_ptr<Kite::ImageLib::Image> image(Kite::ImageLib::ReadPng(entry.path().string()));
        if (!image)
            continue;
        const fs::path jpeg = gOut / "image_jpeg" / (entry.path().stem().string() + ".jpg");
        fs::create_directories(jpeg.parent_path());
        if (Kite::ImageLib::WriteJpeg(jpeg.string(), image.get()) && ++made == 6)
            break;
    }
}

void SoundSeeds(const fs::path& repo)
{
    CopyFiles(repo / "assets" / "sound", ".wav", 11000, 5, "wav");
    const Bytes pcm = Pcm16(200, 2);
    Put("wav", "cache", Kite::BuildCacheWav(2, 22050, 16, "sound\\shot.ogg", 64, pcm.data(), pcm.size()));
    Put("wav", "cache_stale", Kite::BuildCacheWav(1, 11025, 8, "x", 1, pcm.data(), 100));

    Put("au", "mulaw", Au(1, 8000, 1, 300));
    Put("au", "linear8", Au(2, 11025, 2, 200));

    // Short Ogg sounds from our own encoder run: a mono and a stereo one.
    fs::create_directories(gOut / "ogg");
    for (int channels : {1, 2}) {
        const Bytes samples = Pcm16(4000, channels);
        const fs::path wav = gOut / "ogg" / ("source" + std::to_string(channels) + ".wav");
        Put("ogg", wav.filename().string(),
            Kite::BuildCacheWav(channels, 8000, 16, "", 0, samples.data(), samples.size()));
        const fs::path ogg = gOut / "ogg" / ("tone" + std::to_string(channels) + ".ogg");
        const std::string command = "oggenc -Q -q 0 -o '" + ogg.string() + "' '" + wav.string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        fs::remove(wav);
        if (status != 0) {
            std::cerr << "make_seeds: oggenc failed\n";
            std::exit(1);
        }
    }
}

void HttpSeeds()
{
    // The first byte picks the size of the pieces the reply arrives in.
    PutText("http_reply", "length", std::string("\x07") + "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    PutText("http_reply", "chunked",
            std::string("\x03") +
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n");
    PutText("http_reply", "until_close", std::string("\x10") + "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nbody to the end");
    PutText("http_reply", "not_found", std::string("\x01") + "HTTP/1.1 404 Not Found\r\n\r\n");
    PutText("http_reply", "error",
            std::string("\x20") + "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_seeds REPO OUT\n";
        return 2;
    }
    const fs::path repo = argv[1];
    gOut = argv[2];
    fs::remove_all(gOut);

    // Levels up to 4 KB: the targets keep their inputs that short.
    CopyFiles(repo / "assets" / "levels", ".xml", 4096, 16, "level");
    CopyFiles(repo / "assets" / "levels", ".xml", 4096, 8, "xml");
    // As an old editor saves a file: the text ends at a Ctrl-Z, and bytes of no
    // meaning follow it.
    PutText("xml", "ctrl_z_end",
            std::string("<?xml version=\"1.0\"?>\r\n<Level name=\"a\">\r\n  <Row>1 2</Row>\r\n</Level>\r\n\x1A") +
                "\x01<</Level>\r\n\x1A\xFF");
    CopyFiles(repo / "assets" / "images" / "fonts", ".txt", 1u << 20, 8, "descriptor");
    DemoSeeds();
    PlayerSeeds();
    SequenceSeeds();
    ImageSeeds(repo);
    SoundSeeds(repo);
    HttpSeeds();
    return 0;
}
