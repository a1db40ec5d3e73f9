// Start-up and the main view: session, texts, device tree, details pane and
// operations, with controller activities polled so progress moves by itself.
import {call, callRaw, callWhileLeaving, exclusive, hasToken, onUnreachable, stopCalls, takeTokenFromAddress, windowName} from "./rpc.js";
import {format, hasText, loadStrings, text} from "./strings.js";
import {clear, el, redrawInPlace, translatePage} from "./dom.js";
import {applyActivities, branchOf, branchUnread, drawnWithin, installTreeHandlers, loadTree, renderTree, selectInTree,
        selectedDevice, selectedDevices, volumesOf, workingDevices} from "./tree.js";
import {kDetailLevel, loadDetails, loadEncryption, renderDetails, renderEncryption, renderSelection} from "./details.js";
import {loadOperations, onOperationClosed, openOperation, operationOpen, renderOperations} from "./operations.js";
import {installReport} from "./report.js";
import {installConsole} from "./console.js";
import {knownDevice, summaryDiffers} from "./devices.js";

const $ = id => document.getElementById(id);
const kActivityPollMilliseconds = 3000;
// A start-up call that could not reach the program is tried again after
// each of these pauses: beside a crowd of other local clients its connection
// can be refused or closed. Then the page offers to try again.
const kStartRetryPauses = [500, 1000, 2000, 4000];
let selectedType = "";
let selectedIds = [];
// Set once the program is asked to end: any later request would cancel that.
let ending = false;
let showing = 0;
let choosing = 0;
// Counts the pane's drawings: a press that a drawing came between.
let paneDrawings = 0;
// The library keeps a controller's encryption login while its selection
// stays on that controller, and ends it when the selection leaves. A login
// made at the console may be on any controller: from a password or answer
// typed there, each array controller may hold one until the page leaves it
// (the user chooses a device of another controller while it is the page's,
// or a Refresh reads them all). Until then the page reads none of them on
// its own but the one it is on.
const consoleLogins = new Set();
// The top-level device of the page's choice: the one the library's
// selection stays on between the page's readings.
let pageBranch = null;

// Until the texts are loaded only the page's own words can be shown.
function bannerText(key) {
    if (hasText(key))
        return format(key);
    const own = $("own-texts").content.querySelector(`[data-text="${CSS.escape(key)}"]`);
    return own ? own.textContent : format(key);
}

function banner(key) {
    const node = $("banner");
    // After an Exit the page holds only the word that the program ended.
    if (!node)
        return;
    node.textContent = key ? bannerText(key) : "";
    node.hidden = !key;
    node.dataset.key = key || "";
}

// An error of a call, or of the page's own code, in words. Once the program
// is told to end, the page says that and nothing else.
function bannerFor(error) {
    if (!ending)
        banner(error?.key || "STR_ERROR_COMMAND_FAILED");
}

// Start-up could not reach the program: the page says so and offers to
// load again (the token stays in the tab, so a reload starts afresh).
function offerStartAgain() {
    banner("STR_UI_START_UNANSWERED");
    $("banner").append(" ", el("button", {type: "button", id: "start-again", text: bannerText("STR_UI_TRY_AGAIN"),
                                          onclick: () => {
                                              // The page comes back: the program is not told to end.
                                              ending = true;
                                              location.reload();
                                          }}));
}

// A start-up step, tried again while it fails for want of an answer (the
// calls it makes only read, or claim the session for this same window).
async function persistently(step) {
    for (let attempt = 0; ; ++attempt) {
        try {
            return await step();
        } catch (error) {
            if (error?.key !== "STR_ERROR_SERVER_UNAVAILABLE" || attempt >= kStartRetryPauses.length)
                throw error;
            await new Promise(resolve => setTimeout(resolve, kStartRetryPauses[attempt]));
        }
    }
}

// The bar's buttons act on the session: they wait until there is one.
function enableActions() {
    for (const button of document.querySelectorAll(".bar-actions button"))
        button.disabled = false;
}

// One window owns the interface; the name survives reloads of this tab.
// Another window is refused every call but the claim and the texts.
async function claimSession() {
    const started = await callRaw("StartApplication", [["WN", windowName()]]);
    if (started.ValidSession !== true)
        return false;
    const validated = await callRaw("ValidateSession", [], {allowFailure: true});
    return validated.ValidSession === true;
}

