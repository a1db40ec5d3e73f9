#include "app/reports/ReportViewerPages.h"

#include <cstddef>

// The page files of viewer/, embedded at build.
extern const unsigned char kDiagnosticViewerPage[];
extern const std::size_t kDiagnosticViewerPageSize;
extern const unsigned char kSSDWearViewerPage[];
extern const std::size_t kSSDWearViewerPageSize;

namespace VWDRPL_PRIVATE {

namespace {

// The archive's pages have CR LF line ends, whatever the checkout made of
// the files.
std::string WithCrLf(const unsigned char* bytes, std::size_t size)
{
    std::string page;
    page.reserve(size + size / 32);
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\r')
            continue;
        if (c == '\n')
            page += '\r';
        page += c;
    }
    return page;
}

} // namespace

const std::string& DiagnosticReportViewerPage()
{
    static const std::string page = WithCrLf(kDiagnosticViewerPage, kDiagnosticViewerPageSize);
    return page;
}

const std::string& SSDWearReportViewerPage()
{
    static const std::string page = WithCrLf(kSSDWearViewerPage, kSSDWearViewerPageSize);
    return page;
}

} // namespace VWDRPL_PRIVATE
