// The demo command stream as playback reads it: headers, payloads, the update at which
// each command is due, and broken streams.
#include "core/DemoStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kite::DemoStream stream;
    stream.StartPlayback(data, int(size));
    int update = 0;
    for (int n = 0; n < 100000 && !stream.AtEnd() && !stream.IsBroken(); ++n) {
        if (stream.ReadHeader(update)) {
            Kite::DemoCommand command;
            stream.ReadCommand(command);
        } else {
            update = stream.NextCommandUpdate();
        }
    }
    return 0;
}
