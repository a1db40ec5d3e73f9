// Operations of the selected device and the operation page: its notes,
// controls and buttons, the confirmation and agreement exchange, results
// and follow-up pages.
import {call, callRaw, escapeControls, exclusive, holdYieldingTasks} from "./rpc.js";
import {makeControl} from "./controls.js";
import {clear, el, messageLines} from "./dom.js";
import {layerClosed, layerOpened} from "./layers.js";
import {labelOf} from "./devices.js";
import {format, text} from "./strings.js";

const layer = () => document.getElementById("operation-layer");
const form = () => document.getElementById("operation-form");

let current = null;
let flowChanged = false;
let returnDevice = "";
let closedHandler = () => {};
let returnFocus = null;
// The No of the question open on the page, which Escape answers.
let questionNo = null;

export function onOperationClosed(handler) {
    closedHandler = handler;
}

export async function loadOperations(type, id) {
    return call("EnumerateOperations", [type, id]);
}

// The actions each list shows, as drawn last.
const drawnActions = new WeakMap();

// With `combined` the actions work on the whole selection. The same actions
// are left as they are: the pane is read again while an activity moves and
// after every change, and a button drawn anew between the press and the
// release of a click would take that click, and the focus, with it.
export function renderOperations(container, groups, deviceId, {combined = false} = {}) {
    const actions = JSON.stringify([groups || [], deviceId, combined]);
    if (drawnActions.get(container) === actions)
        return container.childElementCount > 0;
    drawnActions.set(container, actions);
    clear(container);
    for (const group of groups || []) {
        if (!group.OperationList?.length)
            continue;
        container.append(el("div", {class: "group"},
            groups.length > 1 ? el("h3", {text: format(group.GroupName)}) : null,
            el("ul", {}, group.OperationList.map(operation => el("li", {},
                el("button", {type: "button", "data-operation": operation.Name, title: operation.Hint ? text(operation.Hint) : undefined,
                              onclick: () => openOperation(operation.Name, deviceId, {combined})},
                   format(operation.Label)))))));
    }
    return container.childElementCount > 0;
}

// A closing question is the page's one question: a line of its own beside
// the answers, not one more note among the findings.
function noteBlock(note) {
    const kind = note.NoteType === "CONFIRMNOTE" ? "question-line" : `note ${note.NoteType}`;
    return el("div", {class: kind, "data-note-type": note.NoteType},
              messageLines(note.NoteContent || [], {resolveLabel: labelOf}));
}

function sameNote(a, b) {
    return a.NoteType === b.NoteType && JSON.stringify(a.NoteContent || []) === JSON.stringify(b.NoteContent || []);
}

// A page whose own notes are a question to answer (a delete) was answered
// with its primary button.
function pageAsks(page) {
    return (page.Notes || []).some(note => ["CONFIRMNOTE", "CONFIRMCRITICAL"].includes(note.NoteType));
}

// The library asks again for what such a page already asked, so that no
// single request can delete; the user has answered it once, and nothing new
// is asked when every finding is one the page showed.
function askedAlready(answer, page) {
    const findings = (answer.ValidationNotes || []).filter(note => note.NoteType !== "CONFIRMNOTE");
    return findings.every(finding => (page.Notes || []).some(note => sameNote(note, finding)));
}

