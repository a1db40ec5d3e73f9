// Every operation page the pane offers, used as a person uses it: opened
// from the pane, every control the operation needs seen and operable,
// filled by clicks and keys on what is visible with a valid choice (a drive
// list with the count the page's own note asks for, a size half of what is
// offered, secrets typed), pressed to its end with every question answered
// yes, its result compared with the console's listing of the controller,
// and every follow-up button of its result pressed, each opening its own
// page. One device stands for the others of its kind on its controller
// that offer the same page, besides the devices a table names. A page that
// changed its machine leaves it, and the next page gets a fresh one.
import assert from "node:assert/strict";
import {
    dealt, faultsOfPage, isUnassigned, kSecretNames, leave, machineDescription, MachinePool, operationsOffered, pageHasSecrets,
    readStateFile, submitAnsweringYes, sweepSlice, treeDevices, typeSecrets,
} from "./pagesweep.mjs";
import {consoleOutput, item, openAction, visit, visitTogether} from "./steps.mjs";

// What the device could not do, in words a user can act on, is a refusal;
// these say nothing of the kind.
const kWordless = /An unknown error occurred|The request was incomplete|Argument missing|Argument invalid|did not complete properly/i;

// The pages whose success shows in the controller's listing.
const kListed = /CREATE_ARRAY|CREATE_LOGICAL_DRIVE|CREATE_CACHING|DELETE_|MANAGE_DATA_DRIVES|MANAGE_SPARE_DRIVE|MOVE_LOGICAL_DRIVE|MIGRATE_LOGICAL_DRIVE|EXTEND_LOGICAL_DRIVE|CLEAR_CONFIGURATION|EXPAND_ARRAY|SHRINK_ARRAY|REPLACE_ARRAY|HEAL_ARRAY|SPLIT_MIRROR/;

// The parts of a controller that a sweep's entries share out, by the kinds
// of device each holds.
const kParts = {
    TypeOrrinArrayController: "controller", TypeLogicalArray: "arrays", TypeLogicalDrive: "volumes", TypePhysicalDrive: "drives",
};

function partOf(type) {
    return kParts[type] ?? "others";
}

// Each part weighed by the runs it is expected to make, read from the
// machine's description: the pages of its first device of each kind with
// the runs those add while they go (the other choices of "Manage data
// drives" and a result's further follow-ups, which need drives to spare;
// the drives chosen together), again for each further device the table
// names, and a few for each further array. Each run starts a machine and
// reads its tree: the more drives it has, the more work, and a machine with
// the host's own disks besides waits longer throughout.
function controllerParts(name, table = []) {
    const machine = machineDescription(name);
    const controllers = machine.adapters.filter(adapter => adapter.controller);
    const drives = controllers.reduce((sum, {controller}) => sum + (controller.physicalDrives || []).length, 0);
    const slower = (machine.disks ? 1.3 : 1) * (1 + drives / 45);
    return controllers.flatMap(({slot, controller}) => {
        const arrays = controller.arrays || [];
        const volumes = arrays.flatMap(array => array.logicalDrives || []);
        const used = new Set(arrays.flatMap(array => [...array.drives || [], ...array.spares || []]));
        const free = (controller.physicalDrives || []).filter(drive => !used.has(drive.index)).length;
        // The devices the table names besides the first of their kind.
        const named = labels => table.filter(n => n.slot === slot && !n.together && labels.some(l => n.label.test(l))).length;
        const arrayLabels = arrays.map((_, i) => `Array ${String.fromCharCode(65 + i)}`);
        const volumeLabels = volumes.map((v, i) => `Logical Drive ${(v.number ?? i) + 1}${v.label ? ` – ${v.label}` : ""}`);
        // "Manage data drives" offers its other choices with drives to spare.
        const firstArray = free > 0 ? 9 : 3.5;
        const runs = {
            controller: arrays.length > 0 ? 7.5 : 5,
            arrays: arrays.length === 0 ? 0 : firstArray * (1 + named(arrayLabels.slice(1))) + arrays.length - 1,
            volumes: volumes.length === 0 ? 0 : 4 * (1 + named(volumeLabels.slice(1))),
            drives: free === 0 ? 1 : free === 1 ? 3.5 : 6.5,
            others: controller.encryption ? 5 : 1,
        };
        return Object.entries(runs).map(([part, weight]) => ({name, slot, part, weight: (weight + 0.5) * slower}));
    });
}

