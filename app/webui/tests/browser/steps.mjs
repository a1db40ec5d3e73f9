// Steps the browser tests share: reading the tree, selecting a device,
// going through operation pages.
import assert from "node:assert/strict";
import {existsSync, readFileSync, statSync} from "node:fs";
import {enterConsoleLine, explained, kLongWait} from "./harness.mjs";

// The default machine's two array controllers, in tree order: the first
// with arrays, the second with unassigned drives only.
export async function controllers(page) {
    return page.locator('#tree > [role=treeitem][data-type="TypeOrrinArrayController"]').evaluateAll(nodes => nodes.map(n => n.dataset.id));
}

// Waits until `check` holds of what `drawn` (run in the page with `arg`)
// gives, and answers that; fails with the last of it after `timeout`.
export async function waitUntilDrawn(page, drawn, arg, check, timeout = kLongWait) {
    const deadline = Date.now() + timeout;
    for (;;) {
        const now = await page.evaluate(drawn, arg);
        if (check(now))
            return now;
        if (Date.now() > deadline)
            assert.fail(`not drawn within ${timeout} ms: ${JSON.stringify(now)}`);
        await page.waitForTimeout(250);
    }
}

export function item(page, id) {
    return page.locator(`[role=treeitem][data-id="${id}"]`);
}

export async function openConsole(page) {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])", {timeout: kLongWait});
}

export async function closeConsole(page) {
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
}

// Does `act`, then `check` (a wait shorter than the whole), again and again
// while the check fails, for as long as a long wait.
async function repeated(act, check) {
    const deadline = Date.now() + kLongWait;
    for (;;) {
        await act();
        try {
            return await check();
        } catch (error) {
            if (Date.now() > deadline)
                throw error;
        }
    }
}

function paneShows(page, device) {
    return page.waitForFunction(shown => document.getElementById("details").dataset.device === shown, device, {timeout: 20_000});
}

// Selects a device in the tree and waits for its pane and actions. A tree
// being read again (after a page that changed something closed) selects a
// device of its own once it is drawn, so the click waits for it; a tree
// read again meanwhile draws the item clicked anew when its row changed, so
// a click that went nowhere is repeated.
export async function visit(page, id) {
    await explained(page, () => repeated(async () => {
        await page.waitForSelector('#tree[aria-busy="false"]', {timeout: kLongWait});
        // A spare that two arrays share is drawn under each.
        await item(page, id).first().locator(":scope > .row").click({timeout: kLongWait});
    }, () => paneShows(page, id)));
}

// Selects several devices of one type, the first by a click and the others
// added with Control, and waits for the pane of them all. A tree read again
// meanwhile forgets the devices added: then the selection is made again.
export async function visitTogether(page, ids) {
    await explained(page, () => repeated(async () => {
        await visit(page, ids[0]);
        for (const id of ids.slice(1))
            await item(page, id).first().locator(":scope > .row").click({modifiers: ["Control"], timeout: kLongWait});
    }, () => paneShows(page, ids.join(","))));
}

export async function childIds(page, id, type) {
    return item(page, id).locator(`[role=treeitem][data-type="${type}"]`).evaluateAll(nodes => nodes.map(n => n.dataset.id));
}

export async function summaryRow(page, label) {
    const row = page.locator("#details .summary tr", {has: page.locator("th", {hasText: label})});
    return (await row.locator("td").textContent()).trim();
}

// Waits for the operation page to change and answers a confirmation on the
// way; gives the page's name and status.
export async function nextPage(page, before) {
    await explained(page, () => page.waitForFunction(({name, status}) => {
        const form = document.getElementById("operation-form");
        return document.querySelector("[data-action=confirm-yes]") !== null ||
               form.dataset.page !== name || form.dataset.status !== status;
    }, before, {timeout: kLongWait}));
    const yes = page.locator("[data-action=confirm-yes]");
    if (await yes.count() > 0) {
        await yes.click();
        return nextPage(page, before);
    }
    return page.locator("#operation-form").evaluate(form => ({name: form.dataset.page, status: form.dataset.status}));
}

export async function submitPage(page) {
    const before = await page.locator("#operation-form").evaluate(form => ({name: form.dataset.page, status: form.dataset.status}));
    await page.locator("#operation-buttons button.default").click();
    return nextPage(page, before);
}

