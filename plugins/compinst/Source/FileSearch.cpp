#include "plugins/compinst/Source/FileSearch.h"

#include "platform/Utf16.h"

#include <filesystem>
#include <system_error>

namespace CompInst {

bool MatchesWildcardNoCase(WideView name, WideView pattern)
{
    // Iterative match with one backtrack point: the last "*" seen.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t star = WideView::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star != WideView::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

std::vector<WideString> FindFilesInCurrentDirectory(WideView pattern)
{
    std::vector<WideString> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(".", error), end; !error && entry != end; entry.increment(error)) {
        std::error_code kind;
        if (!entry->is_regular_file(kind)) {
            continue;
        }
        WideString name = win::Utf8ToUtf16(entry->path().filename().string());
        if (MatchesWildcardNoCase(name, pattern)) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

} // namespace CompInst
