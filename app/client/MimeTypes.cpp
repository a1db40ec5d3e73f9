/*
 * Maps a path's extension to a content type by searching a fixed table from the top.
 */
#include "app/client/MimeTypes.h"

#include "app/client/PathHelpers.h"

namespace VWDCLIENT_PRIVATE {

const MimeType kMimeTypes[] = {
    {".png", "image/png"},
    {".gif", "image/gif"},
    {".ico", "image/vnd.microsoft.icon"},
    {".js", "application/x-javascript"},
    {".json", "application/json"},
    {".css", "text/css"},
    {".xml", "text/xml"},
    {".xsl", "text/xml"},
    {".jpg", "image/jpeg"},
    {".zip", "application/octet-stream"},
    {".woff", "application/font-woff"},
};
const std::size_t kMimeTypeCount = sizeof kMimeTypes / sizeof kMimeTypes[0];

std::string MimeTypeForPath(const std::string& path)
{
    // The comparison is exact: "a.png" gives "image/png", but "a.PNG" and a name without a dot
    // match no row and fall through to "text/html".
    const std::string extension = PathExtension(path);
    for (const auto& entry : kMimeTypes)
        if (extension == entry.extension)
            return entry.contentType;
    return "text/html";
}

} // namespace VWDCLIENT_PRIVATE
