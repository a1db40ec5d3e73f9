// Every open layer keeps the keyboard: the operation page, its question, the
// console, the console's question and the report. Tab and Shift+Tab go
// round within the layer, and nothing behind it (the bar, the tree, the pane
// and its actions) takes the focus, a key or a click: an action behind an
// open page would replace it without the page's own Cancel, and the bar's
// Console button would hide the console's question without its refusal.
// The banner saying that the program no longer answers is not behind a
// layer: it is announced over each of them, and stays while the program is
// gone.
// One program on the default machine, the layers opened one after another;
// the program is stopped last.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {defaultMachine, enterConsoleLine, explained, kLongWait, openOnMachine} from "./harness.mjs";
import {childIds, controllers, item, openAction, openConsole, visit, waitUntilDrawn} from "./steps.mjs";

let browser, folders, arvo, page, problems;
// The page's calls, by method, in the order sent.
const calls = [];
before(async () => {
    ({folders, browser, arvo, page, problems} = await openOnMachine(defaultMachine()));
    page.on("request", request => {
        if (request.method() === "POST")
            calls.push(new URL(request.url()).pathname.replace(/^\/|\.json$/g, ""));
    });
});
after(async () => {
    await arvo?.stop(page);
    await browser?.close();
    folders?.remove();
});

// The element with the focus, as a selector would name it, and whether it
// lies within the layer.
function focusIn(layerId) {
    const node = document.activeElement;
    const name = node ? `${node.tagName.toLowerCase()}${node.id ? `#${node.id}` : ""}` +
                        `${node.dataset?.operation || node.dataset?.action || node.dataset?.id || ""}` : "none";
    return {name, inside: document.getElementById(layerId).contains(node)};
}

// Presses a key that moves the focus. Past a frame the focus moves in a
// while (the report's frame runs apart from the page): until it has landed
// it is on the page's body.
async function moveFocus(key) {
    await page.keyboard.press(key);
    await page.waitForFunction(() => document.activeElement !== document.body, null, {timeout: 5_000}).catch(() => {});
}

// Presses Tab (or Shift+Tab) more often than the layer has elements to stop
// at: the focus must never leave it.
async function tabsStayWithin(layerId, key) {
    const elements = await page.locator(`#${layerId}`).evaluate(layer =>
        [...layer.querySelectorAll("a[href], button, input, select, iframe, [tabindex]")].filter(n => n.getClientRects().length > 0).length);
    for (let press = 0; press < elements + 2; ++press) {
        await moveFocus(key);
        const {name, inside} = await page.evaluate(id => window.focusIn(id), layerId);
        assert.ok(inside, `${key} #${press + 1} of ${elements + 2} left #${layerId} for ${name}`);
    }
}

// From the layer's last stop Tab goes to its first, and Shift+Tab back.
async function tabsWrap(layerId, first, last) {
    const focused = () => page.evaluate(id => window.focusIn(id).name, layerId);
    const name = selector => page.locator(selector).first().evaluate(node => {
        node.focus();
        return window.focusIn(node.closest(".layer").id).name;
    });
    const firstName = await name(first);
    const lastName = await name(last);
    await moveFocus("Tab");
    assert.equal(await focused(), firstName, `Tab from the last stop of #${layerId}`);
    await moveFocus("Shift+Tab");
    assert.equal(await focused(), lastName, `Shift+Tab from the first stop of #${layerId}`);
}

// Whether the element takes the focus given to it as a script or an
// assistive tool would.
function takesFocus(target) {
    return target.evaluate(node => {
        node.focus();
        return document.activeElement === node;
    });
}

// Tries an element behind the open layer: the focus given to it (then Enter
// and Space on it), and a click where it is drawn. Gives whether it took
// the focus.
async function pressBehind(selector) {
    const target = page.locator(selector).first();
    const reached = await takesFocus(target);
    if (reached) {
        await page.keyboard.press("Enter");
        await page.keyboard.press(" ");
    }
    // Only where the layer's own page does not cover it: a click there is
    // one on the page.
    const box = await target.boundingBox();
    const point = box && [box.x + box.width / 2, box.y + box.height / 2];
    if (point && await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.closest(".operation-page") === null, point))
        await page.mouse.click(...point);
    return reached;
}

// What an element behind must not change: the layers shown, the operation
// page and its question, the console's question, the tree's reading and
// its selection.
function layersState() {
    const shown = id => !document.getElementById(id).hidden;
    const form = document.getElementById("operation-form");
    return {operation: shown("operation-layer"), report: shown("report-layer"), console: shown("console-layer"),
            page: form.dataset.page, question: document.querySelector("#operation-form .question") !== null,
            consoleQuestion: !document.getElementById("console-confirm").hidden,
            treeBusy: document.getElementById("tree").getAttribute("aria-busy"),
            chosen: [...document.querySelectorAll("#tree [role=treeitem][aria-selected=true]")].map(node => node.dataset.id)};
}

