// The device tree: controllers with their arrays, logical drives and drives,
// host bus adapters with theirs. Built by asking for the devices of one type
// below each parent; keyboard use follows the usual tree conventions.
import {call, exclusive} from "./rpc.js";
import {device, iconOf, keepDevices, labelOf, readSummary, statusOf} from "./devices.js";
import {el, redrawInPlace} from "./dom.js";
import {fill, format, text} from "./strings.js";

let treeElement = null;
let selectHandler = () => {};
let selectedId = null;
// Further devices of the same type chosen with Ctrl-click, after selectedId.
let extraIds = [];
const collapsed = new Set();

function ids(type, parent) {
    return call("EnumerateDevices", parent ? [type, parent] : [type]);
}

function deviceNode(id, children = []) {
    return {id, children};
}

function groupNode(key, parent, children) {
    return {group: key, id: `${parent}#${key}`, children};
}

// Drive positions per array, from the assigned-drive sort lists' grouping
// by array. A controller whose assigned drives all belong to one array gets
// no such grouping: its drives are then those of `onlyArray`.
async function drivesPerArray(controller, assigned, onlyArray) {
    const byArray = new Map();
    const lists = await call("GetDeviceSortLists", ["TypeAssignedDrive", controller]);
    for (const filterValue of lists?.FILTER_VALUES || [])
        for (const group of filterValue.GROUPS || []) {
            if (group.NAME !== "Array")
                continue;
            for (const value of group.GROUP_VALUES || []) {
                const positions = value.SORT_LISTS?.[0]?.SORTLIST || [];
                byArray.set(value.NAME, positions.map(p => assigned[p]).filter(Boolean));
            }
        }
    if (byArray.size === 0 && onlyArray)
        byArray.set(onlyArray, assigned);
    return byArray;
}

async function controllerChildren(controller) {
    const children = [];
    const assigned = await ids("TypeAssignedDrive", controller);
    const arrays = await ids("TypeLogicalArray", controller);
    const cacheArrays = await ids("TypeOrrinCacheArray", controller);
    const allArrays = [...new Set([...arrays, ...cacheArrays])];
    const drives = await drivesPerArray(controller, assigned, allArrays.length === 1 ? allArrays[0] : null);
    for (const array of arrays) {
        const logicalDrives = await ids("TypeLogicalDrive", array);
        children.push(deviceNode(array, [...logicalDrives, ...(drives.get(array) || [])].map(id => deviceNode(id))));
    }
    for (const array of cacheArrays)
        children.push(deviceNode(array, (drives.get(array) || []).map(id => deviceNode(id))));
    const unassigned = await ids("TypeUnassignedDrive", controller);
    if (unassigned.length > 0)
        children.push(groupNode("STR_UNASSIGNED_DRIVES", controller, unassigned.map(id => deviceNode(id))));
    // Drives of no array and not free for one (passed to the host, leaving
    // an array, of a block size no array takes) are the controller's too: a
    // drive the command line lists is never missing here.
    const placed = new Set([...[...drives.values()].flat(), ...unassigned]);
    const others = (await ids("TypePhysicalDrive", controller)).filter(id => !placed.has(id));
    if (others.length > 0)
        children.push(groupNode("STR_UI_OTHER_DRIVES", controller, others.map(id => deviceNode(id))));
    for (const type of ["TypeCacheManager", "TypeEncryptionManager", "TypeStorageEnclosure", "TypeTapeDrive"])
        for (const id of await ids(type, controller))
            children.push(deviceNode(id));
    return children;
}

// The top-level devices as last read, each with its branch. A branch marked
// `unread` was left as it was when something may have changed it: the tree
// draws it as not read again until it is.
let lastRoots = [];

// One reading at a time, in the order asked for: a reading never draws
// over a later one.
let readings = Promise.resolve();

// Each branch is read in a turn of its own, which gives way to any other
// call waiting: the console's next line, a click's pane or the poll wait for
// one branch, not for the whole tree. The devices read are kept only once
// the reading ends, so that the page draws from one reading or the other.
const readingStep = task => exclusive(task, {yields: true});

