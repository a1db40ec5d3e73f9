#pragma once
// The end of every firmware download to an enclosure processor (SEP): the
// pieces are answered GOOD one by one, also those of an image cut short, so
// only the SEP's own download status tells whether it holds the whole image.
#include <cstdint>
#include <optional>
#include <string>

namespace Core {
class Device;
class OperationReturn;
} // namespace Core

namespace Operations {

// Asks a SEP whose download went through what it holds. An image it still
// waits for more data of, or one it discarded, turns the result into a
// failure whose reason text gives the SEP's word for it; the reset and
// rediscovery that follow a good download then do not run. A SEP that does
// not answer the question leaves the result as the download left it.
void RequireWholeSEPDownload(Core::Device& sep, Core::OperationReturn& result);


// After a download that failed: waits for a SEP that is restarting, then
// adds to the result's reason what the SEP holds (its download status) and
// what it runs (ReportRevisionAfterFailure, with `before`, `taken` and
// `total` as there).
void ReportSEPAfterFailedDownload(Core::Device& sep, const std::optional<std::string>& before, std::uint32_t taken,
                                  std::uint32_t total, Core::OperationReturn& result);

} // namespace Operations