// Each layer as it is opened, with the elements behind it that used to
// take a key or a click and the calls they made: each is tried, then Tab and
// Shift+Tab run round it. The rows follow one another: the question is the
// operation page's own Cancel, the console's question is asked in it.
async function checkLayer({layer, first, last, behind, forbidden}) {
    const state = await page.evaluate(layersState);
    const sent = calls.length;
    for (const selector of behind)
        assert.equal(await pressBehind(selector), false, `${selector} behind #${layer} took the focus`);
    await tabsStayWithin(layer, "Tab");
    await tabsStayWithin(layer, "Shift+Tab");
    await tabsWrap(layer, first, last);
    assert.deepEqual(await page.evaluate(layersState), state, `an element behind #${layer} acted`);
    assert.deepEqual(calls.slice(sent).filter(method => forbidden.includes(method)), [], `calls made from behind #${layer}`);
}

// After a layer closed, what lies behind takes the focus again.
async function behindTakesFocus() {
    assert.equal(await takesFocus(page.locator("#refresh-button")), true, "the bar's Refresh after the layer closed");
}

test("each open layer keeps the keyboard; what lies behind takes no focus, key or click", {timeout: 600_000}, async () => {
    await page.evaluate(source => { window.focusIn = new Function(`return (${source})`)(); }, focusIn.toString());
    const [slot1, slot2] = await controllers(page);
    const drive = await item(page, `${slot2}#STR_UNASSIGNED_DRIVES`)
        .locator('[role=treeitem][data-type="TypePhysicalDrive"]', {hasText: "(2E:2:1)"}).getAttribute("data-id");

    // "Create array" on one drive makes the array at once and opens
    // "Create logical drive": the pane's "Identify device" and the bar's
    // Report are behind it.
    await visit(page, drive);
    await openAction(page, "OPERATION_WRITE_CREATE_ARRAY");
    assert.equal(await page.locator("#operation-form").getAttribute("data-page"), "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    await checkLayer({layer: "operation-layer", first: "#operation-controls input:checked", last: "#operation-buttons button:last-child",
                      behind: ['#operation-groups button[data-operation="OPERATION_WRITE_DEVICE_BLINK"]', "#report-button",
                               `[role=treeitem][data-id="${slot1}"]`],
                      forbidden: ["GetOperationDetails", "BeginKDXReport"]});

    // Its Cancel asks whether the new array goes: behind the question, the
    // bar's Console button.
    await page.locator('#operation-buttons button[data-action="ConfirmExecute"]').click();
    await page.waitForSelector("#operation-form .question", {timeout: kLongWait});
    await checkLayer({layer: "operation-layer", first: "[data-action=confirm-no]", last: "[data-action=confirm-yes]",
                      behind: ["#console-button", '#operation-groups button[data-operation="OPERATION_WRITE_DEVICE_BLINK"]'],
                      forbidden: ["GetOperationDetails", "ExecuteOperation"]});
    // Escape answers the question No: back on the page, nothing sent.
    const beforeEscape = calls.length;
    await page.keyboard.press("Escape");
    await page.waitForSelector("#operation-form .question", {state: "detached", timeout: kLongWait});
    assert.equal(await page.locator("#operation-form").getAttribute("data-page"), "OPERATION_WRITE_CREATE_LOGICAL_DRIVE");
    assert.equal(await page.evaluate(() => window.focusIn("operation-layer").inside), true, "the focus after Escape");
    assert.deepEqual(calls.slice(beforeEscape), [], "calls made by Escape on the question");
    await page.locator('#operation-buttons button[data-action="ConfirmExecute"]').click();
    await page.waitForSelector("#operation-form .question", {timeout: kLongWait});
    await page.locator("[data-action=confirm-yes]").click();
    await page.waitForFunction(() => document.getElementById("operation-form").dataset.status === "ExecutedDelete", null,
                               {timeout: kLongWait});
    await page.keyboard.press("Escape");
    await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
    await behindTakesFocus();

    // The console, with Refresh behind it; a line that changes the
    // controller has the tree drawn again behind it, still out of reach,
    // and the focus stays on the console's line.
    await openConsole(page);
    await checkLayer({layer: "console-layer", first: "#console-output", last: "#console-close",
                      behind: ["#refresh-button", "#report-button"], forbidden: ["ClearMasterDeviceSelection", "BeginKDXReport"]});
    await page.locator("#console-line").focus();
    await enterConsoleLine(page, "ctrl slot=2 create type=ld drives=2E:2:1 raid=0");
    const [array] = await waitUntilDrawn(page, id => [...document.querySelectorAll(
        `[role=treeitem][data-id="${CSS.escape(id)}"] [role=treeitem][data-type="TypeLogicalArray"]`)].map(n => n.dataset.id), slot2,
                                         arrays => arrays.length === 1);
    assert.equal(await page.evaluate(() => window.focusIn("console-layer").name), "input#console-line");
    assert.equal(await pressBehind(`[role=treeitem][data-id="${array}"]`), false, "a row drawn behind the console took the focus");

    // The console's own question, with the bar's Console button behind it:
    // pressed, it would hide Yes and No and leave the delete waiting.
    await enterConsoleLine(page, "ctrl slot=1 ld 3 delete");
    await page.waitForSelector("#console-confirm:not([hidden])", {timeout: kLongWait});
    await checkLayer({layer: "console-layer", first: "#console-output", last: "#console-close",
                      behind: ["#console-button", "#refresh-button"], forbidden: ["AbortCLICommand", "ClearMasterDeviceSelection"]});
    // Escape closes the console as its Close does, which declines.
    await page.keyboard.press("Escape");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});
    await explained(page, () => page.waitForFunction(() => /Declined[^\n]*\n$/.test(document.getElementById("console-output").textContent),
                                                     null, {timeout: kLongWait}));
    assert.equal(await page.evaluate(() => document.activeElement.id), "console-button");
    await behindTakesFocus();
    assert.equal((await childIds(page, slot1, "TypeLogicalDrive")).length, 5, "ld 3 was declined");

    // The report, once it is shown: the bar's Console button and the tree
    // are behind it.
    await page.locator("#report-button").click();
    await page.locator("#report-view").waitFor({state: "visible", timeout: 4 * kLongWait});
    await checkLayer({layer: "report-layer", first: "#report-target", last: "#report-close",
                      behind: ["#console-button", `[role=treeitem][data-id="${slot2}"]`],
                      forbidden: ["BeginCLICommand"]});
    await page.keyboard.press("Escape");
    await page.waitForSelector("#report-layer", {state: "hidden", timeout: kLongWait});
    assert.equal(await page.evaluate(() => document.activeElement.id), "report-button");
    await behindTakesFocus();
    assert.deepEqual(problems, []);
});

