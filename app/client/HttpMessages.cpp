/*
 * Orders header names without regard to case and collects the text of a message. HeaderNameIs
 * derives equality from HeaderNameLess, so it agrees with the lookups in HeaderMap. What is
 * written to Stream() shows in Text() only after a Flush.
 */
#include "app/client/HttpMessages.h"

#include <algorithm>

namespace VWDCLIENT_PRIVATE {

namespace {

unsigned char LowerByte(char c)
{
    // Folds ASCII letters only; the unsigned result keeps bytes above 127 from comparing as
    // negative.
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
}

// Moved rather than copied where it can: an answer may run to tens of
// megabytes.
void JoinText(std::string& into, std::string&& text)
{
    if (into.empty())
        into = std::move(text);
    else
        into += text;
}

} // namespace

bool HeaderNameLess::operator()(std::string_view left, std::string_view right) const
{
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char a = LowerByte(left[i]);
        const unsigned char b = LowerByte(right[i]);
        if (a != b)
            return a < b;
    }
    return left.size() < right.size();
}

bool HeaderNameIs(std::string_view name, std::string_view expected)
{
    const HeaderNameLess less;
    return !less(name, expected) && !less(expected, name);
}

void HTTPOutputAcceptor::Reset()
{
    text_.clear();
    buffer_.ClearChunks();
}

void HTTPOutputAcceptor::Flush()
{
    if (buffer_.GetLength() != 0)
        JoinText(text_, buffer_.TakeText());
    buffer_.ClearChunks();
}

void HTTPOutputAcceptor::Append(std::string text)
{
    // Flushing first keeps earlier Stream() output ahead of the new text.
    Flush();
    JoinText(text_, std::move(text));
}

} // namespace VWDCLIENT_PRIVATE
