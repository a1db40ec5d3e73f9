#pragma once
// Pieces of the report saving onto removable drives, open to tests.
#include <cstddef>
#include <functional>
#include <string>

namespace VWDOPL_PRIVATE {

// A name that can only be a file in a drive's root: not empty, at most 255
// bytes, no "\", "/", ":", "..", control bytes, and not a device name (CON,
// NUL, COM1, LPT1 ... with or without an extension).
bool IsPlainReportFileName(const std::string& name);

// Hands the bytes to `write` in order, in pieces of at most 16,384 bytes;
// `write` answers how many it took. False when a piece is not taken whole.
bool WriteInPieces(const char* bytes, std::size_t length,
                   const std::function<std::size_t(const char*, std::size_t)>& write);

} // namespace VWDOPL_PRIVATE
