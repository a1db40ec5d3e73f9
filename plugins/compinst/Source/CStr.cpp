#include "plugins/compinst/Source/CStr.h"

#include "plugins/compinst/Source/TextUtilities.h"

#include <cstring>

CStr::CStr(const win::WCHAR* text) : text_(text == nullptr ? CompInst::WideString() : CompInst::WideString(text)) {}

CStr::CStr(CompInst::WideView text) : text_(text) {}

CStr::CStr(const CStr& other) : text_(other.text_) {}

CStr& CStr::operator=(const CStr& other)
{
    if (this != &other) {
        text_ = other.text_;
    }
    return *this;
}

CStr& CStr::operator=(const win::WCHAR* text)
{
    text_ = text == nullptr ? CompInst::WideString() : CompInst::WideString(text);
    return *this;
}

win::WCHAR* CStr::GetBuffer(std::size_t length)
{
    bufferLength_ = length == 0 ? text_.size() + 1 : length;
    buffer_ = std::make_unique<win::WCHAR[]>(bufferLength_); // zeroed
    CompInst::CopyBounded(buffer_.get(), bufferLength_, text_);
    return buffer_.get();
}

void CStr::ReleaseBuffer(std::size_t length)
{
    if (!buffer_) {
        return;
    }
    std::size_t count = 0;
    if (length != 0) {
        count = std::min(length, bufferLength_);
    } else {
        // Up to the NUL; a buffer filled to its end keeps all but its last
        // character, where the NUL belongs.
        while (count < bufferLength_ && buffer_[count] != u'\0') {
            ++count;
        }
        if (count == bufferLength_) {
            --count;
        }
    }
    text_.assign(buffer_.get(), count);
    buffer_.reset();
    bufferLength_ = 0;
}

void CStr::MakeUpper()
{
    for (win::WCHAR& c : text_) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<win::WCHAR>(c - u'a' + u'A');
        }
    }
}

void CStr::MakeLower()
{
    for (win::WCHAR& c : text_) {
        c = CompInst::FoldCase(c);
    }
}

int CStr::CompareNoCase(const win::WCHAR* text) const
{
    if (text == nullptr) {
        return 1;
    }
    return CompInst::CompareNoCase(text_, text);
}

int CStr::FindNoCase(const win::WCHAR* text) const
{
    return ::FindNoCase(text_.c_str(), text);
}

CStr CStr::Mid(std::size_t start, std::size_t count) const
{
    if (start >= text_.size()) {
        return CStr();
    }
    return CStr(CompInst::WideView(text_).substr(start, count));
}

void CStr::TrimLeft()
{
    std::size_t first = 0;
    while (first < text_.size() && CompInst::IsWhiteSpace(text_[first])) {
        ++first;
    }
    text_.erase(0, first);
}

void CStr::TrimRight()
{
    while (!text_.empty() && CompInst::IsWhiteSpace(text_.back())) {
        text_.pop_back();
    }
}