async function showDevice(id, type, refresh = false) {
    const ticket = ++showing;
    const [sections, dashboard, groups, tasks] = await exclusive(async () => [
        await loadDetails(id, refresh),
        // The dashboard is that of the node the details just selected.
        type === "TypeEncryptionManager" ? await loadEncryption() : null,
        await loadOperations(type, id),
        // Another program holding the controller's configuration leaves
        // only the diagnostic tasks.
        type === "TypeOrrinArrayController" ? await call("EnumerateAllowedDeviceTasks", [id]) : null,
    ]);
    if (ticket !== showing)
        return;
    // Drawn apart, then only what changed replaces what is shown: the pane
    // is read again every few seconds while an activity runs. Another
    // device's pane keeps nothing: its links and buttons act on that device.
    const details = $("details");
    if (details.dataset.device !== id)
        clear(details);
    const drawn = el("div");
    renderDetails(drawn, id, type, sections, deviceId => selectInTree(deviceId));
    if (tasks && !tasks.includes("OPLTaskConfiguration"))
        drawn.append(el("p", {class: "note WARNING", text: text("STR_UI_CONFIGURATION_LOCKED")}));
    if (dashboard)
        renderEncryption(drawn, dashboard, operation => openOperation(operation, id));
    redrawInPlace(details, drawn);
    ++paneDrawings;
    $("operations").hidden = !renderOperations($("operation-groups"), groups, id);
    details.dataset.device = id;
    details.dataset.level = kDetailLevel;
}

// A press on a link or a button of the pane while the poll draws the pane
// again: the element pressed may be drawn anew, and the browser then gives
// the click to what holds both, or to nothing. A press counts when it is
// released on the element pressed, or on the one drawn in its place: that
// one is clicked, and whatever click the browser makes of the release is
// dropped. A release anywhere else, in the pane or not, ends the press.
function installPanePresses(pane) {
    let press = null;
    let dropClick = false;
    document.addEventListener("pointerdown", event => {
        const target = event.button === 0 && pane.contains(event.target) ? event.target.closest("button, a") : null;
        press = target ? {target, drawing: paneDrawings} : null;
    });
    document.addEventListener("pointercancel", () => { press = null; });
    document.addEventListener("pointerup", event => {
        const pressed = press;
        press = null;
        if (!pressed || pressed.drawing === paneDrawings || event.button !== 0)
            return;
        const {target} = pressed;
        const key = target.dataset.operation ? `[data-operation="${CSS.escape(target.dataset.operation)}"]`
                  : target.dataset.device ? `[data-device="${CSS.escape(target.dataset.device)}"]` : null;
        const same = target.isConnected ? target
                   : key && [...pane.querySelectorAll(`${target.localName}${key}`)]
                         .find(other => other.textContent === target.textContent);
        // Released on the element pressed after all: the browser's own click
        // is the press's.
        if (same === target && target.contains(event.target))
            return;
        // The browser may give a click to what holds the release and the
        // element pressed, which a drawing took away: it is no click.
        dropClick = true;
        setTimeout(() => { dropClick = false; });
        if (same && same.contains(event.target) && !same.disabled)
            same.click();
    });
    pane.addEventListener("click", event => {
        if (dropClick && event.isTrusted) {
            dropClick = false;
            event.preventDefault();
            event.stopPropagation();
        }
    }, true);
}

// Several devices: their summary and the actions on all of them at once.
async function showSelection(ids, type) {
    const ticket = ++showing;
    const [sections, groups] = await exclusive(async () => [
        await call("GetDeviceDetails", [...ids, kDetailLevel]),
        await call("EnumerateCombineOperations", [type, ...ids]),
    ]);
    if (ticket !== showing)
        return;
    const details = $("details");
    if (details.dataset.device !== ids.join(","))
        clear(details);
    // Drawn apart, then only what changed replaces what is shown, as for
    // one device.
    const drawn = el("div");
    renderSelection(drawn, ids, sections);
    redrawInPlace(details, drawn);
    ++paneDrawings;
    $("operations").hidden = !renderOperations($("operation-groups"), groups, ids[0], {combined: true});
    details.dataset.device = ids.join(",");
}

// The pane shows no device it could not read: the tree marks the new
// choice, and the previous device's details would pass for it.
function forgetDetails() {
    const details = clear($("details"));
    details.dataset.device = "";
    $("operations").hidden = true;
}

