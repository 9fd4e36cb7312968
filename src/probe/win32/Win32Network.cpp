/*
 * Puts NetworkPort's calls onto Windows Sockets 1.1 and icmp.dll. The three ICMP functions are
 * looked up once through Icmp(), and each ICMP method checks its pointer first: without the
 * library, create gives 0, send reports no reply and close does nothing. UTF-8 text is turned to
 * the ANSI code page before it reaches the API. SocketsStartup and SocketsCleanup are the caller's
 * WSAStartup and WSACleanup pair, while LookupHost takes a pair of its own.
 */
#include "probe/win32/Win32Network.h"

#include <cstring>

#include "util/win32/AnsiText.h"
#include "util/win32/Win32Api.h"
// Windows Sockets 1.1, after <windows.h> so that it is not pulled in twice.
#include <winsock.h>

namespace stayvo::win32 {

namespace {

using IcmpCreateFileFn = HANDLE(WINAPI*)();
using IcmpSendEchoFn = DWORD(WINAPI*)(HANDLE, ULONG, LPVOID, WORD, LPVOID, LPVOID, DWORD, DWORD);
using IcmpCloseHandleFn = BOOL(WINAPI*)(HANDLE);

// Either all three pointers are set or none is, so one null check stands for all.
struct IcmpLibrary {
  IcmpCreateFileFn create = nullptr;
  IcmpSendEchoFn send = nullptr;
  IcmpCloseHandleFn close = nullptr;
};

// Loaded once and kept for the process; the functions stay null without it.
const IcmpLibrary& Icmp() {
  // A function-local static is initialised once, even with several threads. The module is never
  // freed, so the pointers stay valid for the process.
  static const IcmpLibrary library = [] {
    IcmpLibrary loaded;
    const HMODULE module = LoadLibraryA("icmp.dll");
    if (module == nullptr) return loaded;
    loaded.create = reinterpret_cast<IcmpCreateFileFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "IcmpCreateFile")));
    loaded.send = reinterpret_cast<IcmpSendEchoFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "IcmpSendEcho")));
    loaded.close = reinterpret_cast<IcmpCloseHandleFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "IcmpCloseHandle")));
    // A library that lacks any one of the exports counts as absent.
    if (!loaded.create || !loaded.send || !loaded.close) loaded = IcmpLibrary{};
    return loaded;
  }();
  return library;
}

// The number carries back the pointer that IcmpCreateFile handed out.
HANDLE ToHandle(IcmpHandle handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

int Win32Network::SocketsStartup() {
  WSADATA data;
  std::memset(&data, 0, sizeof(data));
  // 0x0101 asks for version 1.1. The result is 0 on success, otherwise WSAStartup's error code.
  return WSAStartup(0x0101, &data);
}

int Win32Network::SocketsCleanup() { return WSACleanup(); }

std::optional<std::array<std::uint8_t, 4>> Win32Network::LookupHost(const std::string& hostName) {
  // The lookup holds a sockets reference of its own: one that is given up on
  // and still blocks must keep the library while the probe's WSACleanup runs.
  WSADATA data;
  std::memset(&data, 0, sizeof(data));
  // When startup fails, nothing was taken, so there is no WSACleanup on this path.
  if (WSAStartup(0x0101, &data) != 0) return std::nullopt;
  std::optional<std::array<std::uint8_t, 4>> address;
  const hostent* host = gethostbyname(Utf8ToAnsi(hostName).c_str());
  // Only the first address of a 4-byte IPv4 entry is taken. Its bytes are copied as they lie, in
  // network order.
  if (host != nullptr && host->h_addrtype == AF_INET && host->h_length == 4 &&
      host->h_addr_list != nullptr && host->h_addr_list[0] != nullptr) {
    address.emplace();
    std::memcpy(address->data(), host->h_addr_list[0], address->size());
  }
  // This releases the lookup's own reference on both outcomes of gethostbyname.
  WSACleanup();
  return address;
}

std::uint32_t Win32Network::InetAddr(const std::string& text) {
  return static_cast<std::uint32_t>(inet_addr(Utf8ToAnsi(text).c_str()));
}

IcmpHandle Win32Network::IcmpCreateFile() {
  if (!Icmp().create) return 0;
  const HANDLE handle = Icmp().create();
  // Failure becomes 0, so callers test a single value.
  if (handle == INVALID_HANDLE_VALUE) return 0;
  return reinterpret_cast<IcmpHandle>(handle);
}

std::uint32_t Win32Network::IcmpSendEcho(IcmpHandle handle, std::uint32_t destination,
                                         const std::string& data, EchoReplyBuffer& replyBuffer,
                                         std::uint32_t timeoutMs) {
  // Without the library there are no replies, and the record is left as it was.
  if (!Icmp().send) return 0;
  std::string request = Utf8ToAnsi(data);
  // There are no request options, and the whole reply record is offered to the call.
  return Icmp().send(ToHandle(handle), destination, request.data(),
                     static_cast<WORD>(request.size()), nullptr, replyBuffer.data(),
                     static_cast<DWORD>(replyBuffer.size()), timeoutMs);
}

void Win32Network::IcmpCloseHandle(IcmpHandle handle) {
  if (Icmp().close) Icmp().close(ToHandle(handle));
}

}  // namespace stayvo::win32