// The tree, summaries included. Without `branches`, every top-level device
// is found anew (after a Refresh, `anew` has the library find them again
// first); with them, only those branches are read, the others kept as last
// read: reading a branch selects its devices, and a selection that moves to
// another controller logs the one it leaves out of encryption. Without
// `adapters`, the host bus adapters' branches are kept as last read too.
// `mayRead` is asked, at each turn, whether a branch may be read: one it
// refuses is kept as last read, marked unread. `last` is read after the
// others, so that the library's selection ends there. With `refresh`, each
// array controller is read again first: the library lists a branch as it
// last read its controller.
export function loadTree(options = {}) {
    const run = readings.then(() => readTree(options));
    readings = run.catch(() => {});
    return run;
}

async function readTree({branches, anew = false, adapters = true, mayRead = () => true, last = null, refresh = false}) {
    const tops = branches ? lastRoots.filter(root => branches.includes(root.id)).map(({id, adapter}) => ({id, adapter}))
                          : await readingStep(async () => {
                                if (anew)
                                    await call("ClearMasterDeviceSelection");
                                // Top-level lists follow the selection; without one they hold all.
                                await call("ClearDeviceSelection");
                                const controllers = await ids("TypeOrrinArrayController");
                                const found = await ids("TypeHostBusAdapter");
                                return [...controllers.map(id => ({id, adapter: false})), ...found.map(id => ({id, adapter: true}))];
                            });
    const fresh = new Map();
    const refused = new Set();
    const entries = [];
    const toRead = tops.filter(top => adapters || !top.adapter);
    for (const top of [...toRead.filter(top => top.id !== last), ...toRead.filter(top => top.id === last)]) {
        const read = await readWhole(top, refresh, mayRead);
        if (read) {
            fresh.set(top.id, read.root);
            entries.push(...read.entries);
        } else {
            refused.add(top.id);
        }
    }
    const known = new Map(lastRoots.map(root => [root.id, root]));
    // A branch the reading was to read, and did not, may have changed.
    const left = root => (root.unread || refused.has(root.id) ? {...root, unread: true} : root);
    // A new top-level device that was not read is left out until it is: the
    // page has no name for it.
    const roots = branches ? lastRoots.map(root => fresh.get(root.id) || left(root))
                           : tops.map(top => fresh.get(top.id) || (known.has(top.id) ? left(known.get(top.id)) : null))
                                 .filter(Boolean);
    const kept = new Set(roots.map(root => root.id));
    keepDevices(entries, branch => fresh.has(branch) || !kept.has(branch));
    lastRoots = roots;
    return roots;
}

// Summaries asked for in one turn, at most.
const kSummariesPerTurn = 32;

// A branch and the summaries of its devices, or null when `mayRead` refused
// it at one of its turns. Each summary call selects its device and answers
// for it alone, so the summaries of one controller's devices are asked for
// together: the library's selection then moves to each controller once, not
// back and forth.
async function readWhole({id, adapter}, refresh, mayRead) {
    const turn = task => readingStep(async () => (mayRead(id) ? {value: await task()} : null));
    const structure = await turn(async () => {
        if (refresh && !adapter)
            await call("RefreshDeviceDetails", [id, "0"]);
        return readBranch(id, adapter);
    });
    if (!structure)
        return null;
    const root = structure.value;
    const shown = deviceIdsOf([root]);
    const entries = [];
    const summaries = async (devices, options) => {
        for (let at = 0; at < devices.length; at += kSummariesPerTurn) {
            const read = await turn(() => Promise.all(devices.slice(at, at + kSummariesPerTurn)
                                                             .map(device => readSummary(device, {...options, branch: id}))));
            if (!read)
                return false;
            entries.push(...read.value);
        }
        return true;
    };
    if (!(await summaries(shown, {})))
        return null;
    if (!adapter) {
        const named = await turn(() => unshownDevices(root, shown, entries));
        if (!named || !(await summaries(named.value, {nameOnly: true})))
            return null;
    }
    return {root, entries};
}

async function readBranch(id, adapter) {
    const children = adapter ? (await ids("TypeSolidStateDevice", id)).map(child => deviceNode(child))
                             : await controllerChildren(id);
    return {...deviceNode(id, children), adapter};
}

// Devices of a controller that status messages may name although the tree
// leaves them out: every physical drive, and the cache manager's volumes.
async function unshownDevices(controller, shown, entries) {
    const named = await ids("TypePhysicalDrive", controller.id);
    const managers = entries.filter(entry => entry.type === "TypeCacheManager").map(entry => entry.id);
    for (const manager of controller.children.filter(node => managers.includes(node.id)))
        named.push(...await ids("TypeCache", manager.id));
    return [...new Set(named)].filter(id => !shown.includes(id));
}