// The GUIParams object as (name, value) pairs in their order; a plain
// object would lose a name that comes twice.
export function orderedPairs(answerText, member) {
    const start = answerText.indexOf(`"${member}" : {`);
    if (start < 0)
        return [];
    const pairs = [];
    const pattern = /\s*"((?:[^"\\]|\\.)*)"\s*:\s*"((?:[^"\\]|\\.)*)"\s*(,|})/y;
    pattern.lastIndex = answerText.indexOf("{", start) + 1;
    if (answerText[pattern.lastIndex] === "}")
        return [];
    for (let match; (match = pattern.exec(answerText));) {
        pairs.push([JSON.parse(escapeControls(`"${match[1]}"`)), JSON.parse(escapeControls(`"${match[2]}"`))]);
        if (match[3] === "}")
            break;
    }
    return pairs;
}

function setBusy(busy) {
    form().setAttribute("aria-busy", busy ? "true" : "false");
    for (const button of form().querySelectorAll("button"))
        button.disabled = busy;
    // Disabling took the focus away; it returns to the page, where Escape
    // and Enter act on it.
    if (!busy && !form().contains(document.activeElement))
        form().querySelector("#operation-buttons button.default")?.focus();
}

// With `keepPage` a refused request leaves the page as the user filled it
// and shows why beside it. A call that got no answer is shown as a refusal
// is: a page that could not open says so and can be left.
async function runPage(method, parameters, {keepPage = false} = {}) {
    setBusy(true);
    try {
        const answer = await exclusive(() => callRaw(method, parameters, {withText: true})).catch(error => {
            // The device may have taken a submission whose answer was lost:
            // the tree is read again when the page is left.
            if (keepPage)
                flowChanged = true;
            return {RequestStatus: -1, RequestError: error?.key};
        });
        if (String(answer.RequestStatus) !== "0") {
            if (keepPage && current?.controls.length > 0)
                showValidation([{NoteType: "ERROR", NoteContent: [answer.RequestError || "STR_ERROR_COMMAND_FAILED"]}]);
            else
                showFailure(answer.RequestError);
            return null;
        }
        const page = answer.RequestResult;
        page.orderedGuiParams = orderedPairs(answer.text, "GUIParams");
        return page;
    } finally {
        setBusy(false);
    }
}

function showFailure(key) {
    showPage({Name: current?.page?.Name || "", Status: "ExecutedWithError", DisplayType: "POPUP",
              Notes: [{NoteType: "ERROR", NoteContent: [key || "STR_ERROR_COMMAND_FAILED"]}], ValidationNotes: [], Controls: [],
              Buttons: [{Action: "Refresh", Label: "STR_DISMISS", DefaultButton: "YES"}], InvalidateTypes: []});
}

export async function openOperation(operationId, deviceId, {combined = false} = {}) {
    returnFocus = document.activeElement;
    flowChanged = false;
    returnDevice = "";
    layer().hidden = false;
    layerOpened(layer());
    // A reading under way moves the library's selection: it waits until the
    // page is closed.
    holdYieldingTasks(true);
    const page = combined ? await runPage("ExecuteCombineOperation", [operationId])
                          : await runPage("GetOperationDetails", [operationId, deviceId]);
    if (!page)
        return;
    // A selection's page may run its operation at once (an array of the
    // drives chosen) and come back with a question about it: asked as a
    // submission's question is, once, and No leaves the page, as there is
    // none to return to.
    if (!asksQuestion(page)) {
        showPage(page);
        return;
    }
    const asked = page.ValidationNotes || [];
    showPage({...page, Notes: (page.Notes || []).filter(note => !asked.some(a => sameNote(a, note))), ValidationNotes: []});
    askAbout(page, page.orderedGuiParams, {onNo: close});
}

function collectPairs() {
    const pairs = [];
    for (const control of current.controls)
        pairs.push(...control.pairs());
    return pairs;
}

function validateAll() {
    let valid = true;
    for (const control of current.controls)
        valid = control.validate() && valid;
    return valid;
}

// A page that needs an answer before it runs: the findings, then the one
// question, set apart from the page's notes. The safe answer comes first and
// is the default, so that Enter never loses data.
function showQuestion(page, onYes, onNo = () => {}) {
    const agreement = page.Status === "AgreementNeeded";
    const notes = page.ValidationNotes || [];
    const findings = notes.filter(note => note.NoteType !== "CONFIRMNOTE");
    const closing = notes.filter(note => note.NoteType === "CONFIRMNOTE").pop()
        ?? (agreement ? null : {NoteType: "CONFIRMNOTE", NoteContent: ["STR_CONFIRM_CONTINUE"]});
    const question = el("section", {class: "question", role: "group", "aria-label": text("STR_UI_QUESTION")},
                        findings.map(noteBlock), closing ? noteBlock(closing) : null);
    const no = el("button", {type: "button", class: "default", "data-action": "confirm-no",
                             text: text(agreement ? "STR_UI_DECLINE" : "STR_NO")});
    const yes = el("button", {type: "button", "data-action": "confirm-yes", text: text(agreement ? "STR_UI_ACCEPT" : "STR_YES")});
    const buttons = document.getElementById("operation-buttons");
    const saved = [...buttons.childNodes];
    clear(buttons).append(no, yes);
    // Beside its answers, below the page it is about.
    buttons.before(question);
    document.getElementById("operation-controls").inert = true;
    const restore = () => {
        questionNo = null;
        question.remove();
        document.getElementById("operation-controls").inert = false;
        clear(buttons).append(...saved);
        // Back on the page, where Escape and Enter act.
        buttons.querySelector("button.default")?.focus();
    };
    yes.addEventListener("click", () => { restore(); onYes(); });
    no.addEventListener("click", () => { restore(); onNo(); });
    questionNo = no;
    question.scrollIntoView({block: "nearest"});
    no.focus();
}

async function submit(button) {
    const page = current.page;
    if (button.Action === "Dismiss" || button.Action === "Refresh") {
        if (button.Action === "Refresh")
            flowChanged = true;
        await close();
        return;
    }
    if (button.Action === "ConfirmExecute") {
        const run = () => execute([["Button", "ConfirmExecute"], ["Operation", button.Operation]]);
        if (button.ButtonNotes?.length)
            showQuestion({Status: "ConfirmNeeded", ValidationNotes: button.ButtonNotes}, run);
        else
            await run();
        return;
    }
    // A button that names another operation asks for that operation's page,
    // and so does every such button of a result, which has nothing of its
    // own to submit: its follow-ups may name the operation just done.
    if (button.Operation && (button.Operation !== page.Name || isResult(page))) {
        await execute([["Button", button.Operation]]);
        return;
    }
    if (!validateAll())
        return;
    await execute(collectPairs(), {answered: pageAsks(page)});
}

// The outcome of a run, rather than a page to fill in: a page with controls
// is a form whatever its status (the next page of a run, or a refusal that
// hands the form back to be changed, as an odd count of drives for a
// mirror), and its OK sends its values.
function isResult(page) {
    return /^Executed/.test(page.Status || "") && page.Status !== "ExecutedWithNewPage" && (page.Controls || []).length === 0;
}

function asksQuestion(answer) {
    return answer.Status === "ConfirmNeeded" || answer.Status === "AgreementNeeded";
}

// The pairs a question's page carries back, to be submitted again: the
// library blanks every secret it was sent (a password, a key name) and may
// add or take away a pair of its own, so each blank takes back the value
// this page sent under that name, the n-th blank of a name the n-th value.
export function resubmittedPairs(carried, sent) {
    if (carried.length === 0)
        return sent;
    const sentByName = new Map();
    for (const [name, value] of sent)
        sentByName.set(name, [...(sentByName.get(name) || []), value]);
    return carried.map(([name, value]) => {
        const typed = sentByName.get(name)?.shift();
        return [name, value === "" && typed !== undefined ? typed : value];
    });
}

// Submits the values of a question's page again, with what the user typed,
// and the confirmation last.
function confirmWith(answer, pairs) {
    return execute([...resubmittedPairs(answer.orderedGuiParams || [], pairs), ["Confirmed", "Yes"]]);
}

function askAbout(answer, pairs, {onNo} = {}) {
    showQuestion(answer, () => confirmWith(answer, pairs), onNo);
}

// With `answered` the user has said yes to the page's own question.
async function execute(pairs, {answered = false} = {}) {
    const answer = await runPage("ExecuteOperation", pairs.map(([n, v]) => [n, v]), {keepPage: true});
    if (!answer)
        return;
    if (answer.ReturnDevice)
        returnDevice = answer.ReturnDevice;
    if ((answer.InvalidateTypes || []).length > 0)
        flowChanged = true;
    if (asksQuestion(answer)) {
        if (answered && answer.Status === "ConfirmNeeded" && askedAlready(answer, current.page))
            await confirmWith(answer, pairs);
        else
            askAbout(answer, pairs);
        return;
    }
    if (answer.Status === "ResubmitNeeded") {
        showValidation(answer.ValidationNotes);
        return;
    }
    // A refused submission leaves the page as the user filled it, with the
    // reason beside it; unless the refusal changed what the page was made of
    // (a wrong password takes a new array back), when its own page, which
    // reads the tree again, replaces the form.
    const asksRefresh = (answer.Buttons || []).some(b => b.Action === "Refresh");
    if (answer.Status === "ExecutedWithError" && (answer.Controls || []).length === 0 && current.controls.length > 0 &&
        !asksRefresh) {
        showValidation([...(answer.Notes || []), ...(answer.ValidationNotes || [])]);
        return;
    }
    showPage(answer);
}

function showValidation(notes) {
    const area = document.getElementById("operation-notes");
    for (const old of area.querySelectorAll(".validation"))
        old.remove();
    for (const note of notes || [])
        area.append(Object.assign(noteBlock(note), {className: `note ${note.NoteType} validation`}));
    area.querySelector(".validation")?.scrollIntoView({block: "nearest"});
}

export function showPage(page) {
    questionNo = null;
    const previous = new Map(page.orderedGuiParams || []);
    current = {page, controls: []};
    const container = form();
    container.classList.toggle("popup", page.DisplayType === "POPUP");
    container.dataset.status = page.Status || "";
    container.dataset.page = page.Name || "";
    document.getElementById("operation-title").textContent = format(page.Name);
    const notes = clear(document.getElementById("operation-notes"));
    notes.append(...(page.Notes || []).map(noteBlock));
    const controls = clear(document.getElementById("operation-controls"));
    controls.inert = false;
    current.controls = (page.Controls || []).map(control => makeControl(control, {previous}));
    controls.append(...current.controls.map(c => c.node));
    if ((page.ValidationNotes || []).length > 0)
        showValidation(page.ValidationNotes);
    const buttons = clear(document.getElementById("operation-buttons"));
    let defaultButton = null;
    // A page without buttons still has to be left. Where leaving is the
    // default (a question that can lose data), it comes first, as in every
    // question the page asks.
    const given = (page.Buttons || []).length > 0 ? page.Buttons
        : [{Action: "Dismiss", Operation: "", Label: "STR_DISMISS", DefaultButton: "YES"}];
    const safeFirst = given.some(b => b.DefaultButton === "YES" && (b.Action === "Dismiss" || b.Action === "Refresh"));
    const pageButtons = safeFirst ? [...given.filter(b => b.DefaultButton === "YES"), ...given.filter(b => b.DefaultButton !== "YES")]
                                  : given;
    for (const button of pageButtons) {
        const node = el("button", {type: button.DefaultButton === "YES" ? "submit" : "button",
                                   class: button.DefaultButton === "YES" ? "default" : undefined,
                                   "data-action": button.Action, "data-operation": button.Operation || undefined,
                                   text: format(button.Label)});
        node.addEventListener("click", event => {
            event.preventDefault();
            submit(button);
        });
        if (button.DefaultButton === "YES")
            defaultButton = node;
        buttons.append(node);
    }
    // Escape answers an open question No, and leaves the page as its
    // dismissing button does.
    container.onkeydown = event => {
        if (event.key !== "Escape")
            return;
        event.preventDefault();
        if (questionNo) {
            questionNo.click();
            return;
        }
        const dismiss = pageButtons.find(b => b.Action === "Dismiss" || b.Action === "Refresh");
        if (dismiss)
            submit(dismiss);
    };
    container.onsubmit = event => event.preventDefault();
    (firstField(container) || defaultButton)?.focus();
}

// Where the page's keyboard starts: its first control, and in a choice the
// value chosen, as a radio group's own Tab goes, so that a Space does not
// change a preset.
function firstField(container) {
    const first = container.querySelector("fieldset:not([hidden]) input, fieldset:not([hidden]) select");
    if (first?.type !== "radio")
        return first;
    return container.querySelector(`input[type=radio][name="${CSS.escape(first.name)}"]:checked`) ?? first;
}

async function close() {
    try {
        await exclusive(() => call("CancelOperation"));
    } catch {
        // The page is closed either way.
    }
    layer().hidden = true;
    layerClosed(layer());
    current = null;
    questionNo = null;
    holdYieldingTasks(false);
    // The next operation must not show this page's remains while it loads.
    for (const part of ["operation-title", "operation-notes", "operation-controls", "operation-buttons"])
        clear(document.getElementById(part));
    form().dataset.page = "";
    form().dataset.status = "";
    const changed = flowChanged;
    flowChanged = false;
    returnFocus?.focus?.();
    await closedHandler({changed, returnDevice});
}

export function operationOpen() {
    return current !== null;
}
