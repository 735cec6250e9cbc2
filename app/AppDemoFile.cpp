// KiteAppBase: reading the demo file at the start of a playback and writing the
// recording at the end of the run.
#include "app/KiteAppBase.h"

#include <cstdio>

#include "core/MTRand.h"

namespace Kite {

bool KiteAppBase::LoadDemoFile(std::string& error)
{
    Buffer bytes;
    if (!LoadFileToBuffer(mDemoFileName, bytes, true)) {
        error = "Demo file not found: " + mDemoFileName;
        return false;
    }
    DemoFile file;
    const bool ok =
        DecodeDemoFile(bytes.GetDataPtr(), static_cast<size_t>(bytes.GetDataLen()), mProductVersion, file, error);
    // The recorded seed counts from the moment it was read.
    if (bytes.GetDataLen() >= 12) {
        mRunSeed = file.mSeed;
        SRand(mRunSeed);
    }
    if (!ok)
        return false;
    mDemoMarkers = file.mMarkers;
    mDemoTotalUpdates = file.mTotalUpdates;
    mDemoStream.StartPlayback(file.mStream.data(), static_cast<int>(file.mStream.size()), file.mVersion);
    return true;
}

void KiteAppBase::SaveDemoFile()
{
    DemoFile file;
    file.mSeed = mRunSeed;
    file.mProductVersion = mProductVersion;
    file.mMarkers = mDemoMarkers;
    file.mTotalUpdates = static_cast<uint32_t>(mUpdateCount);
    const Buffer& stream = mDemoStream.GetBuffer();
    if (stream.GetDataLen() > 0)
        file.mStream.assign(stream.GetDataPtr(), stream.GetDataPtr() + stream.GetDataLen());
    const std::vector<uint8_t> bytes = EncodeDemoFile(file);
    FILE* f = std::fopen(mDemoFileName.c_str(), "w+b");
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace Kite
