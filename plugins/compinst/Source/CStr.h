#pragma once
// The plug-in's wide string, with a buffer it lends out for calls that
// write text into a caller's array.
#include "plugins/compinst/Source/WideText.h"

#include <memory>

class CStr {
public:
    CStr() = default;
    CStr(const win::WCHAR* text); // NOLINT: converts as a text does
    CStr(CompInst::WideView text);
    CStr(const CStr& other);
    CStr& operator=(const CStr& other);
    CStr& operator=(const win::WCHAR* text);
    virtual ~CStr() = default;

    // A buffer of `length` characters (0: the string's length plus one)
    // holding a copy of the string; replaces a buffer lent before.
    win::WCHAR* GetBuffer(std::size_t length = 0);
    // Takes the lent buffer back as the string: its first `length`
    // characters, or (0) up to its NUL; a buffer without a NUL within its
    // length is cut before its last character. Frees the buffer.
    void ReleaseBuffer(std::size_t length = 0);

    void MakeUpper();
    void MakeLower();
    // 0 when equal ignoring case; no text compares as different.
    int CompareNoCase(const win::WCHAR* text) const;
    // The position of the text ignoring case, or -1 (also for an empty text).
    int FindNoCase(const win::WCHAR* text) const;
    CStr Mid(std::size_t start, std::size_t count) const;
    void TrimLeft();
    void TrimRight();

    const win::WCHAR* c_str() const { return text_.c_str(); }
    operator const win::WCHAR*() const { return text_.c_str(); } // NOLINT: used where a text is
    const CompInst::WideString& Text() const { return text_; }
    std::size_t GetLength() const { return text_.size(); }
    bool IsEmpty() const { return text_.empty(); }

private:
    CompInst::WideString text_;
    std::unique_ptr<win::WCHAR[]> buffer_;
    std::size_t bufferLength_ = 0;
};
