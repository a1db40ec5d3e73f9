#pragma once
// One help search: the whole help table, reduced to the rows whose keyword
// words hold every word searched for, and the texts printed from them.
// Built for one help command and thrown away after printing.
#include "common/List.h"
#include "common/Set.h"

#include <string>

namespace VWDCML_PRIVATE {

struct HelpEntry {
    std::string sKeywords;
    std::string sDescription;
    std::string sExamples;
    std::string sTarget;
    std::string sCommand;
    std::string sSyntax;
    // Shown only when the implicit target's controller supports HBA mixed mode.
    std::string sMixedModeExamples;
};

// The words of a keyword or search text: blanks split (a run of them once),
// a double-quoted phrase stays one word, every lower-case "s" outside quotes
// is dropped (so "drives" and "drive" meet, and "show" becomes "how"), and
// words are lowercased. A text that begins with one blank holds the empty
// word, which then only rows beginning with a blank hold as well.
Common::set<std::string> MakeKeywordSet(const std::string& text);

class CHelpSearch {
public:
    // An empty intro keeps the standard header; one blank drops it.
    CHelpSearch(const std::string& searchText, std::string intro);

    void AddEntry(const std::string& keywords, const std::string& description, const std::string& examples,
                  const std::string& target, const std::string& command, const std::string& syntax,
                  const std::string& mixedModeExamples);

    bool Found() const { return found_; }
    const Common::list<HelpEntry>& Rows() const { return rows_; }

    // The header, then each row's syntax line and wrapped description.
    std::string GetDocumentation() const;
    // "Examples:" and every row's examples, indented, without blank lines.
    std::string GetExamples(bool withMixedModeExamples) const;

private:
    void KeepMatchingRows();

    Common::list<HelpEntry> rows_;
    std::string searchText_;
    bool found_ = false;
    std::string intro_;
};

} // namespace VWDCML_PRIVATE
