#pragma once
// The lines a result page's notes are expected to hold, as "TYPE line" each
// (the form HandlerPageFixture::NoteLines gives them): a note, a note that
// names arrays, and several notes in turn.
#include <initializer_list>
#include <string>
#include <vector>

namespace WebUiTest {

using NoteTexts = std::vector<std::string>;

// A note's lines: its type before each.
inline NoteTexts Note(const std::string& type, const NoteTexts& lines)
{
    NoteTexts typed;
    for (const std::string& line : lines)
        typed.push_back(type + " " + line);
    return typed;
}

// A note that names arrays: its heading, then their names as a list.
inline NoteTexts Named(const std::string& type, const std::string& heading, const NoteTexts& names)
{
    NoteTexts lines = {heading, "HTML_BEGIN_UL"};
    lines.insert(lines.end(), names.begin(), names.end());
    lines.push_back("HTML_END_UL");
    return Note(type, lines);
}

inline NoteTexts Joined(std::initializer_list<NoteTexts> parts)
{
    NoteTexts joined;
    for (const NoteTexts& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

} // namespace WebUiTest