function deviceIdsOf(nodes) {
    return nodes.flatMap(node => [...(node.group ? [] : [node.id]), ...deviceIdsOf(node.children)]);
}

function activityText(summary) {
    const activity = summary?.ICON_OVERLAY_ACTIVITY;
    if (!activity || activity === "ICON_OVERLAY_ACTIVITY_NONE")
        return "";
    const percent = summary.COMPLETION_PERCENTAGE;
    return percent ? `${text(activity)} ${percent}%` : text(activity);
}

// The top-level device whose branch the activity poll follows: the one of
// the selection. The others are not read while it is (reading them moves the
// library's selection off its controller), so their work is drawn as last
// read, not as current. Null until the first poll.
let followedBranch = null;

function drawActivity(cell, summary, followed) {
    const activity = activityText(summary);
    cell.textContent = activity && !followed ? fill(text("STR_UI_ACTIVITY_AS_LAST_READ"), [activity]) : activity;
    if (activity && !followed)
        cell.title = text("STR_UI_ACTIVITY_AS_LAST_READ_HINT");
    else
        cell.removeAttribute("title");
}

// The rows of a branch left unread keep their names, but neither status nor
// activity: both are as they were before, and may no longer hold. Its top
// row says so, and how to read it.
function renderNode(node, unread = false, top = false, followed = true) {
    const entry = node.group ? null : device(node.id);
    const summary = entry?.summary;
    const icon = node.group ? {kind: "drive", letter: "D"} : iconOf(summary, entry?.type);
    const name = node.group ? text(node.group) : labelOf(node.id);
    const status = unread ? "unread" : statusOf(summary);
    const item = el("li", {
        role: "treeitem",
        "data-id": node.id,
        "data-type": entry?.type,
        "data-unread": unread ? "true" : undefined,
        // Roving focus: one item is in the tab order, every one focusable.
        tabindex: "-1",
        "aria-selected": node.id === selectedId || extraIds.includes(node.id) ? "true" : "false",
        "aria-expanded": node.children.length > 0 ? String(!collapsed.has(node.id)) : undefined,
    });
    const row = el("div", {class: "row"},
                   el("span", {class: "twisty", "aria-hidden": "true"}),
                   el("span", {class: "icon", "data-kind": icon.kind, "data-status": status, "aria-hidden": "true"},
                      icon.letter),
                   // A name the pane cuts short shows whole on hover.
                   el("span", {class: "name", text: name, title: name}),
                   el("span", {class: "activity"}));
    if (!unread)
        drawActivity(row.lastChild, summary, followed);
    item.append(row);
    if (unread && top)
        item.append(el("p", {class: "unread-note", text: text("STR_UI_BRANCH_NOT_READ")}));
    if (unread)
        row.title = text("STR_UI_BRANCH_NOT_READ_HINT");
    else if (status && status !== "ok")
        row.title = text(summary.ICON_OVERLAY_STATUS);
    if (node.children.length > 0)
        item.append(el("ul", {role: "group"}, node.children.map(child => renderNode(child, unread, false, followed))));
    return item;
}

export function renderTree(element, roots) {
    treeElement = element;
    redrawInPlace(element, el("ul", {}, roots.map(root => renderNode(root, root.unread === true, true,
                                                                      followedBranch === null || root.id === followedBranch))));
    element.setAttribute("aria-busy", "false");
    element.setAttribute("aria-multiselectable", "true");
    const current = selectedId && element.querySelector(`[data-id="${CSS.escape(selectedId)}"]`);
    focusable(current || element.querySelector("[role=treeitem]"));
}

// Scrolls the item into view up or down only: the tree is as wide as its
// longest name, and a deep item must not shift it sideways.
function reveal(item) {
    const pane = treeElement.parentElement;
    const left = pane.scrollLeft;
    item.scrollIntoView({block: "nearest"});
    pane.scrollLeft = left;
}

function focusItem(item) {
    item.focus({preventScroll: true});
    reveal(item);
}

function visibleItems() {
    return [...treeElement.querySelectorAll("[role=treeitem]")].filter(item => item.offsetParent !== null);
}

function focusable(item) {
    if (!item)
        return;
    for (const other of treeElement.querySelectorAll("[role=treeitem][tabindex='0']"))
        other.setAttribute("tabindex", "-1");
    item.setAttribute("tabindex", "0");
}

