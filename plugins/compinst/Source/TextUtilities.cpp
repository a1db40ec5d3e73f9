#include "plugins/compinst/Source/TextUtilities.h"

#include "plugins/compinst/Source/WideText.h"

int FindNoCase(const win::WCHAR* text, const win::WCHAR* part)
{
    const CompInst::WideView whole(text == nullptr ? u"" : text);
    const CompInst::WideView wanted(part == nullptr ? u"" : part);
    if (wanted.empty() || wanted.size() > whole.size()) {
        return -1;
    }
    for (std::size_t start = 0; start + wanted.size() <= whole.size(); ++start) {
        if (CompInst::CompareNoCase(whole.substr(start, wanted.size()), wanted) == 0) {
            return static_cast<int>(start);
        }
    }
    return -1;
}

void TrimTrailingSpace(const win::WCHAR* text, win::WCHAR* output, std::size_t capacity)
{
    constexpr std::size_t kLongest = 255;
    CompInst::WideView view(text == nullptr ? u"" : text);
    view = view.substr(0, kLongest);
    while (!view.empty() &&
           (view.back() == u' ' || view.back() == u'\t' || view.back() == u'\n' || view.back() == u'\r')) {
        view.remove_suffix(1);
    }
    CompInst::CopyBounded(output, capacity, view);
}
