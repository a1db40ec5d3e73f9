#pragma once
// The end of every firmware download to an enclosure processor (SEP): the
// pieces are answered GOOD one by one, also those of an image cut short, so
// only the SEP's own download status tells whether it holds the whole image.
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

} // namespace Operations
