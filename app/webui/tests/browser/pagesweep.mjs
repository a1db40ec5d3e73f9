// The operation-page sweep of the browser tests: every operation page of
// every device of a machine (its actions and the buttons of its pane)
// opened and submitted as preset on machines of their own, up to its first
// question, which is answered No; a page that asks for a secret (a password,
// a key name) is submitted once more with them typed and every question and
// agreement answered yes. The actions of a few devices chosen together
// (drives, logical drives, and arrays made at the console where the machine
// has too few) are pressed to their end: every question answered yes, and
// what was confirmed must be done. See operationpages.test.mjs for what it
// finds.
import assert from "node:assert/strict";
import {existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync} from "node:fs";
import {basename, dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import {enterConsoleLine, freshFolders, kLongWait, openInterface, startArvo} from "./harness.mjs";
import {openAction, visit, visitTogether} from "./steps.mjs";

const here = dirname(fileURLToPath(import.meta.url));

// A display-string key (the help texts' "HELP_" ones too) or a device id.
export const kKey = /\b[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+\b/;
export const kDeviceId = /\b(?:AC|PD|LD):\d+/;

// What a person can see on the operation page, its not-yet-chosen choices
// included, as the texts of its elements; and the controls that repeat a
// sibling's name.
export function readOperationPage(root = "operation-form") {
    const form = document.getElementById(root);
    const texts = [];
    const walker = document.createTreeWalker(form, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        // A control the page hides is neither shown nor changed.
        if (node.parentElement.closest("fieldset.control[hidden]"))
            continue;
        const value = node.data.trim();
        if (value)
            texts.push(value);
    }
    const repeated = [];
    for (const parent of form.querySelectorAll("*")) {
        const names = [...parent.children].filter(c => c.matches("fieldset.control")).map(c => c.dataset.name);
        for (const name of new Set(names.filter((n, i) => names.indexOf(n) !== i)))
            repeated.push(`${name} x${names.filter(n => n === name).length}`);
    }
    return {texts, repeated};
}

// The faults on the open page, each prefixed with where it was found.
export async function faultsOfPage(page, where) {
    const {texts, repeated} = await page.evaluate(readOperationPage);
    return [...texts.filter(t => kKey.test(t) || kDeviceId.test(t)).map(t => `${where}: "${t}"`),
            ...repeated.map(r => `${where}: repeated control ${r}`)];
}

// Leaves the page as its dismissing button does; a page without one would
// hold the user.
export async function leave(page, where) {
    const dismissing = '#operation-buttons button[data-action="Dismiss"], #operation-buttons button[data-action="Refresh"]';
    const dismiss = page.locator(dismissing);
    if (await dismiss.count() === 0) {
        // A page that made something on the way (the array of the drives
        // chosen) is left by its Cancel, which asks, undoes it and says so.
        const cancel = page.locator('#operation-buttons button[data-action="ConfirmExecute"]');
        assert.ok(await cancel.count() > 0, `${where}: no way to leave the page`);
        await cancel.first().click();
        await page.locator('#operation-form [data-action="confirm-yes"]').click();
        await page.waitForSelector(dismissing, {timeout: kLongWait});
    }
    await dismiss.first().click();
    await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
}

function notesText(page) {
    return page.locator("#operation-notes").innerText();
}

// The part of a machine's sweep that this entry makes: ctest runs a sweep as
// several entries side by side, and VW_SWEEP_SLICE="i/n" (entry "-i-of-n")
// gives each its share of the devices, so that no entry carries a whole
// machine. Without it, every device.
export function sweepSlice() {
    const match = /^(\d+)\/(\d+)$/.exec(process.env.VW_SWEEP_SLICE || "1/1");
    assert.ok(match && +match[1] >= 1 && +match[1] <= +match[2], `VW_SWEEP_SLICE="${process.env.VW_SWEEP_SLICE}" is not "i/n"`);
    const [index, count] = [+match[1], +match[2]];
    return {index, count, of: items => dealt(items, expectedWork, count)[index - 1]};
}

// The items dealt into `count` shares of about equal work, the heaviest
// first, each to the share with the least so far; each share in the items'
// own order. Every entry reads the same tree, so all deal alike.
export function dealt(items, work, count) {
    const shares = Array.from({length: count}, () => ({load: 0, positions: []}));
    const heaviestFirst = items.map((item, position) => ({position, weight: work(item)}))
        .sort((a, b) => b.weight - a.weight || a.position - b.position);
    for (const {position, weight} of heaviestFirst) {
        const least = shares.reduce((best, share) => share.load < best.load ? share : best);
        least.load += weight;
        least.positions.push(position);
    }
    return shares.map(share => share.positions.sort((a, b) => a - b).map(position => items[position]));
}

// The pages a device of each kind is expected to offer: a controller offers
// several times a drive's, and devices dealt out in turn by their place in
// the tree left one entry with three times another's pages. A visit to
// a device counts as a quarter of a page.
const kExpectedPages = {
    TypeOrrinArrayController: 5, TypeEncryptionManager: 4, TypeLogicalArray: 3, TypeLogicalDrive: 2,
    TypePhysicalDrive: 1, TypeCacheManager: 0.5,
};

function expectedWork({type, parent}) {
    const unassigned = type === "TypePhysicalDrive" && isUnassigned(parent);
    return (unassigned ? 2.5 : kExpectedPages[type] ?? 0) + 0.25;
}

export function isUnassigned(parent) {
    return parent?.endsWith("#STR_UNASSIGNED_DRIVES") ?? false;
}

// Every device of the tree, in its order, with its kind and the item above.
export async function treeDevices(page) {
    return page.locator("#tree [role=treeitem][data-type]").evaluateAll(
        nodes => nodes.map(n => ({id: n.dataset.id, type: n.dataset.type, parent: n.parentElement.closest("[role=treeitem]")?.dataset.id})));
}

// The settings a person can see: every device of the tree by its label, and
// the pane of the selection.
async function shownState(page) {
    return page.evaluate(() => ({
        tree: [...document.querySelectorAll("#tree [role=treeitem][data-id] > .row")].map(r => r.innerText.trim()).join("\n"),
        details: document.getElementById("details").innerText,
    }));
}

// What moves by itself or a command leaves behind besides a change: events,
// cache statistics, the progress of background work, and the
// identification LEDs lit.
const kNoChange = new Set(["events", "eventRing", "debugLogs", "ledIdentify", "cacheStatistics", "blocksLeft"]);

export function stateFileOf(folders) {
    return existsSync(folders.state) ? readdirSync(folders.state).find(n => /^sim-.*\.state\.json$/.test(n)) : undefined;
}

// The value without what is no change; an object that held only such things
// (a volume's detail with only its cache statistics, which the machine
// writes once a pane has read them) goes too, as the machine leaves out an
// empty one.
function withoutNoChange(value) {
    if (Array.isArray(value))
        return value.map(withoutNoChange);
    if (typeof value !== "object" || value === null)
        return value;
    const kept = Object.entries(value).filter(([key]) => !kNoChange.has(key))
        .map(([key, inner]) => [key, withoutNoChange(inner)]).filter(([, inner]) => inner !== undefined);
    return kept.length === 0 && Object.keys(value).length > 0 ? undefined : Object.fromEntries(kept);
}

// The machine as it saved itself, without what is no change.
export function readStateFile(folders) {
    const name = stateFileOf(folders);
    return name ? JSON.stringify(withoutNoChange(JSON.parse(readFileSync(join(folders.state, name), "utf8")))) : "{}";
}

// The values of the machine's saved state that differ, as "path: before ->
// after", and the lists that grew or shrank.
function changedValues(before, after, path = "", changes = []) {
    if (typeof before !== "object" || before === null || typeof after !== "object" || after === null) {
        if (JSON.stringify(before) !== JSON.stringify(after))
            changes.push(`${path}: ${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
        return changes;
    }
    if (Array.isArray(before) !== Array.isArray(after) || (Array.isArray(before) && before.length !== after.length)) {
        changes.push(`${path}: ${Object.keys(before).length} entries -> ${Object.keys(after).length}`);
        return changes;
    }
    for (const key of new Set([...Object.keys(before), ...Object.keys(after)]))
        changedValues(before[key], after[key], `${path}.${key}`, changes);
    return changes;
}

export async function operationsOffered(page) {
    return page.locator("#operation-groups button[data-operation]").evaluateAll(
        buttons => [...new Set(buttons.map(b => b.dataset.operation))]);
}

// Devices chosen together that the machine as described lacks, made at the
// console before their pages are opened: two fresh arrays on the default
// machine's slot 2, whose actions then work on nothing else.
const kMadeSelections = {
    "default.json": [{slot: 2, type: "TypeLogicalArray",
                      lines: ["ctrl slot=2 create type=ld drives=1I:1:1,1I:1:2 raid=1",
                              "ctrl slot=2 create type=ld drives=2E:2:1,2E:2:2 raid=1"]}],
};

// Runs the selection's lines at the console, waits until the tree draws what
// they made, and gives the first two such devices of the slot's controller.
async function makeSelection(page, {slot, type, lines}) {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    for (const line of lines)
        await enterConsoleLine(page, line);
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
    const found = () => page.evaluate(([slot, type]) => {
        const controller = [...document.querySelectorAll('#tree > [role=treeitem][data-type="TypeOrrinArrayController"]')]
            .find(item => new RegExp(`\\bslot ${slot}\\b`, "i").test(item.querySelector(":scope > .row").innerText));
        return controller ? [...controller.querySelectorAll(`[role=treeitem][data-type="${type}"]`)].map(n => n.dataset.id) : [];
    }, [slot, type]);
    const deadline = Date.now() + kLongWait;
    for (let ids = await found(); ; ids = await found()) {
        if (ids.length >= 2)
            return ids.slice(0, 2);
        assert.ok(Date.now() < deadline, `${lines.join("; ")}: not drawn`);
        await page.waitForTimeout(250);
    }
}

// The pages to submit: every operation of every device of the slice, and of
// a few unassigned drives and a few logical drives chosen together, and the
// selections to make and list on a machine of their own (dealt with the
// devices); with the faults of the panes read on the way.
async function operationsToSweep(page, faults, slice, name) {
    const devices = await treeDevices(page);
    // Per controller, its first two unassigned drives and first two logical
    // drives.
    const groups = new Map();
    for (const {id, type, parent} of devices) {
        const unassigned = type === "TypePhysicalDrive" && isUnassigned(parent);
        if (!unassigned && type !== "TypeLogicalDrive")
            continue;
        const key = `${id.split(",")[0]} ${type}`;
        if (!groups.has(key))
            groups.set(key, {type, parent, ids: []});
        groups.get(key).ids.push(id);
    }
    const together = [...groups.values()].filter(group => group.ids.length >= 2)
        .map(group => ({...group, ids: group.ids.slice(0, 2)}));
    const made = (kMadeSelections[name] || []).map(made => ({made, type: made.type}));
    const work = [];
    for (const item of slice.of([...devices, ...together, ...made])) {
        if (item.made) {
            work.push({made: item.made, ids: []});
            continue;
        }
        if (item.ids) {
            await visitTogether(page, item.ids);
            for (const operation of await operationsOffered(page))
                work.push({ids: item.ids, operation});
            continue;
        }
        const {id} = item;
        await visit(page, id);
        const {texts} = await page.evaluate(readOperationPage, "details");
        faults.push(...texts.filter(t => kKey.test(t) || kDeviceId.test(t)).map(t => `${id} details: "${t}"`));
        const operations = await operationsOffered(page);
        // The pane's own buttons (the encryption set-up of its dashboard).
        const paneOperations = (await page.locator("#details button[data-operation]").evaluateAll(
            buttons => [...new Set(buttons.map(b => b.dataset.operation))])).filter(o => !operations.includes(o));
        if (process.env.VW_SWEEP_TRACE)
            process.stderr.write(`${id}: ${[...operations, ...paneOperations].join(", ")}\n`);
        for (const operation of operations)
            work.push({ids: [id], operation});
        for (const operation of paneOperations)
            work.push({ids: [id], operation, from: "#details"});
    }
    return work;
}

// Choices a person cannot tell apart: a value's key shown as a bare number.
function bareNumbers() {
    return [...document.querySelectorAll("#operation-controls label.choice")].filter(label => {
        const value = label.querySelector("input")?.value || "";
        return /^[A-Z][A-Z0-9]*_/.test(value) && /^\d+$/.test(label.textContent.trim());
    }).map(label => `${label.querySelector("input").value} shown as "${label.textContent.trim()}"`);
}

// What the page did with its submission: a question, a check of the page
// itself, or a new page or status.
async function submitted(page, before) {
    await page.waitForFunction(({name, status}) => {
        const form = document.getElementById("operation-form");
        return document.querySelector("[data-action=confirm-no]") !== null || form.dataset.page !== name ||
               form.dataset.status !== status || document.querySelector("#operation-notes .validation") !== null ||
               document.querySelector(".field-error:not([hidden])") !== null || document.getElementById("operation-layer").hidden;
    }, before, {timeout: kLongWait});
    await page.waitForFunction(() => document.getElementById("operation-form").getAttribute("aria-busy") === "false", null,
                               {timeout: kLongWait});
}

// Answers the question on the page No, after checking it can be answered.
async function answerNo(page, where, faults) {
    const answers = await page.locator("#operation-buttons button").evaluateAll(bs => bs.map(b => b.dataset.action));
    if (!answers.includes("confirm-yes") || !answers.includes("confirm-no"))
        faults.push(`${where}: a question without No and Yes (${answers.join(", ")})`);
    await page.locator("[data-action=confirm-no]").click();
}

async function closePage(page, where) {
    if (!await page.locator("#operation-layer").isHidden())
        await leave(page, where);
}

// The controls whose values the library never sends back to the page:
// passwords, and the fields of secrets by their names.
export const kSecretNames = "(?:KEK_NAME|PASSWORD|PASSPHRASE|RECOVERY_ANSWER|SECRET)$";

export function pageHasSecrets(names) {
    return [...document.querySelectorAll("#operation-controls fieldset.control")].some(
        f => ["Password", "SetPassword"].includes(f.dataset.type) || new RegExp(names).test(f.dataset.name));
}

// Chooses, in each choice, the first value under which the page asks for a
// secret (a key kept by the controller itself before one kept by a key
// manager, which the simulated machines do not have), and types the
// secrets: a password that keeps the usual rules, a key name of a length
// every limit here allows. Gives how many were typed.
export function typeSecrets(names) {
    const secret = f => ["Password", "SetPassword"].includes(f.dataset.type) || new RegExp(names).test(f.dataset.name);
    const shown = node => node.closest(".children[hidden], fieldset.control[hidden]") === null;
    for (let round = 0, changed = true; changed && round < 8; ++round) {
        changed = false;
        for (const choices of [...document.querySelectorAll("#operation-controls .choices")].filter(shown)) {
            const holdsSecret = input => [...choices.querySelectorAll(`:scope > .children[data-for="${CSS.escape(input.value)}"] fieldset.control`)]
                .some(secret);
            const first = [...choices.querySelectorAll(":scope > label.choice > input[type=radio]")].find(holdsSecret);
            if (first && !first.checked) {
                first.click();
                changed = true;
            }
        }
    }
    let typed = 0;
    for (const field of [...document.querySelectorAll("#operation-controls fieldset.control")].filter(f => secret(f) && shown(f))) {
        for (const input of field.querySelectorAll(":scope > input")) {
            const value = input.type === "password" ? "Sweep-Pass-7" : "SweepKey#0042";
            input.value = input.maxLength > 0 ? value.slice(0, input.maxLength) : value;
            input.dispatchEvent(new Event("input", {bubbles: true}));
        }
        ++typed;
    }
    return typed;
}

// Submits the page, with its secrets typed when `secrets`, and answers each
// question and agreement yes (a page that asks at once, as a selection's
// may, is answered first): what was typed and confirmed must reach the
// device through every one.
export async function submitAnsweringYes(page, opened, status, {secrets = false} = {}) {
    const typed = secrets ? await page.evaluate(typeSecrets, kSecretNames) : 0;
    const answered = [];
    const yes = page.locator("[data-action=confirm-yes]");
    if (await yes.count() === 0) {
        await page.locator('#operation-buttons button:not([data-action="Dismiss"]):not([data-action="Refresh"])').first().click();
        await submitted(page, opened);
    }
    for (let round = 0; round < 4 && await yes.count() > 0; ++round) {
        answered.push(await yes.innerText());
        await yes.click();
        await submitted(page, opened);
    }
    const after = await status();
    // A refusal's reason, else what the page says.
    const validation = await page.locator("#operation-notes .validation").allInnerTexts();
    const notes = (validation.length > 0 ? validation.join(" ") : await page.locator("#operation-notes").innerText().catch(() => ""))
        .trim().replace(/\s+/g, " ");
    const steps = `${secrets ? `${typed} secrets typed, ` : ""}answered ${answered.join(", ") || "nothing"}`;
    if (await yes.count() > 0)
        return `still asking after ${steps}`;
    if (await page.locator(".field-error:not([hidden])").count() > 0)
        return `needs input after ${steps}: ${(await page.locator(".field-error:not([hidden])").first().innerText()).trim()}`;
    if (after.status === "ExecutedWithError" || await page.locator("#operation-notes .validation").count() > 0)
        return `refused after ${steps}: ${notes}`;
    return `done with ${steps} (${after.status}${notes ? `: ${notes}` : ""})`;
}

// Opens the operation on the devices and submits its page as it is preset,
// up to the first question, which is answered No; with `typed`, with its
// secrets typed and every question answered yes; on several devices, every
// question answered yes. A page that asks for a secret is handed back in
// findings.typedPages. Returns whether the machine changed.
async function submitWithPresets(machine, {ids, operation, from = "#operation-groups", typed = false, made}, findings) {
    const {page, folders} = machine;
    const where = `${ids.join(" + ")} ${operation}${typed ? " (secrets typed)" : ""}`;
    const fault = text => findings.faults.push(`${where}: ${text}`);
    // A selection's actions are pressed to their end.
    const confirmed = ids.length > 1;
    if (made)
        ids = await makeSelection(page, made);
    await visitTogether(page, ids);
    const stateBefore = readStateFile(folders);
    const shownBefore = await shownState(page);
    await openAction(page, operation, from).catch(error => {
        throw new Error(`${where}: the page did not open: ${error.message}`);
    });
    findings.faults.push(...await faultsOfPage(page, where));
    for (const bare of await page.evaluate(bareNumbers))
        fault(`a choice shown as a bare number: ${bare}`);
    const status = async () => page.locator("#operation-form").evaluate(form => ({name: form.dataset.page, status: form.dataset.status}));
    const opened = await status();
    if (opened.status === "ExecutedWithError")
        fault(`refused at once: "${(await notesText(page)).trim()}"`);
    let outcome = "left";
    if (!typed && await page.evaluate(pageHasSecrets, kSecretNames))
        findings.typedPages.push({ids, operation, from, typed: true, made});
    if (typed || confirmed) {
        outcome = await submitAnsweringYes(page, opened, status, {secrets: typed});
        if (!outcome.startsWith("done"))
            fault(`${typed ? "what was typed" : "what was confirmed"} did not reach the device: ${outcome}`);
    } else if (["ConfirmNeeded", "AgreementNeeded"].includes(opened.status) || await page.locator("[data-action=confirm-no]").count() > 0) {
        await answerNo(page, where, findings.faults);
        // No to a page's opening question leaves the page.
        await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
        outcome = "answered No on opening";
    } else if (await page.locator('#operation-notes :is([data-note-type="CONFIRMNOTE"], [data-note-type="CONFIRMCRITICAL"])').count() > 0) {
        // The page is itself the question (a delete): its action is Yes, and
        // leaving it No.
        const answers = await page.locator("#operation-buttons button").evaluateAll(bs => bs.map(b => b.dataset.action));
        if (!answers.some(a => a === "Dismiss" || a === "Refresh") || answers.length < 2)
            fault(`a question without No and Yes (${answers.join(", ")})`);
        outcome = "answered No (the page's own question)";
    } else {
        // The page's own action, also where leaving is the default.
        const submit = page.locator('#operation-buttons button:not([data-action="Dismiss"]):not([data-action="Refresh"])').first();
        if (await submit.count() > 0) {
            await submit.click();
            await submitted(page, opened);
            const after = await status();
            const notes = await page.locator("#operation-notes").innerText().catch(() => "");
            if (await page.locator("[data-action=confirm-no]").count() > 0) {
                await answerNo(page, where, findings.faults);
                outcome = "answered No";
            } else if (await page.locator(".field-error:not([hidden])").count() > 0) {
                outcome = `needs input: ${(await page.locator(".field-error:not([hidden])").first().innerText()).trim()}`;
            } else if (/Argument invalid|the device refused/i.test(notes)) {
                fault(`its presets refused as invalid: "${notes.trim().replace(/\s+/g, " ")}"`);
            } else if (after.status === "ExecutedWithError" || await page.locator("#operation-notes .validation").count() > 0) {
                outcome = `refused: ${notes.trim().replace(/\s+/g, " ")}`;
            } else {
                outcome = `done (${after.status}${notes.trim() ? `: ${notes.trim().replace(/\s+/g, " ")}` : ""})`;
            }
            if (["ConfirmNeeded", "AgreementNeeded"].includes(after.status) && !outcome.startsWith("answered"))
                fault(`status ${after.status} without a question`);
        }
    }
    await closePage(page, where);
    const stateAfter = readStateFile(folders);
    const changed = stateAfter !== stateBefore;
    if (changed && stateBefore === "{}") {
        findings.changes.push(`${where}: the machine's first saved state`);
    } else if (changed) {
        // The tree and the pane are read again after a change, in the
        // background: on a busy machine that may take a while, and only a
        // change that never shows waits the whole time.
        await page.waitForFunction(({tree, details}) => {
            const now = document.getElementById("details").innerText;
            const rows = [...document.querySelectorAll("#tree [role=treeitem][data-id] > .row")].map(r => r.innerText.trim()).join("\n");
            return rows !== tree || now !== details;
        }, shownBefore, {timeout: kLongWait}).catch(() => {});
        const shownAfter = await shownState(page);
        const values = changedValues(JSON.parse(stateBefore), JSON.parse(stateAfter));
        if (shownAfter.tree === shownBefore.tree && shownAfter.details === shownBefore.details)
            fault(`the machine changed (${outcome}), and neither the tree nor the details show it: ${values.join("; ")}`);
        else if (!outcome.startsWith("done"))
            fault(`the machine changed without a success (${outcome}): ${values.join("; ")}`);
        // What was made is added; nothing the machine had changes, unless
        // every question was answered yes.
        for (const value of typed || confirmed ? [] : values.filter(v => !/: \d+ entries -> \d+$/.test(v)))
            fault(`changed a value it had: ${value}`);
        for (const value of values)
            findings.changes.push(`${where}: ${value}`);
    }
    // An error the page did not handle is a fault of the page that caused it.
    if (machine.problems.length > 0)
        fault(`errors in the browser: ${machine.problems.splice(0).join("; ")}`);
    findings.outcomes.push(`${where}: ${outcome}`);
    if (process.env.VW_SWEEP_TRACE)
        process.stderr.write(`${new Date().toISOString().slice(11, 19)} ${where}: ${outcome}${
            changed ? ` (changed: ${changedValues(JSON.parse(stateBefore), JSON.parse(stateAfter)).slice(0, 4).join("; ")})` : ""}\n`);
    return changed;
}

// Machines of one description, each behind its own program and page; one
// that an operation changed is put away and a fresh one started in its
// place, ahead of need.
export class MachinePool {
    constructor(browser, name) {
        this.browser = browser;
        this.name = name;
        this.ready = [];
        this.stopping = [];
        this.seed = null;
    }

    // A machine that has saved its state from the start, so that a page's
    // first change can be told from the machine as it was.
    static async start(browser, name, seed = null) {
        const folders = adminMachine(name);
        folders.locks = join(folders.root, "locks");
        if (seed) {
            mkdirSync(folders.state, {recursive: true});
            writeFileSync(join(folders.state, seed.file), seed.text);
        }
        const arvo = startArvo(folders);
        try {
            const {page, problems} = await openInterface(browser, await arvo.url);
            return {folders, arvo, page, problems, history: []};
        } catch (error) {
            await arvo.stop();
            folders.remove();
            throw error;
        }
    }

    take() {
        return this.ready.shift() ?? MachinePool.start(this.browser, this.name, this.seed);
    }

    give(machine, changed) {
        if (!changed) {
            this.ready.push(Promise.resolve(machine));
            return;
        }
        this.stopping.push(MachinePool.stop(machine));
        this.startAhead();
    }

    // A machine started for the next page while this one is used.
    startAhead() {
        this.ready.push(MachinePool.start(this.browser, this.name, this.seed));
    }

    // Ended as a signal ends it: the interface's Exit would wait out the
    // grace period in which a reloading page may cancel it.
    static async stop(machine) {
        await machine.page.context().close();
        await machine.arvo.stop();
        machine.folders.remove();
    }

    async close() {
        const machines = await Promise.allSettled(this.ready);
        await Promise.all([...this.stopping, ...machines.filter(m => m.status === "fulfilled").map(m => MachinePool.stop(m.value))]);
    }
}

// Changes that are no fault, and faults known and left open: each is
// listed, not failed on.
const kKnownFaults = [
    // A caching pair, made or changed, stores the whole configuration of a
    // volume that was only described until then: the stored block is new, its values those the
    // volume answered before.
    /OPERATION_WRITE_(?:CREATE_CACHING_LOGICAL_DRIVE|MODIFY_SSD_CACHING_PARAMETERS): changed a value it had: \S*\.storedConfig: undefined -> /,
    // Found here and left open: the first array of a controller without one
    // rewrites its parameters (the priorities, the POST prompt time-out and
    // the surface analysis delay go back to their defaults); a caching
    // logical drive sets the controller cache to 0 % read and 100 % write
    // without saying so.
    /OPERATION_WRITE_CREATE_ARRAY: changed a value it had: \.controllers\.\w+\.(?:parameters|surfaceDelay): /,
    /OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE: changed a value it had: \.controllers\.\w+\.cache\.(?:read|write)Percent: /,
    // A logical drive created on the large machine's bigbox array A:2 leaves
    // the saved arrays in another order (the page warns of the new letters),
    // which this comparison by position cannot follow.
    /,A:2 OPERATION_WRITE_CREATE_LOGICAL_DRIVE: changed a value it had: \.controllers\.bigbox\.arrays\./,
];

// Lighting a device saves the machine's state (where the controller keeps
// what is lit), and so does setting a controller's power mode as it is, which
// changes nothing on the default machine.
const kSavingOperations = ["OPERATION_WRITE_DEVICE_BLINK", "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", "OPERATION_WRITE_SET_POWER_MODE"];

// The pages that make the machine save its state: those of the slice's work,
// else the first that a device of the whole tree offers.
async function savingWork(page, work) {
    const saving = kSavingOperations.flatMap(operation => work.filter(w => w.operation === operation));
    if (saving.length > 0)
        return saving;
    const devices = await page.locator("#tree [role=treeitem][data-type]").evaluateAll(nodes => nodes.map(n => n.dataset.id));
    for (const id of devices) {
        await visit(page, id);
        const offered = await operationsOffered(page);
        const found = kSavingOperations.find(o => offered.includes(o));
        if (found)
            return [{ids: [id], operation: found}];
    }
    return [];
}

// One worker by default: ctest runs the slices of a sweep side by side, and
// a second worker per slice only added machines competing for the same cores.
export async function sweepMachine(browser, name, {workers = 1, slice = sweepSlice()} = {}) {
    const pool = new MachinePool(browser, name);
    const findings = {faults: [], outcomes: [], changes: [], typedPages: []};
    try {
        const first = await pool.take();
        const work = await operationsToSweep(first.page, findings.faults, slice, name);
        assert.deepEqual(first.problems, []);
        // Every machine after the first starts from the state it saved.
        for (const light of await savingWork(first.page, work)) {
            if (stateFileOf(first.folders))
                break;
            await submitWithPresets(first, light, {faults: [], outcomes: [], changes: [], typedPages: []});
        }
        // A machine whose lit LEDs are not kept starts without a saved state:
        // a page's first change then cannot be compared value by value.
        const file = stateFileOf(first.folders);
        if (file)
            pool.seed = {file, text: readFileSync(join(first.folders.state, file), "utf8")};
        else
            console.log(`${name}: no saved state to start from; values are compared from a page's second change on`);
        pool.give(first, false);
        // One machine more than workers: a page that changes its machine
        // finds the next one started.
        for (let i = 0; i < workers; ++i)
            pool.give(await MachinePool.start(browser, name, pool.seed), false);
        let total = 0;
        await Promise.all(Array.from({length: workers}, async () => {
            for (let next = work.shift(); next; next = work.shift()) {
                if (next.made && !next.operation) {
                    // A selection to make: its actions are listed on a
                    // machine of its own, and each opened on a fresh one.
                    const machine = await pool.take();
                    try {
                        const ids = await makeSelection(machine.page, next.made);
                        await visitTogether(machine.page, ids);
                        const offered = await operationsOffered(machine.page);
                        if (offered.length === 0)
                            findings.faults.push(`${ids.join(" + ")} made at the console: no action offered`);
                        work.push(...offered.map(operation => ({made: next.made, ids, operation})));
                    } catch (error) {
                        findings.faults.push(`${next.made.lines.join("; ")}: ${[error.message, ...machine.problems.splice(0)].join("; ")}`);
                    } finally {
                        pool.give(machine, true);
                    }
                    continue;
                }
                ++total;
                const machine = await pool.take();
                let changed = true;
                try {
                    changed = await submitWithPresets(machine, next, findings);
                } catch (error) {
                    // The machine is put away, and the sweep goes on; the
                    // fault keeps the page's report that a wait adds.
                    findings.faults.push(`${next.ids.join(" + ")} ${next.operation} (after ${machine.history.join(", ") || "nothing"}): ` +
                                         [error.message, ...machine.problems.splice(0)].join("; "));
                } finally {
                    machine.history.push(`${next.ids.join(" + ")} ${next.operation}`);
                    pool.give(machine, changed);
                    // A page that asks for a secret goes again, typed.
                    work.push(...findings.typedPages.splice(0));
                }
            }
        }));
        console.log(`${name}: ${total} pages submitted\n  ${findings.outcomes.sort().join("\n  ")}`);
        console.log(`${name}: values the submissions changed\n  ${findings.changes.join("\n  ")}`);
        const known = findings.faults.filter(f => kKnownFaults.some(k => k.test(f)));
        if (known.length > 0)
            console.log(`${name}: changes listed as no fault or left open:\n  ${known.join("\n  ")}`);
        return {total, faults: findings.faults.filter(f => !known.includes(f))};
    } finally {
        await pool.close();
    }
}

// A machine description by its file name among the shipped machines, or by
// its path from the source tree's top (the command line's test machines).
export function machineDescription(name) {
    const top = join(here, "../../../..");
    return JSON.parse(readFileSync(name.includes("/") ? join(top, name) : join(top, "platform/sim/machines", name), "utf8"));
}

export function adminMachine(name) {
    const folders = freshFolders();
    const machine = machineDescription(name);
    // Operations that change the machine are offered to administrators.
    machine.administrator = true;
    folders.machine = join(folders.root, basename(name));
    writeFileSync(folders.machine, JSON.stringify(machine));
    return folders;
}