// The parts dealt into `count` entries of about equal work, the heaviest
// first: each goes to an entry that already starts its machine while that
// stays within its share, else to the one it loads least, as a machine's
// start and tree cost an entry that has not started it; two pieces of a
// part go to two entries. Every entry deals alike.
const kMachineStart = 8;

function shareOf(parts, count) {
    const machines = new Set(parts.map(p => p.name)).size;
    return (parts.reduce((sum, p) => sum + p.weight, 0) + kMachineStart * machines) / count;
}

function dealtByMachine(parts, count) {
    const share = shareOf(parts, count);
    const entries = Array.from({length: count}, () => ({load: 0, machines: new Set(), positions: []}));
    const heaviestFirst = parts.map((part, position) => ({part, position})).sort((a, b) => b.part.weight - a.part.weight || a.position - b.position);
    for (const {part, position} of heaviestFirst) {
        const cost = entry => part.weight + (entry.machines.has(part.name) ? 0 : kMachineStart);
        const apart = entries.filter(e => !e.positions.some(p => parts[p].name === part.name && parts[p].slot === part.slot &&
                                                                 parts[p].part === part.part));
        const starting = apart.filter(e => e.machines.has(part.name) && e.load + part.weight <= share);
        const pool = starting.length > 0 ? starting : apart;
        const best = pool.reduce((a, b) => a.load + cost(a) <= b.load + cost(b) ? a : b);
        best.load += cost(best);
        best.machines.add(part.name);
        best.positions.push(position);
    }
    return entries.map(entry => entry.positions.sort((a, b) => a - b).map(position => parts[position]));
}

// A part heavier than most of an entry's share (the first array of a large
// controller) goes to several entries, as pieces that each use some of its
// pages, so that no entry holds it alone and still outlasts the others.
function inPieces(parts, count) {
    const share = shareOf(parts, count);
    return parts.flatMap(part => {
        const pieces = Math.ceil(part.weight / (share * 0.7));
        return Array.from({length: pieces}, (_, piece) => ({...part, weight: part.weight / pieces, piece, pieces}));
    });
}

// The runs a page is expected to make: the other choices of its drive
// lists, the further follow-ups of its result.
const kPageRuns = {
    OPERATION_WRITE_MANAGE_DATA_DRIVES: 5, OPERATION_WRITE_CREATE_LOGICAL_DRIVE: 2, OPERATION_WRITE_MANAGE_SPARE_DRIVE: 2,
    OPERATION_WRITE_CREATE_ARRAY: 2,
};

// The tree's controller of a slot: "in slot N", or the embedded one at 0.
async function controllerOfSlot(page, slot) {
    return page.locator('#tree > [role=treeitem][data-type="TypeOrrinArrayController"]').evaluateAll((nodes, wanted) => {
        const found = nodes.find(node => {
            const label = node.querySelector(":scope > .row .name").textContent;
            const match = /\bslot (\d+)\b/i.exec(label);
            return match ? +match[1] === wanted : wanted === 0 && /embedded/i.test(label);
        });
        return found?.dataset.id;
    }, slot);
}

function labelOfDevice(page, id) {
    return item(page, id).locator(":scope > .row .name").first().textContent().then(text => text.trim());
}

// The drive's name on the command line: the location its label ends with.
function driveName(label) {
    return /\(([^()]+)\)$/.exec(label.trim())?.[1] ?? label.trim();
}

// The kind a device stands for: drives of an array and unassigned ones
// offer different pages.
function kindOf({type, parent}) {
    return type === "TypePhysicalDrive" && isUnassigned(parent) ? "unassigned drive" : type;
}

