#pragma once
// What an HTTP transfer needs of the demo layer: its result changes go into a
// recorded demo, and in a played demo they come from it instead of the network.
// The application implements it (over its demo stream) and hands it to
// HTTPTransfer::SetDemoHook; without a hook transfers simply run live.
// Every operation runs on the thread that polls the transfer (the owner's).
#include <cstdint>
#include <string>

namespace Kite {

class HTTPDemoHook
{
public:
    virtual ~HTTPDemoHook() = default;

    // A demo is being played: no transfer thread starts, results come from it.
    virtual bool IsPlayingDemo() = 0;
    // A demo is being recorded: result changes are written into it.
    virtual bool IsRecordingDemo() = 0;
    // Recording: writes the transfer's new result and content (empty while busy)
    // as the HTTP result command.
    virtual void RecordHTTPResult(int32_t transferId, int result, const std::string& content) = 0;
    // Playback: when the stream's next due command is an HTTP result for this
    // transfer id, consumes it, fills result and content and returns true;
    // otherwise leaves the stream as it was and returns false.
    virtual bool ReplayHTTPResult(int32_t transferId, int& result, std::string& content) = 0;
};

}  // namespace Kite
