/*
 * Finds the text for a status code by searching a table from the top, with the table's length
 * derived from its rows.
 */
#include "app/client/HttpStatusTexts.h"

namespace VWDCLIENT_PRIVATE {

const HttpStatusText kHttpStatusTexts[] = {
    {200, " OK"},
    {302, " Redirect"},
    {304, " Not Modified"},
    {400, " Bad Request"},
    {401, " Not Found"},
    {402, " Forbidden"},
    {403, " Forbidden"},
    {405, " Method Not Allowed"},
    {413, " Payload Too Large"},
    {431, " Request Header Fields Too Large"},
    {501, " Not Implemented"},
    {502, " Bad Gateway"},
    {505, " HTTP Version Not Supported"},
};
const std::size_t kHttpStatusTextCount = sizeof kHttpStatusTexts / sizeof kHttpStatusTexts[0];

const char* StatusText(int code)
{
    for (const auto& entry : kHttpStatusTexts)
        if (entry.code == code)
            return entry.text;
    // Keeps the leading blank like the table's texts, so a code and its text do not run together.
    return " Other";
}

} // namespace VWDCLIENT_PRIVATE
