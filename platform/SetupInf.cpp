#include "platform/SetupInf.h"

#include "platform/HandleTable.h"
#include "platform/InfDocument.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

namespace win {

namespace {

HandleTable<const InfDocument>& Infs()
{
    static HandleTable<const InfDocument> table(0x30000000);
    return table;
}

const InfLine* LineOf(const INFCONTEXT* context, std::shared_ptr<const InfDocument>& keep)
{
    if (context == nullptr) {
        return nullptr;
    }
    keep = Infs().Find(context->Inf);
    if (!keep || context->Section >= keep->Sections().size() ||
        context->Line >= keep->Sections()[context->Section].lines.size()) {
        return nullptr;
    }
    return &keep->Sections()[context->Section].lines[context->Line];
}

// The first line at or after `from` of the section whose key matches (any
// line for a null key).
BOOL FindFrom(PVOID inf, const InfDocument& document, UINT section, UINT from, LPCWSTR key, INFCONTEXT* context)
{
    const InfSection& lines = document.Sections()[section];
    for (UINT line = from; line < lines.lines.size(); ++line) {
        if (key == nullptr || EqualsNoCase16(lines.lines[line].key, key)) {
            *context = INFCONTEXT{inf, inf, section, line};
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
    }
    SetLastError(ERROR_LINE_NOT_FOUND);
    return FALSE;
}

BOOL CopyOut(const std::u16string& text, LPWSTR buffer, DWORD size, LPDWORD requiredSize)
{
    const DWORD needed = static_cast<DWORD>(text.size() + 1);
    if (requiredSize != nullptr) {
        *requiredSize = needed;
    }
    if (buffer == nullptr) {
        SetLastError(ERROR_SUCCESS);
        return TRUE; // a size query
    }
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, text.c_str(), needed * sizeof(WCHAR));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace

HINF SetupOpenInfFileW(LPCWSTR fileName, LPCWSTR, DWORD infStyle, UINT* errorLine)
{
    if (errorLine != nullptr) {
        *errorLine = 0;
    }
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<const InfDocument> document = InfDocument::Load(Utf16ToUtf8(fileName));
    if (!document) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const InfSection* version = document->FindSection(u"Version");
    bool signed_ = false;
    if (version != nullptr) {
        for (const InfLine& line : version->lines) {
            signed_ = signed_ || EqualsNoCase16(line.key, u"Signature");
        }
    }
    if ((infStyle & INF_STYLE_WIN4) == 0 || !signed_) {
        SetLastError(ERROR_WRONG_INF_STYLE);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return Infs().Add(std::move(document));
}

void SetupCloseInfFile(HINF inf)
{
    Infs().Remove(inf);
}

BOOL SetupFindFirstLineW(HINF inf, LPCWSTR section, LPCWSTR key, INFCONTEXT* context)
{
    const auto document = Infs().Find(inf);
    if (!document || section == nullptr || context == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (const auto index = document->FindSectionIndex(section)) {
        return FindFrom(inf, *document, static_cast<UINT>(*index), 0, key, context);
    }
    SetLastError(ERROR_SECTION_NOT_FOUND);
    return FALSE;
}

BOOL SetupFindNextLine(const INFCONTEXT* contextIn, INFCONTEXT* contextOut)
{
    return SetupFindNextMatchLineW(contextIn, nullptr, contextOut);
}

BOOL SetupFindNextMatchLineW(const INFCONTEXT* contextIn, LPCWSTR key, INFCONTEXT* contextOut)
{
    std::shared_ptr<const InfDocument> document;
    if (LineOf(contextIn, document) == nullptr || contextOut == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return FindFrom(contextIn->Inf, *document, contextIn->Section, contextIn->Line + 1, key, contextOut);
}

DWORD SetupGetFieldCount(const INFCONTEXT* context)
{
    std::shared_ptr<const InfDocument> document;
    const InfLine* line = LineOf(context, document);
    return line == nullptr ? 0 : static_cast<DWORD>(line->fields.size());
}

BOOL SetupGetStringFieldW(const INFCONTEXT* context, DWORD fieldIndex, LPWSTR returnBuffer, DWORD returnBufferSize,
                          LPDWORD requiredSize)
{
    std::shared_ptr<const InfDocument> document;
    const InfLine* line = LineOf(context, document);
    if (line == nullptr || fieldIndex > line->fields.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return CopyOut(fieldIndex == 0 ? line->key : line->fields[fieldIndex - 1], returnBuffer, returnBufferSize,
                   requiredSize);
}

std::string SetupFieldText(const INFCONTEXT& context, DWORD fieldIndex)
{
    DWORD size = 0;
    if (!SetupGetStringFieldW(&context, fieldIndex, nullptr, 0, &size) || size == 0) {
        return std::string();
    }
    std::u16string text(size, u'\0');
    if (!SetupGetStringFieldW(&context, fieldIndex, text.data(), size, nullptr)) {
        return std::string();
    }
    text.resize(size == 0 ? 0 : size - 1);
    return Utf16ToUtf8(text);
}

BOOL SetupGetIntField(const INFCONTEXT* context, DWORD fieldIndex, INT* integerValue)
{
    std::shared_ptr<const InfDocument> document;
    const InfLine* line = LineOf(context, document);
    if (line == nullptr || integerValue == nullptr || fieldIndex > line->fields.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string text = Utf16ToUtf8(fieldIndex == 0 ? line->key : line->fields[fieldIndex - 1]);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text = text.substr(2);
    } else if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) {
        base = 16;
        text.pop_back();
    }
    char* end = nullptr;
    const long long value = text.empty() ? 0 : std::strtoll(text.c_str(), &end, base);
    if (text.empty() || end == nullptr || *end != '\0') {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    *integerValue = static_cast<INT>(value);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupGetLineTextW(const INFCONTEXT* context, HINF inf, LPCWSTR section, LPCWSTR key, LPWSTR returnBuffer,
                       DWORD returnBufferSize, LPDWORD requiredSize)
{
    INFCONTEXT found{};
    if (context == nullptr) {
        if (!SetupFindFirstLineW(inf, section, key, &found)) {
            return FALSE;
        }
        context = &found;
    }
    std::shared_ptr<const InfDocument> document;
    const InfLine* line = LineOf(context, document);
    if (line == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string text;
    for (std::size_t i = 0; i < line->fields.size(); ++i) {
        text += (i == 0 ? u"" : u",") + line->fields[i];
    }
    return CopyOut(text, returnBuffer, returnBufferSize, requiredSize);
}

} // namespace win