function toggle(item, open) {
    if (!item.hasAttribute("aria-expanded"))
        return false;
    const expand = open ?? item.getAttribute("aria-expanded") !== "true";
    item.setAttribute("aria-expanded", String(expand));
    if (expand)
        collapsed.delete(item.dataset.id);
    else
        collapsed.add(item.dataset.id);
    return true;
}

// With `others` (ids of devices of the item's type) the selection is the
// item and those, as Ctrl-clicks on them after a click on the item make it.
function choose(item, adding = false, focus = true, others = []) {
    focusable(item);
    if (focus)
        focusItem(item);
    if (!item.dataset.type) {
        toggle(item);
        return;
    }
    const primary = selectedId && treeElement.querySelector(`[data-id="${CSS.escape(selectedId)}"]`);
    // Several devices are chosen together only when they are of one type.
    if (adding && primary && primary.dataset.type === item.dataset.type && item.dataset.id !== selectedId) {
        const id = item.dataset.id;
        const at = extraIds.indexOf(id);
        if (at >= 0)
            extraIds.splice(at, 1);
        else
            extraIds.push(id);
        item.setAttribute("aria-selected", at >= 0 ? "false" : "true");
        selectHandler([selectedId, ...extraIds], item.dataset.type);
        return;
    }
    selectedId = item.dataset.id;
    extraIds = others.filter(id => id !== selectedId && itemOf(id)?.dataset.type === item.dataset.type);
    for (const other of treeElement.querySelectorAll("[role=treeitem][aria-selected=true]"))
        other.setAttribute("aria-selected", "false");
    for (const id of [selectedId, ...extraIds])
        itemOf(id).setAttribute("aria-selected", "true");
    selectHandler([selectedId, ...extraIds], item.dataset.type);
}

// The part of a row (or a branch's note) that a press began on. When the
// page moves between the press and the release (the banner above it comes or
// goes), the release falls on another row, and the browser gives the click
// to the list that holds both: the click is still the pressed row's, never
// that list's item.
let pressed = null;

export function installTreeHandlers(element, onSelect) {
    treeElement = element;
    selectHandler = onSelect;
    element.addEventListener("pointerdown", event => {
        pressed = event.button === 0 && event.target.closest(".row, .unread-note") ? event.target : null;
    });
    // A press released outside the tree is no click of its row: a later
    // click on the list itself must not take it for one.
    for (const type of ["pointerup", "pointercancel"])
        document.addEventListener(type, event => {
            if (type === "pointercancel" || !element.contains(event.target))
                pressed = null;
        });
    element.addEventListener("click", event => {
        const target = event.target.closest(".row, .unread-note") ? event.target : pressed?.isConnected ? pressed : null;
        pressed = null;
        const item = target?.closest("[role=treeitem]");
        if (!item || !element.contains(item))
            return;
        if (target.classList.contains("twisty"))
            toggle(item);
        else
            choose(item, event.ctrlKey || event.metaKey);
    });
    element.addEventListener("keydown", event => {
        const item = event.target.closest("[role=treeitem]");
        if (!item)
            return;
        const items = visibleItems();
        const index = items.indexOf(item);
        let next = null;
        switch (event.key) {
        case "ArrowDown": next = items[index + 1]; break;
        case "ArrowUp": next = items[index - 1]; break;
        case "Home": next = items[0]; break;
        case "End": next = items[items.length - 1]; break;
        case "ArrowRight":
            if (item.getAttribute("aria-expanded") === "false")
                toggle(item, true);
            else
                next = item.querySelector("[role=treeitem]");
            break;
        case "ArrowLeft":
            if (item.getAttribute("aria-expanded") === "true")
                toggle(item, false);
            else
                next = item.parentElement.closest("[role=treeitem]");
            break;
        case "Enter":
        case " ":
            choose(item, event.ctrlKey || event.metaKey);
            break;
        default:
            return;
        }
        event.preventDefault();
        if (next) {
            focusable(next);
            focusItem(next);
        }
    });
}

export function selectedDevice() {
    return selectedId;
}

// The devices chosen: the one the tree follows first.
export function selectedDevices() {
    return selectedId ? [selectedId, ...extraIds] : [];
}