// The pages of a part of a controller to use: for each kind of device in it,
// each page offered by the first device that offers it, and every page of
// the devices `named` picks by label; its first two unassigned drives and
// first two logical drives chosen together (or the pair named). A piece of
// a part gets its share of those pages.
async function pagesOfPart(page, {name, slot, part, piece = 0, pieces = 1}, named) {
    const controller = await controllerOfSlot(page, slot);
    assert.ok(controller, `${name}: no controller in slot ${slot}`);
    const ids = new Set();
    const devices = (await treeDevices(page)).filter(d => (d.id === controller || d.id.startsWith(`${controller},`) ||
                                                           d.id.startsWith(`${controller}:`)) && partOf(d.type) === part &&
                                                          !ids.has(d.id) && ids.add(d.id));
    const work = [];
    const seen = new Set();
    const pairs = new Map();
    for (const device of devices) {
        const label = await labelOfDevice(page, device.id);
        const kind = kindOf(device);
        if (kind === "unassigned drive" || kind === "TypeLogicalDrive")
            pairs.set(kind, [...(pairs.get(kind) || []), {id: device.id, label}]);
        const forced = named.some(n => n.slot === slot && !n.together && n.label.test(label));
        await visit(page, device.id);
        for (const operation of await operationsOffered(page)) {
            const key = `${kind} ${operation}`;
            if (seen.has(key) && !forced)
                continue;
            seen.add(key);
            work.push({name, slot, ids: [device.id], labels: [label], operation});
        }
    }
    for (const [kind, members] of pairs) {
        const pair = named.find(n => n.slot === slot && n.together === kind);
        const chosen = pair ? pair.labels.map(l => members.find(m => m.label.endsWith(`(${l})`))).filter(Boolean) : members.slice(0, 2);
        if (chosen.length < 2)
            continue;
        await visitTogether(page, chosen.map(m => m.id));
        for (const operation of await operationsOffered(page))
            work.push({name, slot, ids: chosen.map(m => m.id), labels: chosen.map(m => m.label), operation});
    }
    // Every entry with a piece of the part reads the same pages, and deals
    // them alike.
    return dealt(work, w => kPageRuns[w.operation] ?? 1, pieces)[piece];
}

// What the page shows: its notes (without a refusal's reason), and the
// controls under the values chosen, with whether a person can see and use
// them.
function readControls() {
    const chosenPath = node => {
        for (let block = node.parentElement.closest(".children"); block; block = block.parentElement.closest(".children"))
            if (block.hidden)
                return false;
        return true;
    };
    const notes = [...document.querySelectorAll("#operation-notes > :not(.validation)")].map(n => n.innerText.trim()).join("\n");
    const controls = [...document.querySelectorAll("#operation-controls fieldset.control")].filter(chosenPath).map(field => {
        const inputs = [...field.querySelectorAll(":scope > input, :scope > select, :scope > .size-control > input, " +
                                                  ":scope > .choices > label.choice > input, :scope > .choices input")]
            .filter(input => input.closest("fieldset.control") === field);
        return {
            name: field.dataset.name, type: field.dataset.type, legend: field.querySelector(":scope > legend")?.textContent.trim() ?? "",
            // The page hides a control it needs nothing for; one under it is
            // still needed.
            ownHidden: field.hidden,
            visible: field.checkVisibility(),
            operable: inputs.length === 0 || inputs.some(input => !input.disabled && input.checkVisibility()),
            values: [...field.querySelectorAll(":scope > .choices > label.choice > input, :scope > select > option")]
                .map(input => input.value),
            chosen: [...field.querySelectorAll(":scope > .choices > label.choice > input:checked")].map(input => input.value),
            withDrives: [...field.querySelectorAll(":scope > .choices > .children")].filter(block =>
                block.querySelector('fieldset.control[data-type="DriveSelector"]')).map(block => block.dataset.for),
        };
    });
    return {notes, controls};
}