// The banner as Chromium's accessibility tree holds it, which is what a
// screen reader reads: its role, and whether the tree leaves it out (an
// inert part is left out, with its reason).
async function bannerInTree() {
    const session = await page.context().newCDPSession(page);
    try {
        const {root} = await session.send("DOM.getDocument", {depth: 0});
        const {nodeId} = await session.send("DOM.querySelector", {nodeId: root.nodeId, selector: "#banner"});
        const {nodes: [node]} = await session.send("Accessibility.getPartialAXTree", {nodeId, fetchRelatives: false});
        return {role: node.role?.value, ignored: node.ignored, reasons: (node.ignoredReasons || []).map(reason => reason.name)};
    } finally {
        await session.detach();
    }
}

// The banner shows that the program does not answer, and is read out.
async function bannerAnnounced(layer) {
    await explained(page, () => page.locator("#banner", {hasText: "does not answer"}).waitFor({timeout: kLongWait}));
    assert.equal(await page.locator(`#${layer}`).isVisible(), true, `#${layer} is open`);
    assert.deepEqual(await bannerInTree(), {role: "alert", ignored: false, reasons: []}, `the banner over #${layer}`);
}

test("with the program stopped, the banner saying it does not answer is announced over each open layer", {timeout: 600_000}, async () => {
    const [slot1] = await controllers(page);
    await visit(page, slot1);
    await openAction(page, "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS");
    await arvo.stop();
    // The page's Save finds the program gone; the page says so too.
    await page.locator("#operation-buttons button.default").click();
    await page.locator("#operation-notes .validation", {hasText: /does not answer/}).waitFor({timeout: kLongWait});
    await bannerAnnounced("operation-layer");
    // A poll comes due meanwhile; it asks nothing while a page is open, and
    // so hears nothing that would take the banner away.
    await page.waitForTimeout(4_000);
    assert.equal(await page.locator("#banner", {hasText: "does not answer"}).isVisible(), true, "the banner after a poll");
    await page.keyboard.press("Escape");
    await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});

    // The console's own poll of the activities finds it gone.
    await openConsole(page);
    await bannerAnnounced("console-layer");
    await page.keyboard.press("Escape");
    await page.waitForSelector("#console-layer", {state: "hidden", timeout: kLongWait});

    // The report cannot start, and its layer says so.
    await page.locator("#report-button").click();
    await page.locator("#report-close").waitFor({state: "visible", timeout: kLongWait});
    await bannerAnnounced("report-layer");
});
