// The player file: the record's own decoder, the file reader (which must call every
// file it read a record or damaged) and the reader of the older file form.
#include "fuzz/FuzzSupport.h"
#include "game/play/ProfileRecord.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Garden::ProfileRecord record;
    if (record.Decode(data, size)) {
        // A record that decodes encodes and decodes again to the same bytes.
        const Garden::ProfileRecord::Bytes bytes = record.Encode();
        Garden::ProfileRecord back;
        if (!back.Decode(bytes.data(), bytes.size()) || back.Encode() != bytes)
            std::abort();
    }
    (void)record.GetName();
    const std::string path = Fuzz::WriteScratch("player.pf", data, size);
    Garden::ProfileRecord fromFile;
    // A file that is there and read is a record from 36 bytes on, damaged
    // below; never missing or unreadable.
    const Garden::RecordLoadResult read = fromFile.LoadFrom(path);
    const Garden::RecordFileState expected =
        size >= Garden::ProfileRecord::kOldSize ? Garden::RecordFileState::Loaded : Garden::RecordFileState::Damaged;
    if (read.state != expected || !read.reason.empty())
        std::abort();
    (void)fromFile.GetName();
    Garden::ProfileRecord old;
    old.LoadOldFormat(path);
    (void)old.GetName();
    Fuzz::RemoveScratch("player.pf");
    return 0;
}