async function onSelect(ids, type) {
    if (ending)
        return;
    selectedType = type;
    selectedIds = ids;
    const choice = ++choosing;
    // The library's selection leaves the page's controller for this one:
    // a login the console made there ends.
    const branch = branchOf(ids[0]);
    if (pageBranch && pageBranch !== branch)
        consoleLogins.delete(pageBranch);
    pageBranch = branch;
    try {
        const unread = ids.map(branchOf).find(branchUnread);
        if (unread) {
            // The user goes to a branch left unread: it is read first, and
            // the devices chosen again in it.
            await reloadTree(ids, {branches: [unread]});
            return;
        }
        if (ids.length === 1)
            await showDevice(ids[0], type);
        else
            await showSelection(ids, type);
        banner(null);
    } catch (error) {
        // After an Exit the page's parts are gone.
        if (ending)
            return;
        if (choice === choosing)
            forgetDetails();
        bannerFor(error);
    }
}

// The selected device and those above it, nearest first.
function selectionPath() {
    const path = [];
    const id = selectedDevice();
    for (let item = id && $("tree").querySelector(`[data-id="${CSS.escape(id)}"]`); item;
         item = item.parentElement.closest("[role=treeitem]"))
        path.push(item.dataset.id);
    return path;
}

// A reading keeps the devices chosen that are still there; when none is,
// the selection goes to the nearest device that held the first (a deleted
// logical drive, and its array with it). `preferred` (an id, or several)
// is chosen instead when it is there. See loadTree for the options. The
// library lists a branch as it last read its controller, which a change
// the controller made on its own does not update (the drives a move leaves
// become free when the move ends): a branch read alone is read again first.
async function reloadTree(preferred, options = {}) {
    $("tree").setAttribute("aria-busy", "true");
    const roots = await loadTree({refresh: Boolean(options.branches), ...options});
    // Read once the tree is loaded: a device chosen meanwhile counts.
    const chosen = selectedDevices();
    const path = selectionPath();
    const focused = $("tree").contains(document.activeElement);
    renderTree($("tree"), roots);
    // The focus goes to the selection only when the row that had it was
    // drawn anew. A selection that stays is not brought into view: the user
    // may be looking, or about to click, elsewhere in the tree.
    const focus = focused && !$("tree").contains(document.activeElement);
    const wanted = [].concat(preferred ?? []).filter(knownDevice);
    const kept = chosen.filter(knownDevice);
    const targets = wanted.length > 0 ? wanted : kept.length > 0 ? kept : path.filter(knownDevice).slice(0, 1);
    if (!(targets.length > 0 && selectInTree(targets, {focus, show: focus || targets[0] !== path[0]}))) {
        const first = $("tree").querySelector("[role=treeitem][data-type]");
        if (first)
            selectInTree(first.dataset.id, {focus});
    }
}

// The page's own readings, after a page or an activity changed something,
// read the branch it works in: the others did not change, and reading them
// would move the library's selection off its controller, which logs that
// controller out of encryption. A branch left unread stays marked so.
function reloadWorkingBranch(preferred) {
    const working = branchOf(selectedDevice());
    return reloadTree(preferred, working ? {branches: [working]} : {});
}

// Whether the top-level device holds an encryption login, which leaving it
// would end. In the library's turn.
async function holdsLogin(branch) {
    const manager = $("tree").querySelector(`[data-id="${CSS.escape(branch)}"] [role=treeitem][data-type="TypeEncryptionManager"]`);
    if (!manager)
        return false;
    const sections = await call("GetDeviceDetails", [manager.dataset.id, "0"]);
    const summary = sections.find(section => section.SectionName === "L0") || {};
    return summary.LOGIN_OPERATION === "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT";
}

// The console changes the array controllers behind the tree's back: each
// one read is read again at once (the tree's own reading holds off for a
// while after the last one), then its branch, without finding every device
// anew. While a login may hold on the page's controller (the page's own, or
// one the console may have made), only that controller is read: reading
// another would end it. A controller that may hold a login the console made
// is not read either. The branches not read are drawn as not read again
// until the user goes there. Each branch is asked about at each of its
// turns: a password typed meanwhile stops the reading there. `begin` is told
// when the reading's first call is made.
async function rereadAfterConsole(begin) {
    const working = branchOf(selectedDevice());
    const pageLogin = await exclusive(async () => {
        begin();
        return Boolean(working) && !consoleLogins.has(working) && (await holdsLogin(working));
    }, {yields: true});
    const mayRead = id => id === working || !(pageLogin || consoleLogins.has(working) || consoleLogins.has(id));
    // The console's commands change array controllers only: the host bus
    // adapters, slow to read, are kept as they are.
    await reloadTree(undefined, {mayRead, last: working, refresh: true, adapters: false});
}

