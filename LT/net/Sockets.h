#pragma once

#include <string>

namespace LT {

// A socket descriptor. 0 is a valid descriptor here, so "no socket" is -1.
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;

// Sends the end of the stream, drops what the peer has already sent and closes; errors of the
// single steps are ignored. Nothing for kNoSocket (or any negative value).
void CloseSocketGracefully(SocketHandle socket);

// The host's first IPv4 address in dotted form; text that already is an address comes back
// unchanged, a host that does not resolve gives empty text.
std::wstring ResolveHostIPv4(const std::wstring& host);

}  // namespace LT
