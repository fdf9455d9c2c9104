// The boundary between the host scanner and a column plug-in: the description
// record, the calling convention and the five exports, as host and plug-in
// both see them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// The host calls every export with the C convention: the caller pops.
#define PLUGIN_CALL __cdecl
#else
#define PLUGIN_CALL
#endif

// The host's window handle (HWND); only ever passed through to the platform.
using WindowHandle = void*;

// The description record that Info fills. The host owns it; little-endian,
// 1196 bytes, laid out exactly as below on every target.
struct PluginInfo {
  int16_t HostLevel;    // written by the host; read only by plug-ins that check it
  uint8_t Reserved[2];  // nobody reads or writes these
  int32_t PluginLevel;
  int32_t PluginFlags;
  char Name[32];
  char Description[1024];  // lines separated by a line feed
  char Author[32];
  char WebPage[96];
};

static_assert(sizeof(PluginInfo) == 1196, "PluginInfo is 1196 bytes");
static_assert(offsetof(PluginInfo, HostLevel) == 0, "HostLevel at 0");
static_assert(offsetof(PluginInfo, Reserved) == 2, "two untouched bytes at 2");
static_assert(offsetof(PluginInfo, PluginLevel) == 4, "PluginLevel at 4");
static_assert(offsetof(PluginInfo, PluginFlags) == 8, "PluginFlags at 8");
static_assert(offsetof(PluginInfo, Name) == 12, "Name at 12");
static_assert(offsetof(PluginInfo, Description) == 44, "Description at 44");
static_assert(offsetof(PluginInfo, Author) == 1068, "Author at 1068");
static_assert(offsetof(PluginInfo, WebPage) == 1100, "WebPage at 1100");

constexpr int32_t kPluginLevel = 216;
constexpr int32_t kPluginFlags = 0;

// The contract between a host and a module, beyond the types below.
//
// Threads. A host may run Scan for different addresses on several threads
// at once; Scan keeps its whole working state inside the call and shares
// nothing with other calls. Info and Options touch only their arguments.
// Init and Finalize never overlap a Scan of the same module, nor each
// other: the host calls Init before the first Scan, and Finalize only
// after every Scan has returned (a host that must end while calls still
// run ends without Finalize).
//
// Buffers. The host owns the PluginInfo record and every Scan's text
// buffer (`textSize` bytes, NUL-terminated; scanhost hands each call an
// empty one). The module writes into them only during the call, keeps the
// text NUL-terminated within `textSize`, and keeps no pointer to them
// afterwards. What the text holds when Scan returns is the column's cell.
//
// What a module may not do. It may not end the process (exit, abort,
// _exit), install or change signal handlers, leave the calling thread's
// signal mask changed, start threads, or keep any pointer the host gave it
// (the record, the text) after the call.
//
// errno (Linux hosts). The host sets errno to 0 before each Scan. A Scan
// that could not ask the network for want of a local resource returns with
// errno at that cause (EMFILE, ENFILE, ENOBUFS or ENOMEM) and its text
// unchanged; the host then reports the shortage and does not take the
// cell for an answer. Any other value of errno after Scan means nothing, and errno
// after a Scan whose text holds an answer is never read.

// Pointer types of the five exports, as a host looks them up by name.
extern "C" {
using InfoFunction = int32_t(PLUGIN_CALL*)(PluginInfo* info);
using OptionsFunction = int32_t(PLUGIN_CALL*)(WindowHandle parent);
using InitFunction = int32_t(PLUGIN_CALL*)();
using ScanFunction = int32_t(PLUGIN_CALL*)(uint32_t address, char* text, int32_t textSize);
using FinalizeFunction = int32_t(PLUGIN_CALL*)();
}
