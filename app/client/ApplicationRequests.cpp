#include "app/client/ApplicationRequests.h"

#include "app/client/ClientSettings.h"
#include "app/client/DisplayStrings.h"
#include "app/client/HTTPClient.h"
#include "app/client/HttpText.h"
#include "app/client/JsonWriter.h"
#include "app/client/LibLog.h"
#include "app/client/PathHelpers.h"
#include "app/client/RestResources.h"
#include "app/client/WebRoot.h"
#include "common/RegularFile.h"
#include "common/SecureZero.h"
#include "common/TextConversion.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

namespace VWDCLIENT_PRIVATE {

namespace {

constexpr int kAnswered = 200;
constexpr int kNotFound = 401;
constexpr int kUnreadableParameters = 402;
constexpr int kBadGateway = 502;

void WriteText(Common::OutputStream& output, const std::string& text)
{
    output.Write(text.data(), text.size());
}

// The ".htm" file itself when it exists, else its template beside it:
// "page.htm" is served from "page.tag.htm".
std::string TemplatePath(const std::string& filePath)
{
    if (FileExists(filePath))
        return filePath;
    return PathDirectory(filePath) + PathStem(filePath) + ".tag" + PathExtension(filePath);
}

// The characters whose upper-case "%XX" codes are decoded: the blank and
// the printable punctuation a browser's form encoding produces. Nothing
// else is decoded: a control character or a byte of another code stays as
// its code.
constexpr std::string_view kDecodedPunctuation = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

bool HasControlByte(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// A password may hold any byte; every other parameter is refused with a
// control character in it, which could end a line of a log or a command.
// Passwords are the password controls of an operation's page.
bool IsPasswordName(const std::string& name)
{
    return name.starts_with("ATTR_NAME_") && name.ends_with("_PASSWORD");
}

// Only the operation pages submit passwords as named parameters.
bool TakesPasswords(const std::string& method)
{
    return method == "ExecuteOperation";
}

// Methods whose first parameter is a command line or a prompt's answer,
// typed by the user in any language.
bool TakesTypedText(const std::string& method)
{
    return method == "BeginCLICommand" || method == "ContinueCLICommand";
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The byte of an upper-case "%XX" code at `at`; -1 when there is none.
int CodedByte(const std::string& text, std::size_t at)
{
    if (at + 3 > text.size() || text[at] != '%')
        return -1;
    const int high = HexDigit(text[at + 1]);
    const int low = HexDigit(text[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// How many continuation bytes a UTF-8 lead byte announces; -1 for a byte
// that starts no character of two or more bytes (overlong forms and code
// points beyond U+10FFFF included).
int ContinuationCount(int lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 2;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 3;
    return -1;
}

// How many bytes the "%XX" codes at `at` spell as one whole UTF-8
// character beyond ASCII; 0 when they spell none.
std::size_t CodedCharacterLength(const std::string& text, std::size_t at)
{
    const int lead = CodedByte(text, at);
    const int count = lead < 0 ? -1 : ContinuationCount(lead);
    if (count < 0)
        return 0;
    for (int i = 1; i <= count; ++i) {
        const int next = CodedByte(text, at + 3 * static_cast<std::size_t>(i));
        if (next < 0x80 || next > 0xBF)
            return 0;
    }
    // Surrogates (ED A0..BF), the overlong three- and four-byte forms
    // (E0 80..9F, F0 80..8F) and code points beyond U+10FFFF (F4 90..) are
    // no characters either.
    const int second = CodedByte(text, at + 3);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return static_cast<std::size_t>(count) + 1;
}

// "0" or a decimal without a leading zero that fits 32 bits.
bool ParseIndex(const std::string& text, unsigned& index)
{
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0'))
        return false;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 0xFFFFFFFFu)
        return false;
    index = static_cast<unsigned>(value);
    return true;
}

// "localhost" or a 127.x.x.x address.
bool IsLoopbackHost(const std::string& host)
{
    if (host == "localhost")
        return true;
    win::in_addr address{};
    return win::inet_pton(win::AF_INET, host.c_str(), &address) == 1 && (win::ntohl(address.s_addr) >> 24) == 127;
}

int Forward(HttpRequest& request, const std::string& path, const std::string& filePath, const std::string& extension,
            const std::string& parameters, HTTPOutputAcceptor& output)
{
    const std::string& target = Settings().forwardTarget;
    const std::size_t colon = target.find(':');
    const std::string host = target.substr(0, colon);
    // The parameters, passwords included, travel in plain HTTP: only to a
    // server on this machine.
    if (!IsLoopbackHost(host))
        return kBadGateway;
    // The other server gets its own token, never this run's, and only when
    // root or this user runs it.
    if (Settings().forwardToken.empty())
        return kBadGateway;
    HTTPClient client(host, Common::DecimalTextToInt(target.substr(colon + 1)));
    client.SetToken(Settings().forwardToken);
    client.Connect();
    if (!client.ServerIsTrusted())
        return kBadGateway;
    HttpRequest forwarded;
    forwarded.method = request.method;
    forwarded.target = path;
    if (extension == ".htm") {
        const std::optional<std::string> page = ReadWholeFile(TemplatePath(filePath));
        if (!page || page->empty())
            return kNotFound;
        forwarded.method = "POST";
        WriteText(forwarded.body.Stream(), *page);
        forwarded.body.Flush();
    } else if (!parameters.empty() && request.method == "GET") {
        forwarded.target += "?" + parameters;
    } else if (!parameters.empty() && request.method == "POST") {
        // Straight into the text that is sent: the stream's pieces would be
        // more copies of a password to wipe.
        forwarded.body.Text() = parameters;
    }
    HttpResponse response;
    response.status = kBadGateway;
    client.SendRequest(forwarded, response);
    client.Close();
    Common::SecureClear(forwarded.body.Text());
    WriteText(output.Stream(), response.body.Text());
    output.Flush();
    // The other server's refusal reaches the browser as such, not as an
    // empty success.
    return response.status;
}

int CallRpc(const std::string& method, const std::string& parameters, HTTPOutputAcceptor& output, bool& exitFlag)
{
    CommandParameters list;
    std::string answerKey;
    // The page encodes every letter beyond ASCII; the command line checks
    // the text as typed (a password must be ASCII, a label keeps its
    // letters).
    if (!ParseRequestParameters(parameters, list, answerKey,
                                {.passwords = TakesPasswords(method), .typedText = TakesTypedText(method)}))
        return kUnreadableParameters;
    VWDCOMMON::JSONObject answer;
    std::string error;
    Common::OutputStreamToBuffer& raw = output.Stream();
    const std::size_t before = raw.GetLength();
    const bool succeeded = CallRpcMethod(method, list, answerKey, error, answer, raw, exitFlag);
    // A method that wrote raw content (an archive, a report) has answered.
    if (raw.GetLength() == before) {
        answer.Add(VWDCOMMON::JSONMember("RequestStatus", VWDCOMMON::JSONConstant(succeeded ? 0u : 1u)));
        if (!succeeded)
            answer.Add(VWDCOMMON::JSONMember("RequestError", VWDCOMMON::JSONConstant(error, true, false)));
        // Handed over whole: a console answer runs to tens of megabytes.
        output.Append(answer.TakeText());
    }
    output.Flush();
    if (exitFlag)
        EmptyBaseStringTable();
    return kAnswered;
}

int AnswerStringsOrStartPage(const std::string& path, const std::string& stem, HTTPOutputAcceptor& output)
{
    if (stem.compare(0, 10, "StringMap_") == 0) {
        // The library's language, whatever language the file name asks for.
        const DisplayStringTable& table = GetActiveStringTable(Settings().language, LastFileStringMapLanguage());
        VWDCOMMON::JSONFileHandler::WriteTable(table, output.Stream());
    } else if (path.empty() || path == "/") {
        if (std::optional<std::string> page = ReadWholeFile(Settings().webRoot + "/" + Settings().startPage))
            WriteText(output.Stream(), *page);
    }
    output.Flush();
    return kAnswered;
}

} // namespace

int DispatchApplicationRequest(HttpRequest& request, const std::string& path, const std::string&,
                               const std::string& parameters, HTTPOutputAcceptor& output)
{
    const std::string filePath = Settings().webRoot + path;
    const std::string stem = PathStem(filePath);
    const std::string extension = PathExtension(filePath);
    if (path.empty() || path == "/" || path.find("strings/") != std::string::npos)
        return AnswerStringsOrStartPage(path, stem, output);
    if (extension != ".htm" && extension != ".json" && extension != ".zip")
        return kNotFound;

    int status = kAnswered;
    bool exitFlag = false;
    if (Settings().forwardTarget.find(':') != std::string::npos) {
        status = Forward(request, path, filePath, extension, parameters, output);
    } else {
        WaitForStartupBarrier();
        // The request's own text is never a template: pages come from files.
        if (extension == ".htm")
            status = ServeTaggedFile(filePath, parameters, output);
        else
            status = CallRpc(stem, parameters, output, exitFlag);
    }
    if (exitFlag)
        SignalExitEvent();
    else
        ResetExitEvent();
    return status;
}

int DispatchRestRequest(HttpRequest& request, const std::string& path, HTTPOutputAcceptor& output)
{
    WaitForStartupBarrier();
    if (request.method != "GET")
        return kAnswered;
    return ARVORIS::ServeRestRequest(request.method, path, output);
}

bool ParseRequestParameters(const std::string& parameters, CommandParameters& result, std::string& answerKey,
                            ParameterRules rules)
{
    result.clear();
    answerKey.clear();
    unsigned current = 0;
    std::optional<std::string> pendingName;
    std::optional<std::string> pendingValue;
    // A short text moved elsewhere keeps its bytes in its own room.
    auto drop = [](std::optional<std::string>& pending) {
        if (pending)
            Common::SecureClear(*pending);
        pending.reset();
    };
    // A pair is complete once its index is passed or the fields end.
    auto closePair = [&] {
        CommandParameter& pair = result.emplace_back();
        pair.name = std::move(pendingName).value_or("");
        if (pendingValue)
            pair.value = std::move(*pendingValue);
        drop(pendingName);
        drop(pendingValue);
    };
    bool succeeded = true;
    // A field may hold a password: the fields are read where they lie, and
    // each text that held one is wiped once read.
    std::string_view rest = parameters;
    std::string field, name, value;
    for (bool more = true; more;) {
        const std::size_t end = rest.find('&');
        more = end != std::string_view::npos;
        Common::SecureClear(field);
        Common::SecureClear(value);
        UrlDecode(rest.substr(0, end), field, rules.typedText);
        rest.remove_prefix(more ? end + 1 : rest.size());
        if (field.empty() || field.compare(0, 5, "HTTP_") == 0)
            break;
        unsigned index = 0;
        if (!ParsePropParameter(field, name, value, index)) {
            succeeded = false;
            break;
        }
        if (HasControlByte(value) &&
            (!rules.passwords || name != "PV" || index != current || !pendingName || !IsPasswordName(*pendingName))) {
            succeeded = false;
            break;
        }
        if (name == "PROP") {
            if (!answerKey.empty()) {
                succeeded = false;
                break;
            }
            answerKey = value;
            continue;
        }
        // A name or a value for the current index, or the first field of the
        // next one, which closes the current pair.
        std::optional<std::string>& own = name == "PN" ? pendingName : pendingValue;
        if (index == current) {
            if (own) {
                succeeded = false;
                break;
            }
            own = std::move(value);
        } else if (index == current + 1 && current != 0xFFFFFFFFu) {
            closePair();
            own = std::move(value);
            current = index;
        } else {
            succeeded = false;
            break;
        }
    }
    if (succeeded && ((pendingName && !pendingName->empty()) || (pendingValue && !pendingValue->empty())))
        closePair();
    for (std::string* text : {&field, &value})
        Common::SecureClear(*text);
    drop(pendingName);
    drop(pendingValue);
    if (succeeded && answerKey.empty())
        answerKey = "RequestResult";
    return succeeded;
}

bool ParsePropParameter(const std::string& field, std::string& name, std::string& value, unsigned& index)
{
    const std::size_t equals = field.find('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    const std::string key = field.substr(0, equals);
    // Copied straight into its place: a temporary would leave a short
    // password behind on the stack.
    value.assign(field, equals + 1);
    if (key == "PROP") {
        name = key;
        index = 0;
        return true;
    }
    if (key.size() < 3 || (key.compare(0, 2, "PN") != 0 && key.compare(0, 2, "PV") != 0))
        return false;
    name = key.substr(0, 2);
    return ParseIndex(key.substr(2), index);
}

void UrlDecode(std::string_view text, std::string& result, bool charactersBeyondAscii)
{
    // Decoded in place, in the one buffer the answer is: a field may hold a
    // password, and every intermediate copy would stay behind unwiped.
    // Decoding only shortens the text, so the writes never overtake the
    // reads. One pass from left to right: a character that a code produced
    // is never read again, so "%2526", the page's "%26", stays "%26".
    result.assign(text);
    std::size_t written = 0;
    for (std::size_t at = 0; at < result.size();) {
        // The text between codes moves whole: a request may be 8 MiB.
        const std::size_t next = std::min(result.find_first_of("%+", at), result.size());
        std::memmove(result.data() + written, result.data() + at, next - at);
        written += next - at;
        at = next;
        if (at == result.size())
            break;
        const int byte = CodedByte(result, at);
        if (result[at] == '+') {
            result[written++] = ' ';
            ++at;
        } else if (byte >= 0 && kDecodedPunctuation.find(static_cast<char>(byte)) != std::string_view::npos) {
            result[written++] = static_cast<char>(byte);
            at += 3;
        } else if (const std::size_t length = charactersBeyondAscii ? CodedCharacterLength(result, at) : 0;
                   length > 0) {
            // Each byte is read before its place is written, and the place
            // is never ahead of the codes still to read.
            for (std::size_t i = 0; i < length; ++i)
                result[written++] = static_cast<char>(CodedByte(result, at + 3 * i));
            at += 3 * length;
        } else {
            result[written++] = result[at++];
        }
    }
    Common::SecureZero(result.data() + written, result.size() - written);
    result.resize(written);
}

int ServeTaggedFile(const std::string& filePath, const std::string&, HTTPOutputAcceptor& output)
{
    const std::string templatePath = TemplatePath(filePath);
    const std::optional<std::string> page = ReadWholeFile(templatePath);
    if (!page || page->empty())
        return kNotFound;
    LibLog("Processing Tagged File: %s", templatePath.c_str());
    ExpandTemplateText(*page, output.Stream());
    output.Flush();
    return kAnswered;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::string content;
    if (!Common::ReadRegularFile(path, content))
        return std::nullopt;
    return content;
}

void ExpandTemplateText(const std::string& text, Common::OutputStream& output)
{
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        const bool crlf = end > start && text[end - 1] == '\r';
        const std::string line = text.substr(start, end - start - (crlf ? 1 : 0));
        start = end + 1;
        const char* lineEnd = crlf ? "\r\n" : "\n";
        if (line.empty()) {
            output << lineEnd;
            continue;
        }
        Common::OutputStreamToBuffer expanded;
        if (ExpandTemplateTags(line, expanded)) {
            WriteText(output, expanded.GetText());
            output << lineEnd;
        }
    }
    WriteText(output, text.substr(start));
}

bool ExpandTemplateTags(const std::string& line, Common::OutputStream& output)
{
    bool produced = false;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = line.find("<!.", at);
        const std::size_t close = open == std::string::npos ? std::string::npos : line.find('>', open + 3);
        if (close == std::string::npos) {
            produced = produced || at < line.size();
            WriteText(output, line.substr(at));
            return produced;
        }
        produced = produced || open > at;
        WriteText(output, line.substr(at, open - at));
        produced = RunTemplateTag(line.substr(open + 3, close - open - 3), output) || produced;
        at = close + 1;
    }
}

bool RunTemplateTag(const std::string& tag, Common::OutputStream& output)
{
    if (tag.empty())
        return false;
    const std::size_t question = tag.find('?');
    const std::string method = tag.substr(0, question);
    const std::string arguments = question == std::string::npos ? std::string() : tag.substr(question + 1);
    CommandParameters parameters;
    std::string answerKey;
    if (!ParseRequestParameters(arguments, parameters, answerKey))
        return false;
    VWDCOMMON::JSONObject answer;
    std::string error;
    bool exitFlag = false;
    // The exit flag of a tag is not the browser's exit.
    Common::OutputStreamToBuffer raw;
    const bool succeeded = CallRpcMethod(method, parameters, answerKey, error, answer, raw, exitFlag);
    if (succeeded)
        WriteText(output, raw.GetLength() > 0 ? raw.GetText() : answer.ToString());
    return succeeded;
}

} // namespace VWDCLIENT_PRIVATE
