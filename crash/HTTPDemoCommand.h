#pragma once
// The body of the demo stream's HTTP result command (code 17), written after
// the stream's common command header: the long-command flag bit (0), the 5-bit
// code, the transfer id (32 bits), the result (8 bits) and the content as a
// Buffer string. Platform-free, so the demo layer and tests share one encoding.
#include <cstdint>
#include <string>

#include "core/Buffer.h"

namespace Kite {

// The command code of an HTTP result in the demo stream.
constexpr int kDemoHTTPResultCommand = 17;

// Writes flag bit, code and payload.
void WriteHTTPResultCommand(Buffer& buffer, int32_t transferId, int result, const std::string& content);
// Reads the payload that follows flag bit and code (which the caller has read
// to find the command): the id, then result and content.
int32_t ReadHTTPResultId(Buffer& buffer);
void ReadHTTPResultPayload(Buffer& buffer, int& result, std::string& content);

}  // namespace Kite
