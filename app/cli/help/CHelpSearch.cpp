#include "app/cli/help/CHelpSearch.h"

#include "app/cli/help/HelpTable.h"
#include "app/cli/show/CLIPrinter.h"

#include <cctype>

namespace VWDCML_PRIVATE {

namespace {

const char kStandardHeader[] = "The following documentation pertains to your search:\n";

std::string Lowercased(std::string word)
{
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

// Every word of `wanted` is in `offered`.
bool HoldsAll(const Common::set<std::string>& offered, const Common::set<std::string>& wanted)
{
    for (const auto& word : wanted)
        if (!offered.Contains(word.first))
            return false;
    return true;
}

// These two console switches print without the target prefix.
bool IsConsoleSwitchSyntax(const std::string& syntax)
{
    return syntax == "arvocli -page" || syntax == "version";
}

std::string SyntaxLine(const HelpEntry& row)
{
    if (row.sCommand == "target")
        return row.sSyntax;
    if (IsConsoleSwitchSyntax(row.sSyntax))
        return WordWrap(row.sSyntax, " " + row.sCommand + " ");
    return WordWrap(row.sSyntax, "<target> " + row.sCommand + " ");
}

} // namespace

Common::set<std::string> MakeKeywordSet(const std::string& text)
{
    Common::set<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // The phrase runs to the closing quote or the end of the text;
            // what follows the closing quote still belongs to the word.
            const std::size_t close = text.find('"', i + 1);
            const std::size_t end = close == std::string::npos ? text.size() : close;
            word += text.substr(i + 1, end - i - 1);
            i = end;
            continue;
        }
        if (c == ' ') {
            if (i + 1 == text.size() || text[i + 1] != ' ') {
                words.Insert(Lowercased(word));
                word.clear();
            }
            continue;
        }
        if (c == 's')
            continue;
        word += c;
    }
    if (!word.empty())
        words.Insert(Lowercased(word));
    return words;
}

CHelpSearch::CHelpSearch(const std::string& searchText, std::string intro)
    : searchText_(searchText), intro_(std::move(intro))
{
    for (const HelpRowText& row : HelpTableRows())
        AddEntry(row.keywords, row.description, row.examples, row.target, row.command, row.syntax,
                 row.mixedModeExamples);
    KeepMatchingRows();
}

void CHelpSearch::AddEntry(const std::string& keywords, const std::string& description, const std::string& examples,
                           const std::string& target, const std::string& command, const std::string& syntax,
                           const std::string& mixedModeExamples)
{
    rows_.PushBack(HelpEntry{keywords, description, examples, target, command, syntax, mixedModeExamples});
}

void CHelpSearch::KeepMatchingRows()
{
    const Common::set<std::string> wanted = MakeKeywordSet(searchText_);
    for (auto row = rows_.Begin(); row != rows_.End();) {
        if (HoldsAll(MakeKeywordSet(row->sKeywords + " " + row->sCommand), wanted))
            ++row;
        else
            row = rows_.Erase(row);
    }
    found_ = !rows_.IsEmpty();
}

std::string CHelpSearch::GetDocumentation() const
{
    std::string text = intro_.empty() ? std::string(kStandardHeader) : WordWrap(intro_, "");
    bool first = true;
    for (const HelpEntry& row : rows_) {
        if (!(first && intro_ == " "))
            text += "\n";
        first = false;
        const std::string syntax = SyntaxLine(row);
        if (!syntax.empty())
            text += syntax + "\n";
        std::string description = row.sDescription;
        if (!row.sTarget.empty())
            description += " The target " + row.sTarget;
        text += WordWrap(description + "\n", "   ");
    }
    return text;
}

std::string CHelpSearch::GetExamples(bool withMixedModeExamples) const
{
    std::string text = "Examples:\n";
    for (const HelpEntry& row : rows_) {
        // Only a row that has mixed-mode examples grows; the others would
        // otherwise leave a blank line between rows.
        const bool addMixedMode = withMixedModeExamples && !row.sMixedModeExamples.empty();
        const std::string examples = addMixedMode ? row.sExamples + "\n" + row.sMixedModeExamples : row.sExamples;
        text += WordWrap(examples, "   ") + "\n";
    }
    return text;
}

} // namespace VWDCML_PRIVATE