// The operation page is open, drawn and waits for the user: its own page,
// the one the library answered with, or the failure it showed.
export function pageShown() {
    const form = document.getElementById("operation-form");
    return !document.getElementById("operation-layer").hidden && form.getAttribute("aria-busy") === "false" &&
           document.querySelector("#operation-buttons button") !== null;
}

// Clicks an action (in the pane's list unless `within` names another part
// of the page) until its page opens. The pane may still be read again when
// the step begins (the tree is, after a page that changed something
// closes), and actions that changed are drawn anew: a click that falls
// between the old buttons and the new goes nowhere. A click taken opens the
// page's layer at once.
export async function startOperation(page, operation, within = "#operation-groups") {
    const button = page.locator(`${within} button[data-operation="${operation}"]`).first();
    await explained(page, () => repeated(() => button.click({timeout: kLongWait}),
                                         () => page.locator("#operation-layer").waitFor({state: "visible", timeout: 10_000})));
}

// Starts the action and waits for the page it opens (see pageShown).
export async function openAction(page, operation, within) {
    await startOperation(page, operation, within);
    await explained(page, () => page.waitForFunction(pageShown, null, {timeout: kLongWait}));
}

// Opens the device's action; gives the name and status of the page shown.
export async function openOperationPage(page, device, operation) {
    await visit(page, device);
    await openAction(page, operation);
    return page.locator("#operation-form").evaluate(form => ({name: form.dataset.page, status: form.dataset.status}));
}

export function control(page, name) {
    return page.locator(`#operation-controls fieldset[data-name="${name}"]`);
}

// The values a choice offers, and the one chosen.
export async function choice(page, name) {
    const inputs = control(page, name).locator(":scope > .choices input");
    return {
        values: await inputs.evaluateAll(nodes => nodes.map(n => n.value)),
        chosen: await inputs.evaluateAll(nodes => nodes.filter(n => n.checked).map(n => n.value)),
    };
}

export async function leavePage(page) {
    await page.locator('#operation-buttons button[data-action="Dismiss"], #operation-buttons button[data-action="Refresh"]').last().click();
    await explained(page, () => page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait}));
}

// The arrays a console listing of a controller holds ("array A",
// "OrrinCache Array B").
export function arraysListed(config) {
    return [...config.matchAll(/^ +((?:OrrinCache Array|array) [A-Z]+) \(/gm)].map(match => match[1]);
}

// Runs lines in the console and gives what they printed.
export async function consoleOutput(page, ...lines) {
    await page.click("#console-button");
    await page.waitForSelector("#console-layer:not([hidden])");
    const before = (await page.locator("#console-output").textContent()).length;
    for (const line of lines)
        await enterConsoleLine(page, line);
    const output = (await page.locator("#console-output").textContent()).slice(before);
    await page.click("#console-close");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
    return output;
}

// The commands sent to controllers and adapters that a program's verbose log
// (-vlogfile) records from byte `from` on: each pass-through request is one
// line of its own.
export function commandsLogged(path, from = 0) {
    const text = existsSync(path) ? readFileSync(path).subarray(from).toString("utf8") : "";
    return text.split("\n").filter(line => /^(\[[^\]]*\] )?(SCSIPT|CSMIPT)\(/.test(line)).length;
}

export function logLength(path) {
    return existsSync(path) ? statSync(path).size : 0;
}

// Waits until the page has made none of the calls that read the machine
// again (a refresh, a device list) for `quiet` milliseconds: a reading that
// a console line or the end of work began has then ended.
export async function readingsOver(page, quiet = 4_000, timeout = kLongWait) {
    let last = Date.now();
    const note = request => {
        if (/\/(RefreshDeviceDetails|EnumerateDevices)\.json$/.test(new URL(request.url()).pathname))
            last = Date.now();
    };
    page.on("request", note);
    try {
        const deadline = Date.now() + timeout;
        while (Date.now() - last < quiet) {
            assert.ok(Date.now() < deadline, "the page kept reading the machine");
            await page.waitForTimeout(250);
        }
    } finally {
        page.off("request", note);
    }
}

// Resolves once `count` polls of the page have ended, each with what it
// drew: the poll after them has asked for its activities.
export function polls(page, count) {
    let seen = 0;
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`fewer than ${count} polls in ${kLongWait} ms`)), kLongWait);
        const onRequest = request => {
            if (!request.url().endsWith("/GetControllerActivities.json") || ++seen <= count)
                return;
            page.off("request", onRequest);
            clearTimeout(timer);
            resolve();
        };
        page.on("request", onRequest);
    });
}
