// Calls of the library's methods. Each carries the run's token and the name
// of this window in headers. The token comes with the start address; it is
// kept in this tab's session storage (a reload finds it, no other site or
// tab sees it) and taken out of the address bar and history at once. It
// never rides in a cookie: browsers send cookies to every port of a host.
const kTokenKey = "vw-token";
const kWindowPrefix = "vw-";

// Called first thing when the page starts.
export function takeTokenFromAddress() {
    const query = new URLSearchParams(location.search);
    if (!query.has("token"))
        return;
    sessionStorage.setItem(kTokenKey, query.get("token"));
    query.delete("token");
    const rest = query.toString();
    history.replaceState(null, "", location.pathname + (rest ? "?" + rest : "") + location.hash);
}

export function hasToken() {
    return Boolean(sessionStorage.getItem(kTokenKey));
}

// The name of this window; one window owns the interface, and the name
// survives reloads of this tab.
export function windowName() {
    if (!window.name.startsWith(kWindowPrefix))
        window.name = `${kWindowPrefix}${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
    return window.name;
}

function callHeaders() {
    return {
        "Content-Type": "application/x-www-form-urlencoded",
        "X-VW-Token": sessionStorage.getItem(kTokenKey) || "",
        "X-VW-Window": windowName(),
    };
}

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

// Set once the program is told to end: a further call would reach it
// within its grace period and cancel the end. The token goes too, so that a
// reload of the ended page cannot call either.
let stopped = false;
export function stopCalls() {
    stopped = true;
    sessionStorage.removeItem(kTokenKey);
}

// Told of every call that could not reach the program at all (it ended, or
// its port is closed): a refused connection makes fetch throw, which no
// answer status describes.
let unreachableHandler = () => {};
export function onUnreachable(handler) {
    unreachableHandler = handler;
}

async function post(path, body) {
    if (stopped)
        throw new RpcError(path, "STR_UI_APPLICATION_ENDED");
    let response;
    try {
        response = await fetch(path, {
            method: "POST",
            headers: callHeaders(),
            body,
            credentials: "omit",
            cache: "no-store",
        });
    } catch {
        unreachableHandler();
        throw new RpcError(path, "STR_ERROR_SERVER_UNAVAILABLE");
    }
    if (!response.ok)
        throw new RpcError(path, "STR_ERROR_SERVER_UNAVAILABLE");
    return response;
}

// The whole answer object. A failed call throws unless `allowFailure` is
// set, in which case the caller reads "RequestStatus" itself.
// With `withText` the answer also keeps its text as "text".
export async function callRaw(method, parameters = [], {answerKey, allowFailure = false, withText = false} = {}) {
    const response = await post(`${method}.json`, encodeParameters(parameters, answerKey));
    const text = await response.text().catch(() => {
        unreachableHandler();
        throw new RpcError(method, "STR_ERROR_SERVER_UNAVAILABLE");
    });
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

// A call that must leave even as the page goes away; its answer is not read.
export function callWhileLeaving(method) {
    if (stopped)
        return;
    fetch(`${method}.json`, {method: "POST", headers: callHeaders(), body: "", credentials: "omit", keepalive: true})
        .catch(() => {});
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

// A raw download (a file the command line kept) as a blob.
export async function callBlob(path) {
    const response = await post(path, "");
    return response.blob();
}

// Many methods act on the library's current selection, which every
// details or list request changes. A task that selects and then reads runs
// whole, never interleaved with another such task. Tasks run in the order
// asked for, but a task that `yields` (a step of a background reading) lets
// every other task waiting go first: a console line or a click waits for
// the step under way, not for a whole reading.
const waiting = [];
let running = false;
// While set, tasks that yield wait: an operation page selects its device and
// operation, and acts on them at its next call.
let yieldingHeld = false;

function runNext() {
    if (running)
        return;
    const first = waiting.findIndex(entry => !entry.yields);
    const at = first >= 0 ? first : yieldingHeld ? -1 : 0;
    if (at < 0 || at >= waiting.length)
        return;
    const [entry] = waiting.splice(at, 1);
    running = true;
    Promise.resolve().then(entry.task).then(entry.resolve, entry.reject).finally(() => {
        running = false;
        runNext();
    });
}

export function holdYieldingTasks(held) {
    yieldingHeld = held;
    runNext();
}

export function exclusive(task, {yields = false} = {}) {
    return new Promise((resolve, reject) => {
        waiting.push({task, yields, resolve, reject});
        runNext();
    });
}
