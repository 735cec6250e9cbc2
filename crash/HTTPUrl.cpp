/*
 * Splits a URL by searching for its separators alone: "//host:8080/a" gives "host" and 8080.
 */
#include "crash/HTTPUrl.h"

#include <cstdlib>

namespace Kite {

void ParseTransferUrl(const std::string& url, std::string& host, int& port)
{
    size_t start = url.find("//");
    start = start == std::string::npos ? 0 : start + 2;
    size_t end = url.find('/', start);
    host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    port = 80;
    size_t colon = host.find(':');
    if (colon != std::string::npos) {
        port = std::atoi(host.c_str() + colon + 1);
        // Shortened last, because atoi reads the digits from this same string.
        host.resize(colon);
    }
}

}  // namespace Kite