// Selects a device as a click does, or several (an array of ids, the first
// clicked and the others of its type added); `focus` moves the keyboard
// focus too, which a background reload must not do. With `show`, the
// groups that hold the first are opened and the tree scrolled to it; a
// reading that keeps the selection leaves both as the user has them.
export function selectInTree(ids, {focus = true, show = true} = {}) {
    const [id, ...others] = [].concat(ids);
    const item = id && itemOf(id);
    if (!item)
        return false;
    for (let parent = item.parentElement.closest("[role=treeitem]"); show && parent;
         parent = parent.parentElement.closest("[role=treeitem]"))
        toggle(parent, true);
    choose(item, false, focus, others);
    if (show)
        reveal(item);
    return true;
}

// The top-level item (controller or adapter) that holds the device.
function topLevelItemOf(id) {
    let item = treeElement?.querySelector(`[data-id="${CSS.escape(id)}"]`);
    while (item?.parentElement?.closest("[role=treeitem]"))
        item = item.parentElement.closest("[role=treeitem]");
    return item || null;
}

// The id of the top-level device whose branch holds the device, if shown.
export function branchOf(id) {
    return (id && topLevelItemOf(id)?.dataset.id) || null;
}

// Whether the branch of that top-level device was left unread.
export function branchUnread(id) {
    return lastRoots.some(root => root.id === id && root.unread === true);
}

// The devices of the branch that holds `scopeId` that the tree shows at work;
// none in a branch left unread.
export function workingDevices(scopeId) {
    const scope = scopeId && topLevelItemOf(scopeId);
    if (!scope || scope.dataset.unread)
        return [];
    return [scope, ...scope.querySelectorAll("[role=treeitem][data-type]")]
        .map(item => item.dataset.id)
        .filter(id => activityText(device(id)?.summary) !== "");
}

function itemOf(id) {
    return treeElement?.querySelector(`[data-id="${CSS.escape(id)}"]`) || null;
}

// The volumes drawn under an array: reading the array reads them too.
export function volumesOf(arrayId) {
    const array = itemOf(arrayId);
    if (array?.dataset.type !== "TypeLogicalArray")
        return [];
    return [...array.querySelectorAll(':scope > [role=group] > [role=treeitem][data-type="TypeLogicalDrive"]')]
        .map(item => item.dataset.id);
}

// Whether the tree draws `id` inside the row of `holder`.
export function drawnWithin(holder, id) {
    const outer = itemOf(holder);
    const inner = itemOf(id);
    return Boolean(outer && inner && outer !== inner && outer.contains(inner));
}

// Activity marks from the polled controller activities, which are those of
// one controller: the one that holds `scopeId`. Answers whether a device's
// activity there began or ended, which calls for a fresh tree; the other
// controllers' marks stay as the last tree load found them, drawn so.
export function applyActivities(activities, scopeId) {
    let changed = false;
    const active = new Map(activities.map(a => [a.DEVICE_ID, a]));
    // A branch left unread is read before anything is drawn on it again.
    const scope = scopeId && topLevelItemOf(scopeId);
    if (!scope || scope.dataset.unread)
        return false;
    for (const item of [scope, ...scope.querySelectorAll("[role=treeitem][data-type]")]) {
        const entry = device(item.dataset.id);
        if (!entry)
            continue;
        const activity = active.get(item.dataset.id);
        const before = entry.summary.ICON_OVERLAY_ACTIVITY || "ICON_OVERLAY_ACTIVITY_NONE";
        const now = activity?.ICON_OVERLAY_ACTIVITY || "ICON_OVERLAY_ACTIVITY_NONE";
        if (before !== now)
            changed = true;
        entry.summary.ICON_OVERLAY_ACTIVITY = now;
        if (activity?.COMPLETION_PERCENTAGE !== undefined)
            entry.summary.COMPLETION_PERCENTAGE = activity.COMPLETION_PERCENTAGE;
        else
            delete entry.summary.COMPLETION_PERCENTAGE;
        drawActivity(item.querySelector(":scope > .row > .activity"), entry.summary, true);
    }
    followedBranch = scope.dataset.id;
    for (const top of treeElement.querySelectorAll(":scope > [role=treeitem]:not([data-unread])")) {
        if (top === scope)
            continue;
        for (const item of [top, ...top.querySelectorAll("[role=treeitem][data-type]")])
            drawActivity(item.querySelector(":scope > .row > .activity"), device(item.dataset.id)?.summary, false);
    }
    return changed;
}