// The console's readings run one at a time, each once the console's lines
// have paused for a moment: lines typed one after another share one, which
// does not stand in front of the next. A line that ends while one waits,
// to start or for its first call, shares it; lines that end while one runs
// share the next.
const kConsoleSettleMilliseconds = 500;
let consoleReading = null;
let readAgain = false;

function readAfterConsole() {
    if (!consoleReading) {
        scheduleConsoleReading();
    } else if (consoleReading.timer) {
        clearTimeout(consoleReading.timer);
        consoleReading.timer = setTimeout(consoleReading.run, kConsoleSettleMilliseconds);
    } else if (consoleReading.begun) {
        readAgain = true;
    }
}

function scheduleConsoleReading() {
    const reading = {timer: null, begun: false};
    reading.run = async () => {
        reading.timer = null;
        if (!ending)
            await rereadAfterConsole(() => { reading.begun = true; }).catch(bannerFor);
        consoleReading = null;
        if (readAgain && !ending) {
            readAgain = false;
            scheduleConsoleReading();
        }
    };
    reading.timer = setTimeout(reading.run, kConsoleSettleMilliseconds);
    consoleReading = reading;
}

// A password or an answer is about to reach the console, in the library's
// turn: every array controller may hold a login from now on, and the
// library's selection is put back on the page's devices (a reading may have
// left it on another controller), where the page keeps it.
async function consoleSecretGiven() {
    for (const item of $("tree").querySelectorAll(':scope > [role=treeitem][data-type="TypeOrrinArrayController"]'))
        consoleLogins.add(item.dataset.id);
    if (selectedIds.length > 0)
        await callRaw("SelectDevice", selectedIds, {allowFailure: true});
}

// The devices at work in the branch of `id` that one reading covers: an
// array at work is read with its volumes.
function devicesToRead(id) {
    const working = workingDevices(id);
    return working.filter(device => !working.some(array => volumesOf(array).includes(device)));
}

// Whether the pane of `id` shows work that `read` covers: the device itself,
// a device drawn within it (the controller's or an array's pane lists its
// tasks), or a volume of an array at work (its status may change before the
// array's work ends).
function paneShowsWork(id, read) {
    return read.some(device => device === id || drawnWithin(id, device) || volumesOf(device).includes(id));
}

// One poll, in the library's turn. The library answers from its last reading
// of each device: the devices the tree shows at work are read again first,
// or their progress would stand still and their end go unseen; all in one
// call, in which a volume rebuilding or transforming has only its progress
// read. An array at work whose volume went degraded keeps its mark to the
// end of the work, while the volume's status, level or size may change
// before it: those volumes' summaries are compared with the ones drawn.
async function pollTurn() {
    const id = selectedDevice();
    if (operationOpen() || !id)
        return null;
    const read = devicesToRead(id);
    let changed = false;
    if (read.length > 0) {
        const answer = await callRaw("RefreshDeviceDetails", [...read, "0"], {allowFailure: true});
        // A device at work that the library no longer records: the branch
        // is out of date.
        changed = String(answer.RequestStatus) !== "0";
    }
    for (const volume of read.flatMap(volumesOf)) {
        if (changed)
            break;
        const answer = await callRaw("GetDeviceDetails", [volume, "0"], {allowFailure: true});
        const sections = Array.isArray(answer.RequestResult) ? answer.RequestResult : [];
        const summary = sections.find(section => section.SectionName === "L0");
        changed = String(answer.RequestStatus) !== "0" || !summary || summaryDiffers(volume, summary);
    }
    // The selection is made again so that it is this page's; the answer
    // covers the controller of the selection only.
    await callRaw("SelectDevice", selectedIds.length > 0 ? selectedIds : [id], {allowFailure: true});
    return {id, read, changed, activities: await call("GetControllerActivities")};
}

