// Calls of the library's methods. The per-run token travels in the cookie
// that the start address set, so nothing here reads or keeps it.

// Every call is a POST of "PROP" and numbered "PN"/"PV" fields; the answer
// carries "RequestStatus" (0 for success) and, on failure, "RequestError".
export function encodeParameters(parameters, answerKey) {
    const fields = [];
    if (answerKey)
        fields.push("PROP=" + encodeURIComponent(answerKey));
    parameters.forEach((parameter, index) => {
        const [name, value] = Array.isArray(parameter) ? parameter : ["", parameter];
        fields.push(`PN${index}=` + encodeURIComponent(name ?? ""));
        fields.push(`PV${index}=` + encodeURIComponent(value ?? ""));
    });
    return fields.join("&");
}

// The library writes tabs and other control characters inside its strings
// as they are, which JSON does not allow; its answers have no other white
// space than blanks, so every such character is inside a string.
export function escapeControls(text) {
    return text.replace(/[\u0000-\u001f]/g, c => "\\u" + c.charCodeAt(0).toString(16).padStart(4, "0"));
}

export class RpcError extends Error {
    constructor(method, key) {
        super(key || "STR_ERROR_COMMAND_FAILED");
        this.method = method;
        this.key = key;
    }
}

async function post(path, body) {
    const response = await fetch(path, {
        method: "POST",
        headers: {"Content-Type": "application/x-www-form-urlencoded"},
        body,
        credentials: "same-origin",
        cache: "no-store",
    });
    if (!response.ok)
        throw new RpcError(path, "STR_ERROR_SERVER_UNAVAILABLE");
    return response;
}

// The whole answer object. A failed call throws unless `allowFailure` is
// set, in which case the caller reads "RequestStatus" itself.
// With `withText` the answer also keeps its text as "text".
export async function callRaw(method, parameters = [], {answerKey, allowFailure = false, withText = false} = {}) {
    const response = await post(`${method}.json`, encodeParameters(parameters, answerKey));
    const text = await response.text();
    let answer;
    try {
        answer = JSON.parse(escapeControls(text));
    } catch {
        throw new RpcError(method, "STR_ERROR_SERVER_UNAVAILABLE");
    }
    if (!allowFailure && !withText && String(answer.RequestStatus) !== "0")
        throw new RpcError(method, answer.RequestError);
    if (withText)
        Object.defineProperty(answer, "text", {value: text});
    return answer;
}

// The member under the answer key.
export async function call(method, parameters = [], options = {}) {
    const answer = await callRaw(method, parameters, options);
    return answer[options.answerKey || "RequestResult"];
}

// Methods whose answer is content rather than JSON (report texts).
export async function callText(method, parameters = []) {
    const response = await post(`${method}.json`, encodeParameters(parameters));
    return response.text();
}

// Many methods act on the library's current selection, which every
// details or list request changes. A task that selects and then reads runs
// whole, never interleaved with another such task.
let chain = Promise.resolve();
export function exclusive(task) {
    const run = chain.then(task, task);
    chain = run.catch(() => {});
    return run;
}
