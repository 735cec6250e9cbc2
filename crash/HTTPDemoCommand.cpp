/*
 * Writes and reads the HTTP result command; the reads must follow the order of the writes, id
 * first.
 */
#include "crash/HTTPDemoCommand.h"

namespace Kite {

void WriteHTTPResultCommand(Buffer& buffer, int32_t transferId, int result, const std::string& content)
{
    buffer.WriteNumBits(0, 1);
    buffer.WriteNumBits(kDemoHTTPResultCommand, 5);
    buffer.WriteLong(transferId);
    // Only the low 8 bits are stored: 259 would become 3.
    buffer.WriteByte(static_cast<uint8_t>(result));
    buffer.WriteString(content);
}

int32_t ReadHTTPResultId(Buffer& buffer)
{
    return buffer.ReadLong();
}

void ReadHTTPResultPayload(Buffer& buffer, int& result, std::string& content)
{
    result = buffer.ReadByte();
    content = buffer.ReadString();
}

}  // namespace Kite