async function pollActivities() {
    if (ending)
        return;
    try {
        // The turn takes the selection when it comes: a device chosen while
        // the poll waited behind a pane is the one selected and the one the
        // answer is applied to, or another controller's activities would
        // clear this one's marks.
        const polled = await exclusive(pollTurn);
        // The program was told to end meanwhile: the page is gone, and
        // nothing is drawn or asked for again.
        if (ending)
            return;
        // The program answers again: a call lost meanwhile no longer says
        // that it may have ended. A turn that asked nothing (a page open,
        // nothing chosen) heard nothing from it.
        if (polled && $("banner").dataset.key === "STR_ERROR_SERVER_UNAVAILABLE")
            banner(null);
        if (polled && polled.id === selectedDevice()) {
            const {id, read, changed, activities} = polled;
            const marks = applyActivities(activities || [], id);
            if (changed || marks) {
                await reloadWorkingBranch();
            } else if (selectedIds.length > 1) {
                // Several devices chosen: their pane, never the first's.
                if (selectedIds.some(one => paneShowsWork(one, read)))
                    await showSelection(selectedIds, selectedType);
            } else if (paneShowsWork(id, read) || $("details").querySelector(".messages .task")) {
                // Drawn from what the poll has just read: the pane's work is
                // that of the devices it read (a controller's pane lists
                // the tasks below it), and reading the pane's own device
                // again would read a whole controller for its pane.
                await showDevice(id, selectedType);
            } else if ($("details").querySelector("progress")) {
                await showDevice(id, selectedType, true);
            }
        }
    } catch {
        // A missed poll is retried with the next one.
    }
    setTimeout(pollActivities, kActivityPollMilliseconds);
}

async function start() {
    takeTokenFromAddress();
    if (!hasToken()) {
        banner("STR_UI_NO_ACCESS_KEY");
        return;
    }
    // Whichever call finds the program gone says so, a background poll too;
    // start-up tries its calls again first, and then says so itself.
    let starting = true;
    onUnreachable(() => {
        if (!ending && !starting)
            banner("STR_ERROR_SERVER_UNAVAILABLE");
    });
    try {
        await persistently(loadStrings);
        translatePage();
        if (!(await persistently(claimSession))) {
            banner("STR_UI_SESSION_IN_USE");
            return;
        }
        enableActions();
        const variables = await persistently(() => callRaw("GetVariables"));
        if (variables.ApplicationTitle) {
            $("title").textContent = variables.ApplicationTitle;
            document.title = variables.ApplicationTitle;
        }
        installTreeHandlers($("tree"), onSelect);
        installPanePresses(document.querySelector(".content-pane"));
        // A page left without a change (No, Cancel, Escape) leaves the pane
        // it was opened from: several devices chosen together keep theirs.
        onOperationClosed(async ({changed, returnDevice}) => {
            const ids = selectedDevices();
            if (changed)
                await reloadWorkingBranch(returnDevice);
            else if (ids.length > 1)
                await showSelection(ids, selectedType);
            else if (ids.length === 1)
                await showDevice(ids[0], selectedType);
        });
        // A refresh finds every device again, as after a rescan; moving the
        // library's selection through every controller ends their logins.
        const refresh = () => {
            consoleLogins.clear();
            return reloadTree(undefined, {anew: true}).catch(bannerFor);
        };
        installReport();
        installConsole({onChange: readAfterConsole, onSecret: consoleSecretGiven});
        $("refresh-button").addEventListener("click", refresh);
        $("exit-button").addEventListener("click", async () => {
            if (ending)
                return;
            ending = true;
            // Said at once: the exit waits for the call under way.
            for (const button of document.querySelectorAll(".bar-actions button"))
                button.disabled = true;
            banner("STR_UI_APPLICATION_ENDING");
            // The exit is the page's last call: it waits for the call under
            // way, and nothing is sent after it, not even by a task that
            // was waiting for its turn.
            await exclusive(async () => {
                const exit = callRaw("ExitApplication");
                stopCalls();
                await exit;
            }).catch(() => {});
            clear(document.body).append(el("p", {class: "banner", text: text("STR_UI_APPLICATION_ENDED")}));
        });
        // Leaving the page ends the program and frees the session; a reload
        // cancels that with its first request, which comes within the
        // program's grace period.
        window.addEventListener("pagehide", () => {
            if (!ending)
                callWhileLeaving("ExitApplication");
            ending = true;
        });
        await persistently(() => reloadTree());
        starting = false;
        document.body.dataset.ready = "true";
        setTimeout(pollActivities, kActivityPollMilliseconds);
    } catch (error) {
        if (error?.key === "STR_ERROR_SERVER_UNAVAILABLE")
            offerStartAgain();
        else
            banner(error.key || "STR_ERROR_SERVER_UNAVAILABLE");
    }
}

start();
