#pragma once
// What a browser request that is no file means: an RPC call (a ".json" or
// ".zip" path whose file stem names the method), a tagged page (a ".htm"
// path expanded from its template), a display-string table ("StringMap_"
// paths under "strings/") or the start page; in forwarding mode the calls
// and pages go on to another server. Called with the server lock and the
// application lock held.
#include "app/client/ApplicationDispatch.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace VWDCLIENT_PRIVATE {

int DispatchApplicationRequest(HttpRequest& request, const std::string& path, const std::string& headerParameters,
                               const std::string& parameters, HTTPOutputAcceptor& output);
// GET requests of the REST application.
int DispatchRestRequest(HttpRequest& request, const std::string& path, HTTPOutputAcceptor& output);

// What the values of a method may hold beyond the printable ASCII of a
// form.
struct ParameterRules {
    // The value of a password control ("ATTR_NAME_..._PASSWORD") may hold
    // any byte.
    bool passwords = false;
    // Text typed in any language: the codes of whole UTF-8 characters are
    // decoded too.
    bool typedText = false;
};
// Fields "PROP" (the answer key, "RequestResult" without one) and numbered
// "PN"/"PV" pairs from 0, joined with "&". Reading ends at an empty field or
// one that begins with "HTTP_". False for any other field, a repeated field,
// an index that skips, or a control character in any text but the value of
// a password control when the rules allow passwords.
bool ParseRequestParameters(const std::string& parameters, CommandParameters& result, std::string& answerKey,
                            ParameterRules rules = {});
// "PROP" (index 0), or "PN"/"PV" followed by an index written as its plain
// decimal (no sign, no leading zero, at most 32 bits).
bool ParsePropParameter(const std::string& field, std::string& name, std::string& value, unsigned& index);
// One pass from left to right: "+" becomes a blank, and the upper-case
// code of the blank or of a printable punctuation character becomes that
// character; with `charactersBeyondAscii`, the codes that spell a whole
// UTF-8 character beyond ASCII become its bytes ("%C3%A9" gives "é"; a
// broken, overlong or surrogate sequence stays). Any other "%" code (a
// control character, a letter, lower-case digits) stays as it is, and a
// character produced by a code never starts another one: "%2526" gives
// "%26". The result replaces what `result` held, in its own buffer.
void UrlDecode(std::string_view text, std::string& result, bool charactersBeyondAscii = false);

int ServeTaggedFile(const std::string& filePath, const std::string& parameters, HTTPOutputAcceptor& output);
// The file whole; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// The template, line by line: each line with its tags run; a line that
// produced nothing drops out with its line end; a last line without line
// end is written as it stands.
void ExpandTemplateText(const std::string& text, Common::OutputStream& output);
bool ExpandTemplateTags(const std::string& line, Common::OutputStream& output);
// "Method" or "Method?PROP=..&PN0=..": the method's answer object in place.
bool RunTemplateTag(const std::string& tag, Common::OutputStream& output);

} // namespace VWDCLIENT_PRIVATE