// The count of drives the note asks for under the choice made: the fewest
// it allows. A nested array's notes tell each kind of group apart; a
// count "from each parity group" is not the list's whole count.
function countAsked(notes, variant = "") {
    const kinds = [
        [/SHRINK.*(?:_NPG|PARITY_GROUPS)/, [/(?:^|\n)Remove (?:exactly )?(\d+)(?: to \d+)? drives?, (?:a )?whole/]],
        [/SHRINK_ARRAY_NDPG/, []],
        [/SHRINK/, [/(?:^|\n)Remove (?:exactly )?(\d+)(?: to \d+)? drives?(?:\.|, in steps)/]],
        [/EXPAND.*(?:_NPG|PARITY_GROUPS)/, [/add (?:a )?parity groups?, add (?:exactly )?(\d+)/]],
        [/EXPAND/, [/(?:^|\n)Add (?:exactly )?(\d+)(?: to \d+)? drives?/]],
        [/REPLACE/, [/Select (\d+) drives? to replace the array's/]],
        [/MIRROR/, [/Select (\d+) drives? for the array's mirror/]],
        [/MOVE/, [/Select (\d+) drives? for the new array/]],
        [/HEAL/, [/Select (?:up to )?(\d+) drives? to replace the failed/]],
    ];
    // A choice of kind that no count is told for gives none; a page
    // without a choice has one count note at most.
    const found = kinds.find(([kind]) => kind.test(variant));
    for (const pattern of found ? found[1] : variant ? [] : kinds.flatMap(([, p]) => p)) {
        const match = pattern.exec(notes);
        if (match)
            return Number(match[1]);
    }
    return null;
}

// The drives a listing names, each with its line: the section it lies in
// and its status.
function listedDrives(listing) {
    const drives = new Map();
    let section = "";
    for (const line of listing.split("\n")) {
        const heading = /^ {3}(\S.*?)(?: \(|$)/.exec(line);
        if (heading && !/^ {4}/.test(line))
            section = heading[1];
        const drive = /^ +physicaldrive (\S+) \((.*)\)/.exec(line);
        if (drive)
            drives.set(drive[1], `${section}: ${drive[2]}`);
    }
    return drives;
}

function unassigned(drives, name) {
    return /^unassigned:/.test(drives.get(name) ?? "") ? 1 : 0;
}

function volumesListed(listing) {
    return (listing.match(/^ +logicaldrive \d+ /gm) || []).length;
}

async function listing(page, slot) {
    const text = await consoleOutput(page, `ctrl slot=${slot} show config`);
    // Work under way moves on by itself.
    return text.replace(/^=>.*\n/, "").replace(/, [\d.]+% complete/g, "");
}

// The lines of one listing that the other lacks, each way.
function changedLines(before, after) {
    const lines = text => text.split("\n").map(l => l.trim()).filter(Boolean);
    const gone = lines(before).filter(l => !lines(after).includes(l)).map(l => `-${l}`);
    const added = lines(after).filter(l => !lines(before).includes(l)).map(l => `+${l}`);
    return [...gone, ...added].join(" | ");
}

const selectorOfPage = "#operation-form";

const kUnderWay = /Rebuilding|Recovering|Transforming|Waiting for Transformation|Erase|complete\)/;

// A follow-up that opens nothing is a fault: it is not waited for as long
// as a page that works.
const kFollowUpWait = 30_000;

async function pageState(page) {
    return page.locator(selectorOfPage).evaluate(form => ({name: form.dataset.page, status: form.dataset.status}));
}

// Another value than the one chosen, in a list or among radio buttons.
async function chooseOther(field, control) {
    const select = field.locator(":scope > select");
    if (await select.count() > 0) {
        const current = await select.inputValue();
        await select.selectOption(control.values.find(v => v !== current));
    } else {
        await field.locator(":scope > .choices > label.choice > input[type=radio]:not(:checked)").first().click();
    }
}

// The first choice of the page that offers another value.
async function firstChoice(page) {
    const {controls} = await page.evaluate(readControls);
    const control = controls.find(c => c.visible && c.values.length > 1 && !/DriveSelector|Devices/.test(c.type));
    return control && {field: page.locator(`#operation-controls fieldset[data-name="${control.name}"]`).first(), control};
}

// Fills the page by clicks and keys on what is visible; gives the drives
// checked in a list whose count a note gave, and the faults found.
async function fillPage(page, work, before, fault) {
    const {notes, controls} = await page.evaluate(readControls);
    for (const control of controls) {
        if (!control.visible && !control.ownHidden)
            fault(`the control "${control.legend}" (${control.name}) it needs lies in a hidden part`);
        else if (control.visible && !control.operable)
            fault(`the control "${control.legend}" (${control.name}) cannot be used`);
    }
    // A choice between drive lists: each value is a page of its own.
    const variants = controls.filter(c => c.visible && c.withDrives.length > 1 && c.values.length > 1)
        .flatMap(c => c.withDrives.filter(value => !c.chosen.includes(value)).map(value => ({control: c.name, value})));
    if (work.variant) {
        const input = page.locator(`#operation-controls fieldset[data-name="${work.variant.control}"] > .choices > label.choice > ` +
                                   `input[value="${work.variant.value}"]`);
        await input.click();
    }
    // Choices left without a value get their first one; a page refused
    // because its presets change nothing gets another value in its first
    // choice.
    let alternate = work.alternate;
    for (const control of controls.filter(c => c.visible && c.values.length > 0 && !/DriveSelector|Devices/.test(c.type))) {
        const field = page.locator(`#operation-controls fieldset[data-name="${control.name}"]`).first();
        const radios = field.locator(":scope > .choices > label.choice > input[type=radio]");
        if (alternate && control.values.length > 1) {
            alternate = false;
            await chooseOther(field, control);
        } else if (await radios.count() > 0 && await field.locator(":scope > .choices > label.choice > input:checked").count() === 0) {
            await radios.first().click();
        }
    }
    let checked = null;
    let asked = null;
    for (const control of (await page.evaluate(readControls)).controls.filter(c => c.visible)) {
        const field = page.locator(`#operation-controls fieldset[data-name="${control.name}"]:visible`).first();
        if (control.type === "DriveSelector") {
            const boxes = field.locator(":scope > .choices > label.choice:visible > input[type=checkbox]");
            const count = await boxes.count();
            if (count === 0) {
                if (await field.locator(":scope > .choices > label.choice:visible").count() === 0)
                    fault(`the drive list "${control.legend}" offers no drive`);
                continue;
            }
            const kind = work.variant?.value ?? controls.find(c => c.withDrives.length > 0)?.chosen[0] ?? "";
            asked = countAsked(notes, kind);
            const labels = await field.locator(":scope > .choices > label.choice:visible").allInnerTexts();
            const names = labels.map(driveName);
            const preset = [];
            for (let i = 0; i < count; ++i)
                if (await boxes.nth(i).isChecked())
                    preset.push(names[i]);
            // Drives that join take unassigned ones first; a list that
            // gives no count changes one drive from what it had.
            const free = listedDrives(before);
            const shrinking = /SHRINK/.test(kind || work.operation);
            const order = shrinking ? names : [...names].sort((a, b) => unassigned(free, b) - unassigned(free, a));
            const wanted = work.drives ?? (asked !== null ? order.slice(0, Math.min(asked, count))
                                                          : [order.find(n => !preset.includes(n)) ?? order[0]]);
            await checkDrives(boxes, names, wanted);
            checked = {control: control.name, offered: names, chosen: wanted, fromNote: asked !== null, order, shrinking,
                       outside: order.filter(n => unassigned(free, n))};
        } else if (control.type === "SizeControl") {
            const limit = await field.locator(":scope > p.limit").innerText();
            const match = /From ([\d.]+) \S+ to ([\d.]+) \S+/.exec(limit);
            if (match && +match[2] > 0) {
                const half = Math.max(+match[1], Math.floor(+match[2] * 50) / 100);
                await field.locator(".size-control > input").fill(String(half));
            }
        }
    }
    if (await page.evaluate(pageHasSecrets, kSecretNames))
        await page.evaluate(typeSecrets, kSecretNames);
    return {checked, asked, variants, notes};
}

// Clicks the boxes of the list whose drives are to change.
async function checkDrives(boxes, names, wanted) {
    for (let i = 0, count = await boxes.count(); i < count; ++i) {
        const box = boxes.nth(i);
        if (await box.isChecked() !== wanted.includes(names[i]))
            await box.click();
    }
}

function driveBoxes(page, control) {
    return page.locator(`#operation-controls fieldset[data-name="${control}"]:visible`).first()
        .locator(":scope > .choices > label.choice:visible > input[type=checkbox]");
}

// The refusals that hand the form back and say what to change, and the
// change a person then makes: the drives they ask for (the list's first
// ones for a count, as its order offers them), another value in the first
// choice, or the right password.
const kCorrections = [
    {words: /select an even number of drives/, drives: ({chosen, order}) => {
        const more = order.find(n => !chosen.includes(n));
        return more ? [...chosen, more] : chosen.slice(0, -1);
    }},
    {words: /Select at (?:least|most) (\d+)/, drives: ({offered}, [, count]) => offered.slice(0, +count)},
    // As many drives outside the array as there are, the rest its own.
    {words: /the ones the array already uses/, drives: ({chosen, outside}) =>
        outside.length > 0 ? [...outside, ...chosen.filter(n => !outside.includes(n))].slice(0, chosen.length) : null},
    {words: /nothing would change/, alternate: true},
    // The machine's own password, where the table gives it.
    {words: /The password is wrong/, password: true},
];

// Whether the page still holds its form, to be changed and sent again.
async function formOpen(page) {
    return !await page.locator("#operation-layer").isHidden() &&
           await page.locator("#operation-controls fieldset.control:visible").count() > 0 &&
           await page.locator('#operation-buttons button:not([data-action="Dismiss"]):not([data-action="Refresh"])').count() > 0;
}

// The pairs of a submission's body.
function postedPairs(body) {
    const fields = new URLSearchParams(body);
    const pairs = [];
    for (let i = 0; fields.has(`PN${i}`); ++i)
        pairs.push([fields.get(`PN${i}`), fields.get(`PV${i}`)]);
    return pairs;
}

// A refusal that hands the form back is answered as a person answers it:
// the values changed as its words ask, and OK again, which sends the form's
// values (`posts` has each submission's pairs) and goes on to the page's
// end. Gives the last outcome and the refusals answered.
const kRounds = 3;

async function pressAgain(page, work, shown, posts, outcome, fault) {
    const refusals = [];
    for (let round = 0; round < kRounds && /^(?:\S+: )?(?:refused|needs input)/.test(outcome) && await formOpen(page); ++round) {
        const refusal = outcome;
        const correction = kCorrections.find(c => c.words.test(refusal));
        const drives = correction?.drives && shown.checked ? correction.drives(shown.checked, correction.words.exec(refusal)) : null;
        const choice = correction?.alternate ? await firstChoice(page) : null;
        const passwords = page.locator("#operation-controls input[type=password]:visible");
        if (correction?.password && work.password && await passwords.count() > 0) {
            for (let i = 0; i < await passwords.count(); ++i)
                await passwords.nth(i).fill(work.password);
        } else if (drives) {
            await checkDrives(driveBoxes(page, shown.checked.control), shown.checked.offered, drives);
            shown.checked = {...shown.checked, chosen: drives, corrected: true};
        } else if (choice) {
            await chooseOther(choice.field, choice.control);
        } else {
            break;
        }
        const sent = posts.length;
        // No state to wait a change from: the page is busy from the press
        // until the answer is drawn.
        outcome = await submitAnsweringYes(page, {name: null, status: null}, () => pageState(page));
        const pairs = posts[sent];
        if (pairs && pairs.every(([name]) => name === "Button"))
            fault(`after "${refusal}", changed and pressed again, it sent only ${JSON.stringify(pairs)}: ${outcome}`);
        else if (!outcome.startsWith("done") && !kCorrections.some(c => c.words.test(outcome)))
            fault(`after "${refusal}", changed as asked and pressed again: ${outcome}`);
        refusals.push(refusal.replace(/^.*?: /, ""));
    }
    if (refusals.length === kRounds && !outcome.startsWith("done"))
        fault(`changed ${kRounds} times as its refusals asked, and still: ${outcome}`);
    return {outcome, refusals};
}

// The follow-up buttons of a result page.
async function followUps(page) {
    return page.locator('#operation-buttons button[data-operation]:not([data-action="Dismiss"]):not([data-action="Refresh"])')
        .evaluateAll(buttons => buttons.map(b => ({operation: b.dataset.operation, label: b.textContent.trim()})));
}

// Opens the page, uses it to its end and presses the follow-up numbered
// `work.followUp` of its result; gives whether the machine changed, and
// hands back the work that the page adds (its other choices of drive list,
// its other follow-ups).
export async function usePage(machine, work, findings) {
    const {page, folders} = machine;
    const {ids, operation} = work;
    const where = `${work.name} slot ${work.slot} ${work.labels.join(" + ")}: ${operation}` +
                  `${work.variant ? ` (${work.variant.value})` : ""}${work.followUp ? ` (follow-up ${work.followUp + 1})` : ""}`;
    const fault = text => {
        findings.faults.push(`${where}: ${text}`);
        if (process.env.VW_SWEEP_TRACE)
            process.stderr.write(`FAULT ${where}: ${text}\n`);
    };
    // Work under way (a rebuild, a transformation) changes the listing by
    // itself: it is read again right before the page.
    machine.listings ??= new Map();
    if (!machine.listings.has(work.slot) || kUnderWay.test(machine.listings.get(work.slot)))
        machine.listings.set(work.slot, await listing(page, work.slot));
    const before = machine.listings.get(work.slot);
    const stateBefore = readStateFile(folders);
    if (ids.length > 1)
        await visitTogether(page, ids);
    else
        await visit(page, ids[0]);
    await openAction(page, operation);
    findings.faults.push(...await faultsOfPage(page, where));
    const opened = await pageState(page);
    if (opened.status === "ExecutedWithError")
        fault(`refused at once: "${(await page.locator("#operation-notes").innerText()).trim()}"`);
    let outcome = "left";
    // The refusals that the page's form was changed after and sent again.
    const refusals = [];
    let filled = null;
    const actionable = await page.locator('#operation-buttons button:not([data-action="Dismiss"]):not([data-action="Refresh"])').count() > 0 ||
                       await page.locator("[data-action=confirm-yes]").count() > 0;
    if (opened.status !== "ExecutedWithError" && actionable) {
        filled = await fillPage(page, work, before, fault);
        if (!work.variant && !work.followUp)
            for (const variant of filled.variants)
                findings.more.push({...work, variant});
        // What each submission sends: a form pressed again sends its values.
        const posts = [];
        const onRequest = request => {
            if (request.method() === "POST" && request.url().endsWith("/ExecuteOperation.json"))
                posts.push(postedPairs(request.postData() ?? ""));
        };
        page.on("request", onRequest);
        try {
            outcome = await submitAnsweringYes(page, opened, () => pageState(page));
            // The filling of the form now shown, which a refusal changes.
            let shown = filled;
            // A page that leads to the next (an array's first logical drive)
            // is used to its end too.
            for (let step = 0; step < 3 && outcome.startsWith("done"); ++step) {
                const reached = await pageState(page);
                if (/^Executed/.test(reached.status) || await page.locator("#operation-controls fieldset.control").count() === 0)
                    break;
                shown = await fillPage(page, {...work, variant: undefined, drives: undefined, alternate: false}, before, fault);
                outcome = `${reached.name}: ${await submitAnsweringYes(page, reached, () => pageState(page))}`;
                if (!/^\S+: done/.test(outcome))
                    break;
                outcome = outcome.replace(/^\S+: /, "");
            }
            if (outcome.startsWith("needs input") && shown.checked && shown.asked !== null)
                fault(`the note asks for ${shown.asked} drives, and the list answers "${outcome.replace(/^.*: /, "")}"`);
            const corrections = await pressAgain(page, work, shown, posts, outcome, fault);
            outcome = corrections.outcome;
            refusals.push(...corrections.refusals);
            // A refusal that leaves no form to change: the other value on a
            // fresh run.
            if (outcome.startsWith("refused") && /nothing would change/.test(outcome) && !work.alternate && refusals.length === 0)
                findings.more.push({...work, alternate: true});
            if (outcome.startsWith("still asking") || (outcome.startsWith("needs input") && !shown.checked && refusals.length === 0))
                fault(outcome);
        } finally {
            page.off("request", onRequest);
        }
    }
    const result = await pageState(page);
    const notes = (await page.locator("#operation-notes").innerText().catch(() => "")).trim().replace(/\s+/g, " ");
    const done = outcome.startsWith("done");
    if ((done || outcome.startsWith("refused")) && (kWordless.test(notes) || notes === ""))
        fault(`its result says nothing a user can act on: "${notes}"`);
    // Every follow-up of the result opens its page; the next one is pressed
    // on a fresh run of the page.
    const buttons = done ? await followUps(page) : [];
    const followUp = work.followUp ?? 0;
    if (done && followUp + 1 < buttons.length && !work.followUp)
        for (let next = 1; next < buttons.length; ++next)
            findings.more.push({...work, followUp: next});
    if (followUp < buttons.length) {
        const button = buttons[followUp];
        const from = await pageState(page);
        await page.locator(`#operation-buttons button[data-operation="${button.operation}"]`).first().click();
        await page.waitForFunction(({name, status}) => {
            const form = document.getElementById("operation-form");
            return form.getAttribute("aria-busy") === "false" && (form.dataset.page !== name || form.dataset.status !== status ||
                   document.querySelector("#operation-notes .validation") !== null);
        }, from, {timeout: kFollowUpWait}).catch(() => {});
        const next = await pageState(page);
        const nextNotes = (await page.locator("#operation-notes").innerText()).trim().replace(/\s+/g, " ");
        if (next.name !== button.operation || /^Executed/.test(next.status) || kWordless.test(nextNotes))
            fault(`its follow-up "${button.label}" does not open its page: ${next.name} ${next.status} "${nextNotes}"`);
    }
    if (!await page.locator("#operation-layer").isHidden())
        await leave(page, where);
    // What the console lists afterwards agrees with what the page said.
    const after = await listing(page, work.slot);
    machine.listings.set(work.slot, after);
    const changedListing = after !== before;
    // A rebuild under way may end meanwhile, which is no change of the page.
    const settled = text => text.replace(/\b(?:Rebuilding|Recovering)\b/g, "OK");
    if (!done && settled(after) !== settled(before))
        fault(`the listing changed after "${outcome}": ${changedLines(before, after)}`);
    if (done && kListed.test(operation) && !changedListing)
        fault(`succeeded ("${notes}"), and the listing is the same`);
    if (done && /CREATE_(?:LOGICAL_DRIVE|ARRAY|CACHING_LOGICAL)/.test(operation) && volumesListed(after) <= volumesListed(before))
        fault(`created a logical drive ("${notes}"), and the listing shows none more`);
    if (done && /DELETE_LOGICAL_DRIVE|DELETE_ARRAY|DELETE_CACHING/.test(operation) && volumesListed(after) >= volumesListed(before))
        fault(`deleted ("${notes}"), and the listing shows as many logical drives`);
    if (done && (filled?.checked?.fromNote || filled?.checked?.corrected)) {
        // The drives chosen are the ones acted on, and only they; those a
        // refusal asked for at least, and drives given to an array after a
        // refusal are listed in it (a move may keep some of its own, and
        // frees those it leaves).
        const [was, now] = [listedDrives(before), listedDrives(after)];
        const letter = /^Array (\S+)/.exec(work.labels[0])?.[1];
        const array = filled.checked.corrected && !filled.checked.shrinking && letter && `array ${letter.toLowerCase()}:`;
        const untouched = filled.checked.chosen.filter(d => array ? !now.get(d)?.toLowerCase().startsWith(array) : was.get(d) === now.get(d));
        const touched = filled.checked.corrected ? []
            : filled.checked.offered.filter(d => !filled.checked.chosen.includes(d) && was.get(d) !== now.get(d));
        if (untouched.length > 0 || touched.length > 0)
            fault(`checked ${filled.checked.chosen.join(", ")}; the listing changed ${
                [...now.keys()].filter(d => was.get(d) !== now.get(d)).map(d => `${d} (${now.get(d)})`).join(", ") || "no drive"}`);
    }
    for (const pattern of done ? work.listed ?? [] : [])
        if (!pattern.test(after))
            fault(`succeeded ("${notes}"), and the listing shows no line like ${pattern}: ${changedLines(before, after)}`);
    if (machine.problems.length > 0)
        fault(`errors in the browser: ${machine.problems.splice(0).join("; ")}`);
    const told = `${where}: ${outcome}${refusals.length > 0 ? ` (pressed again after: ${refusals.join(" / ")})` : ""}`;
    findings.outcomes.push(told);
    if (process.env.VW_SWEEP_TRACE)
        process.stderr.write(`${new Date().toISOString().slice(11, 19)} ${told}\n`);
    return changedListing || readStateFile(folders) !== stateBefore;
}

// Uses every page of the slice's controllers on the machines of `table`
// (each {name, named, password}); gives the pages used and the faults.
export async function useMachines(browser, table, slice = sweepSlice()) {
    const units = dealtByMachine(inPieces(table.flatMap(({name, named}) => controllerParts(name, named)), slice.count), slice.count)[slice.index - 1];
    const findings = {faults: [], outcomes: [], more: []};
    let total = 0;
    for (const {name, named = [], password} of table) {
        const mine = units.filter(unit => unit.name === name);
        if (mine.length === 0)
            continue;
        const pool = new MachinePool(browser, name);
        try {
            const first = await pool.take();
            const work = [];
            for (const unit of mine)
                work.push(...await pagesOfPart(first.page, unit, named));
            pool.give(first, false);
            // A page that changes its machine finds the next one started.
            pool.startAhead();
            // The drives a table entry names for a page, and what the
            // listing then shows.
            const chosen = w => named.find(n => n.slot === w.slot && n.operation === w.operation && n.variant === w.variant?.value &&
                                                w.labels.some(l => n.label.test(l)));
            for (let next = work.shift(); next; next = work.shift()) {
                const entry = chosen(next);
                if (entry)
                    next = {...next, drives: entry.drives, listed: entry.listed};
                next = {...next, password};
                ++total;
                const machine = await pool.take();
                let changed = true;
                try {
                    changed = await usePage(machine, next, findings);
                } catch (error) {
                    if (process.env.VW_SWEEP_TRACE)
                        process.stderr.write(`FAILED ${next.labels.join(" + ")} ${next.operation}: ${error.message.slice(0, 2000)}\n`);
                    findings.faults.push(`${name} slot ${next.slot} ${next.labels.join(" + ")}: ${next.operation}: ` +
                                         [error.message, ...machine.problems.splice(0)].join("; "));
                } finally {
                    pool.give(machine, changed);
                    work.push(...findings.more.splice(0));
                }
            }
        } finally {
            await pool.close();
        }
    }
    console.log(`${total} pages used\n  ${findings.outcomes.join("\n  ")}`);
    return {total, faults: findings.faults};
}
