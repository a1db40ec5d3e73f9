// The command console: each line goes to the library's command line, whose
// output is shown as text. A command that asks (a confirmation, a text, a
// password or a file name) waits in the library until it is answered here;
// closing the console refuses the question.
import {callBlob, callRaw, callWhileLeaving, exclusive} from "./rpc.js";
import {layerClosed, layerOpened} from "./layers.js";
import {format, text} from "./strings.js";

const $ = id => document.getElementById(id);

// "Result" of a console call.
const kCloseConsole = 2;
const kFileName = 5;
const kConfirmation = 6;
const kTextAnswer = 7;
const kPassword = 8;
const kFailed = 3;

// Parameters whose values are secrets: never echoed, never kept in the
// history.
const kSecretParameter = /\b(password|ctrlpassword|curpassword|spassword|masterkey|answer)=/i;

const history = [];
let historyAt = 0;
// The question the running command waits on: its result code, else 0.
let waiting = 0;
let fileName = "";
let downloadUrl = "";
// Whether the library sent a change to a device for the lines run since
// the main view was last told (its answers say so, whatever their words: a
// line that made a logical drive may end in an error about one of its
// settings), or a call was lost on the way and may have.
let changed = false;
let changeHandler = () => {};
let secretHandler = async () => {};

function print(value) {
    if (!value)
        return;
    const output = $("console-output");
    output.append(document.createTextNode(value));
    output.scrollTop = output.scrollHeight;
}

