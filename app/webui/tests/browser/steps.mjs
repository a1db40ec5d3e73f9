// Steps the browser tests share: reading the tree, selecting a device,
// going through operation pages.
import {kLongWait} from "./harness.mjs";

// The default machine's two array controllers, in tree order: the first
// with arrays, the second with unassigned drives only.
export async function controllers(page) {
    return page.locator('#tree > [role=treeitem][data-type="TypeOrrinArrayController"]').evaluateAll(nodes => nodes.map(n => n.dataset.id));
}

export function item(page, id) {
    return page.locator(`[role=treeitem][data-id="${id}"]`);
}

// Selects a device in the tree and waits for its pane and actions. A tree
// read again meanwhile replaces the item clicked, so a click that went
// nowhere is repeated.
export async function visit(page, id) {
    const deadline = Date.now() + kLongWait;
    for (;;) {
        await item(page, id).locator(":scope > .row").click({timeout: kLongWait});
        try {
            await page.waitForFunction(device => document.getElementById("details").dataset.device === device, id, {timeout: 20_000});
            return;
        } catch (error) {
            if (Date.now() > deadline)
                throw error;
        }
    }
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
    await page.waitForFunction(({name, status}) => {
        const form = document.getElementById("operation-form");
        return document.querySelector("[data-action=confirm-yes]") !== null ||
               form.dataset.page !== name || form.dataset.status !== status;
    }, before, {timeout: kLongWait});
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

// Clicks the device's action and waits for the page it opens: its own, or
// the one the library answers with; gives that page's name and status.
export async function openOperationPage(page, device, operation) {
    await visit(page, device);
    await page.locator(`#operation-groups button[data-operation="${operation}"]`).click();
    await page.waitForFunction(() => {
        const form = document.getElementById("operation-form");
        return form.dataset.page && form.getAttribute("aria-busy") !== "true";
    }, null, {timeout: kLongWait});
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
    await page.waitForSelector("#operation-layer", {state: "hidden", timeout: kLongWait});
}
