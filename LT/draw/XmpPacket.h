#pragma once

#include <map>
#include <string>

namespace LT {

// The XMP packet that carries a report's metadata fields (UTF-8 names and values), one
// element per field in the map's order under the report's own "data" namespace.
std::string BuildXmpPacket(const std::map<std::string, std::string>& fields);
// The PDF metadata stream around a packet: dictionary, "stream", the packet, "endstream".
std::string BuildMetadataStream(const std::string& packet);

}  // namespace LT