function maskSecrets(line) {
    return line.replace(/\b(password|ctrlpassword|curpassword|spassword|masterkey|answer)=("[^"]*"|\S*)/gi, "$1=****");
}

// Shows the field for the next line, or for the answer to a question.
function ask(result, prompt) {
    waiting = result;
    const field = $("console-line");
    const confirming = result === kConfirmation;
    $("console-form").hidden = confirming;
    $("console-confirm").hidden = !confirming;
    // The only text question is the recovery answer: it is typed unseen
    // like a password.
    field.type = result === kPassword || result === kTextAnswer ? "password" : "text";
    field.value = result === kFileName ? prompt : "";
    const labels = {[kTextAnswer]: "STR_UI_CONSOLE_ANSWER", [kPassword]: "STR_UI_CONSOLE_PASSWORD",
                    [kFileName]: "STR_UI_CONSOLE_FILE_NAME"};
    $("console-label").textContent = text(labels[result] || "STR_UI_CONSOLE_COMMAND");
    // A file name's prompt is the proposed name, already in the field; the
    // line above it says what the name is for.
    if (result === kFileName)
        print(text("STR_UI_CONSOLE_REPORT_NAME") + "\n");
    else
        print(prompt);
    // The safe answer has the focus: Enter must not delete.
    (confirming ? $("console-no") : field).focus();
}

async function offerFile() {
    const link = $("console-download");
    if (downloadUrl)
        URL.revokeObjectURL(downloadUrl);
    downloadUrl = URL.createObjectURL(await callBlob("CLIFile.zip"));
    link.href = downloadUrl;
    link.download = fileName;
    link.textContent = format(`STR_UI_CONSOLE_DOWNLOAD|${fileName}`);
    $("console-file").hidden = false;
}

// The main view reads what a line may have changed once the line has ended
// (not while it waits on a question: it has not), the console open or not.
function passOnChange() {
    if (!changed || waiting)
        return;
    changed = false;
    changeHandler();
}

// Each answer of a line says whether the library sent a change during that
// call: before its question, after the answer, or while it ran to its end
// once declined. A No undoes none of what went before the question.
function takeAnswer(answer) {
    if (answer?.ChangeSent === true)
        changed = true;
}

function close() {
    $("console-layer").hidden = true;
    layerClosed($("console-layer"));
    if (waiting)
        refuse();
    $("console-button").focus();
    passOnChange();
}

async function handle(answer) {
    if (String(answer.RequestStatus) !== "0") {
        // Without an error text the library runs no command line: its user
        // is no administrator.
        print(format(answer.RequestError || "STR_UI_CONSOLE_NOT_ADMINISTRATOR") + "\n");
        ask(0, "");
        return;
    }
    takeAnswer(answer);
    print(answer.OutputBuffer);
    const result = Number(answer.Result);
    if (result >= kFileName && result <= kPassword) {
        ask(result, answer.ParamOut || "");
        // A question that comes once the console is closed is refused, as
        // closing refuses one shown: nobody is there to answer it.
        if ($("console-layer").hidden)
            refuse();
        return;
    }
    ask(0, "");
    if (fileName && result < kFailed)
        await offerFile();
    fileName = "";
    if (result === kCloseConsole)
        close();
    else
        passOnChange();
}

// Shown while the report of a "diag" is made, which takes a while and holds
// every other call until it is done.
function showWorking(working) {
    const bar = $("console-working");
    bar.setAttribute("aria-label", text("STR_UI_CONSOLE_GENERATING_REPORT"));
    bar.hidden = !working;
}

// With `secret` the parameter is, or carries, a password or an answer.
async function send(method, parameter, {secret = false} = {}) {
    const field = $("console-line");
    field.disabled = true;
    try {
        await handle(await exclusive(async () => {
            if (secret)
                await secretHandler();
            return callRaw(method, [parameter], {allowFailure: true});
        }));
    } catch (error) {
        print(format(error.key || "STR_ERROR_SERVER_UNAVAILABLE") + "\n");
        // The call may have reached the library before it was lost.
        changed = true;
        ask(0, "");
        passOnChange();
    } finally {
        showWorking(false);
        field.disabled = false;
        if (!$("console-form").hidden)
            field.focus();
    }
}

function refuse() {
    waiting = 0;
    fileName = "";
    // The command may have changed devices before this question (earlier
    // targets, or a step that the answer does not undo): the console says
    // only that the question was declined, and the answers say what was
    // sent.
    exclusive(() => callRaw("AbortCLICommand", ["ARUserDeclined"], {allowFailure: true}))
        .then(answer => {
            takeAnswer(answer);
            print(answer.OutputBuffer);
            print(text("STR_UI_CONSOLE_DECLINED") + "\n");
        })
        .catch(() => { changed = true; })
        .finally(passOnChange);
    ask(0, "");
    passOnChange();
}

function submit(event) {
    event.preventDefault();
    const field = $("console-line");
    const value = field.value;
    field.value = "";
    if (waiting === kTextAnswer || waiting === kPassword) {
        print("\n");
        send("ContinueCLICommand", value, {secret: true});
        return;
    }
    if (waiting === kFileName) {
        fileName = value.trim();
        print(fileName + "\n" + text("STR_UI_CONSOLE_GENERATING_REPORT") + "\n");
        showWorking(true);
        send("ContinueCLICommand", value);
        return;
    }
    print(`=> ${maskSecrets(value)}\n`);
    const secret = kSecretParameter.test(value);
    if (value.trim() && !secret && history[history.length - 1] !== value)
        history.push(value);
    historyAt = history.length;
    $("console-file").hidden = true;
    send("BeginCLICommand", value, {secret});
}

function recall(event) {
    if (waiting || (event.key !== "ArrowUp" && event.key !== "ArrowDown"))
        return;
    event.preventDefault();
    historyAt = Math.max(0, Math.min(history.length, historyAt + (event.key === "ArrowUp" ? -1 : 1)));
    $("console-line").value = history[historyAt] ?? "";
}

// `onChange` is called when a line that may have changed the configuration
// has ended. `onSecret` runs in the library's turn, before a password or an
// answer is given: it may log a controller in.
export function installConsole({onChange = () => {}, onSecret = async () => {}} = {}) {
    changeHandler = onChange;
    secretHandler = onSecret;
    $("console-button").addEventListener("click", () => {
        $("console-layer").hidden = false;
        layerOpened($("console-layer"));
        ask(0, "");
    });
    $("console-form").addEventListener("submit", submit);
    $("console-line").addEventListener("keydown", recall);
    $("console-yes").addEventListener("click", () => {
        print("y\n");
        send("ContinueCLICommand", "y");
    });
    $("console-no").addEventListener("click", () => {
        print("n\n");
        refuse();
    });
    $("console-close").addEventListener("click", close);
    $("console-layer").addEventListener("keydown", event => {
        if (event.key === "Escape")
            close();
    });
    // A question left open would hold the command until the next line.
    window.addEventListener("pagehide", () => {
        if (waiting)
            callWhileLeaving("AbortCLICommand");
    });
}
